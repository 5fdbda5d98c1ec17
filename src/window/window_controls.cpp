#include "window/window_controls.h"

#include "window_logic/control_table.h"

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
    // Board replies keep their own line breaks, and a line longer than the pane wraps inside it at a
    // word boundary (a path or an address longer than the pane anywhere), so every sentence is read
    // where it stands, never by scrolling sideways.
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Only a log longer than the pane has a scroll bar: a bar with nothing to scroll is one solid
    // handle, which reads as something wrong.
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A read-only pane shows no text cursor unless it can be moved by keys; with it, the Tab stop shows
    // where the focus is, and the arrow keys read through the log.
    log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                 Qt::LinksAccessibleByMouse);
    log->setMaximumBlockCount(0);
    // Nothing is ever typed here, and an undo record of every line would grow with the log.
    log->setUndoRedoEnabled(false);
    return log;
}

QWidget *CreateButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Enter presses the button that has the focus, as in a dialog; elsewhere in the form it presses
    // SEND TO PICO (the window's default button).
    button->setAutoDefault(true);
    return button;
}

QWidget *CreateControl(const ControlRow &row, QWidget *parent)
{
    const QString text = QString::fromLatin1(row.text);
    switch (row.kind) {
    case ControlKind::Label:
        return CreateLabel(text, parent);
    case ControlKind::EditableCombo:
        return CreateCombo(true, parent);
    case ControlKind::DropDownList:
        return CreateCombo(false, parent);
    case ControlKind::Button:
        return CreateButton(text, parent);
    case ControlKind::Field:
        return CreateField(text, false, parent);
    case ControlKind::PasswordField:
        return CreateField(text, true, parent);
    case ControlKind::Check:
        return new QCheckBox(text, parent);
    case ControlKind::Progress:
        return CreateProgress(parent);
    case ControlKind::Log:
        return CreateLog(parent);
    }
    return nullptr;
}

const QFont &FontOf(const ControlRow &row, const WindowFonts &fonts)
{
    switch (row.font) {
    case ControlFont::Bold:
        return fonts.bold;
    case ControlFont::Small:
        return fonts.small;
    case ControlFont::Normal:
        break;
    }
    return fonts.normal;
}

// The starting state the table gives: items, check mark, enabled; the rules text gets its frame.
void PrepareControl(const ControlRow &row, QWidget *widget)
{
    const QStringList items = StartingItems(row);
    if (!items.isEmpty()) {
        auto *combo = static_cast<QComboBox *>(widget);
        combo->addItems(items);
        combo->setCurrentIndex(0);
    }
    if (row.kind == ControlKind::Check)
        static_cast<QCheckBox *>(widget)->setChecked(row.checked);
    widget->setEnabled(row.enabled);
    if (!row.shown)
        widget->hide();
    if (row.id == ControlId::ButtonSend)
        static_cast<QPushButton *>(widget)->setDefault(true);
    if (row.id == ControlId::LabelRules) {
        auto *label = static_cast<QLabel *>(widget);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMargin(2);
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

bool IsFootControl(ControlId id)
{
    return id == ControlId::ButtonSend || id == ControlId::ButtonInstall ||
           id == ControlId::ProgressInstall || id == ControlId::ButtonStop || id == ControlId::LogPane;
}

QRect StretchedGeometry(const ControlRow &row, int extraWidth)
{
    QRect place(row.x, row.y, row.width, row.height);
    switch (row.id) {
    case ControlId::ButtonDetect:
    case ControlId::ButtonScan:
    case ControlId::CheckShowPassword:
    case ControlId::ButtonStop:
        place.translate(extraWidth, 0);
        break;
    case ControlId::ComboComPort:
    case ControlId::ComboSsid:
    case ControlId::FieldPassword:
    case ControlId::FieldServerName:
    case ControlId::FieldIpAddress:
    case ControlId::FieldMask:
    case ControlId::FieldGateway:
    case ControlId::CheckTcpPorts:
    case ControlId::LabelRules:
    case ControlId::ProgressInstall:
    case ControlId::LogPane:
        place.setWidth(row.width + extraWidth);
        break;
    default:
        break;
    }
    return place;
}

void CreateControls(QWidget *form, QWidget *foot, const WindowFonts &fonts,
                    QWidget *controls[ControlCount + 1])
{
    controls[0] = nullptr;
    for (const ControlRow &row : ControlTable) {
        QWidget *widget = CreateControl(row, IsFootControl(row.id) ? foot : form);
        widget->setFont(FontOf(row, fonts));
        widget->setGeometry(StretchedGeometry(row, 0));
        controls[int(row.id)] = widget;
        PrepareControl(row, widget);
    }
}
