#include "window/window_controls.h"

#include "front/country_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

enum class Kind { Label, EditableCombo, DropDownList, Button, Field, PasswordField, Check, Progress, Log };

struct ControlRow {
    ControlId id;
    Kind kind;
    int x, y, width, height; // device-independent pixels inside the window
    const char *text;
};

// Rows step down from y = 18; each label sits 3 pixels below its row and each side button 1 pixel
// above it, so their texts line up with the fields'.
const ControlRow ControlTable[ControlCount] = {
    {ControlId::LabelComPort, Kind::Label, 20, 21, 110, 22, "COM port"},
    {ControlId::ComboComPort, Kind::EditableCombo, 140, 18, 210, 26, ""},
    {ControlId::ButtonDetect, Kind::Button, 360, 17, 100, 28, "Detect"},
    {ControlId::LabelSsid, Kind::Label, 20, 59, 110, 22, "SSID"},
    {ControlId::ComboSsid, Kind::EditableCombo, 140, 56, 210, 26, ""},
    {ControlId::ButtonScan, Kind::Button, 360, 55, 100, 28, "Scan"},
    {ControlId::LabelPassword, Kind::Label, 20, 95, 110, 22, "Password"},
    {ControlId::FieldPassword, Kind::PasswordField, 140, 92, 320, 26, ""},
    {ControlId::LabelServerName, Kind::Label, 20, 131, 110, 22, "Server name"},
    {ControlId::FieldServerName, Kind::Field, 140, 128, 320, 26, ""},
    {ControlId::LabelIpAddress, Kind::Label, 20, 167, 110, 22, "IP address"},
    {ControlId::FieldIpAddress, Kind::Field, 140, 164, 320, 26, ""},
    {ControlId::LabelMask, Kind::Label, 20, 203, 110, 22, "Mask"},
    {ControlId::FieldMask, Kind::Field, 140, 200, 320, 26, "255.255.255.0"},
    {ControlId::LabelGateway, Kind::Label, 20, 239, 110, 22, "Gateway"},
    {ControlId::FieldGateway, Kind::Field, 140, 236, 320, 26, ""},
    {ControlId::LabelCountry, Kind::Label, 20, 275, 110, 22, "Country"},
    {ControlId::ComboCountry, Kind::DropDownList, 140, 272, 210, 26, ""},
    {ControlId::CheckTcpPorts, Kind::Check, 140, 310, 320, 24, "Also set TCP server port 80, 20000"},
    {ControlId::LabelRules, Kind::Label, 20, 340, 440, 62,
     "Rules: SSID and password are required (WPA password 8 to 63 characters). The server name is "
     "optional. IP address, mask and gateway go together (all three or none) and need a server name. "
     "A country (optional, must match where the Pico is used) is sent last, after them."},
    {ControlId::ButtonSend, Kind::Button, 140, 414, 210, 38, "SEND TO PICO"},
    {ControlId::ButtonInstall, Kind::Button, 140, 462, 210, 38, "INSTALL TIMER"},
    {ControlId::ProgressInstall, Kind::Progress, 20, 506, 440, 16, ""},
    {ControlId::LogPane, Kind::Log, 20, 532, 440, 228, ""},
};

QWidget *CreateLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QWidget *CreateCombo(bool editable, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(editable);
    if (editable) {
        // A typed name stays what was typed: Enter must not add it to the list, and no completion
        // may turn "com" into an item's text behind the user's back.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
    }
    return combo;
}

QWidget *CreateField(const QString &text, bool password, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    if (password)
        field->setEchoMode(QLineEdit::Password);
    return field;
}

QWidget *CreateProgress(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    // Thousandths of the install pack's bytes.
    bar->setRange(0, 1000);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QWidget *CreateLog(QWidget *parent)
{
    auto *log = new QPlainTextEdit(parent);
    log->setReadOnly(true);
    // Board replies keep their own line breaks; long lines scroll sideways instead of wrapping.
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setMaximumBlockCount(0);
    // Nothing is ever typed here, and an undo record of every line would grow with the log.
    log->setUndoRedoEnabled(false);
    return log;
}

QWidget *CreateControl(const ControlRow &row, QWidget *parent)
{
    const QString text = QString::fromLatin1(row.text);
    switch (row.kind) {
    case Kind::Label:
        return CreateLabel(text, parent);
    case Kind::EditableCombo:
        return CreateCombo(true, parent);
    case Kind::DropDownList:
        return CreateCombo(false, parent);
    case Kind::Button:
        return new QPushButton(text, parent);
    case Kind::Field:
        return CreateField(text, false, parent);
    case Kind::PasswordField:
        return CreateField(text, true, parent);
    case Kind::Check:
        return new QCheckBox(text, parent);
    case Kind::Progress:
        return CreateProgress(parent);
    case Kind::Log:
        return CreateLog(parent);
    }
    return nullptr;
}

void FillCountries(QComboBox *combo)
{
    combo->addItem(QString::fromLatin1(NoCountryItem));
    for (int i = 0; CountryList[i][0] != '\0'; ++i)
        combo->addItem(QString::fromLatin1(CountryList[i]));
    combo->setCurrentIndex(0);
}

// What each control gets right after it is created.
void PrepareControl(ControlId id, QWidget *widget, const WindowFonts &fonts)
{
    switch (id) {
    case ControlId::ComboCountry:
        FillCountries(static_cast<QComboBox *>(widget));
        break;
    case ControlId::CheckTcpPorts:
        static_cast<QCheckBox *>(widget)->setChecked(true);
        break;
    case ControlId::LabelRules: {
        auto *label = static_cast<QLabel *>(widget);
        label->setFont(fonts.small);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMargin(2);
        break;
    }
    case ControlId::ButtonSend:
        widget->setFont(fonts.bold);
        break;
    case ControlId::ButtonInstall:
        widget->setFont(fonts.bold);
        // Only a board known to hold Wi-Fi settings and no files may get the timer.
        widget->setEnabled(false);
        break;
    default:
        break;
    }
}

} // namespace

WindowFonts CreateWindowFonts()
{
    const QString preferred = QStringLiteral("Segoe UI");
    const QString family = QFontDatabase::hasFamily(preferred) ? preferred : QApplication::font().family();
    WindowFonts fonts;
    fonts.normal = QFont(family, 10, QFont::Normal);
    fonts.bold = QFont(family, 10, QFont::Bold);
    fonts.small = QFont(family, 8, QFont::Normal);
    return fonts;
}

void CreateControls(QWidget *parent, const WindowFonts &fonts, QWidget *controls[ControlCount + 1])
{
    controls[0] = nullptr;
    for (const ControlRow &row : ControlTable) {
        QWidget *widget = CreateControl(row, parent);
        widget->setFont(fonts.normal);
        widget->setGeometry(row.x, row.y, row.width, row.height);
        controls[int(row.id)] = widget;
        PrepareControl(row.id, widget, fonts);
    }
}
