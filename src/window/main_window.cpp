#include "window/main_window.h"

#include "front/control_table.h"
#include "window/window_controls.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>

namespace {
constexpr int ClientWidth = 480;
constexpr int ClientHeight = 780;
// Below the lowest screen the window shrinks to, the form keeps at least this much room.
constexpr int MinimumFormHeight = 120;
// A title bar is about this high; its real height is known only once the window is shown.
constexpr int AssumedFrameHeight = 40;

// A hidden scroll area lays out its viewport only when it is shown; setting the margins lays it
// out at once, so the controls sit at their places before the window first shows.
class FormScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    void LayOutNow() { setViewportMargins(0, 0, 0, 0); }
};

// The form is everything above the progress bar; the foot is the progress bar and the log pane.
int FormHeight()
{
    for (const ControlRow &row : ControlTable) {
        if (IsFootControl(row.id))
            return row.y;
    }
    return ClientHeight;
}
} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Pico W Wi-Fi Setup"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const WindowFonts fonts = CreateWindowFonts();
    setFont(fonts.normal);
    // The form goes into its scroll area before its controls are made, so that the keyboard's tab
    // order follows the order in which they are made.
    formArea_ = new FormScrollArea(this);
    formArea_->setFrameShape(QFrame::NoFrame);
    formArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget;
    form->setFixedSize(ClientWidth, FormHeight());
    formArea_->setWidget(form);
    CreateControls(form, this, fonts, controls_);
    ConnectControlEvents();
    PlaceOnScreen();
}

int MainWindow::RoomOnScreen() const
{
    const QScreen *where = screen();
    if (!where)
        return ClientHeight;
    const int frame =
        frameGeometry().height() > height() ? frameGeometry().height() - height() : AssumedFrameHeight;
    return where->availableGeometry().height() - frame;
}

// On a screen too low for the whole window (150 % scaling on a screen of 1080 lines leaves about
// 720 logical pixels, the taskbar included; a 1366 x 768 laptop), the form scrolls and the
// progress bar and the log pane stay on the screen at the window's foot. Where the window fits,
// nothing moves.
void MainWindow::FitToScreen()
{
    const int formHeight = FormHeight();
    const int minimum = MinimumFormHeight + ClientHeight - formHeight;
    const int cut = ClientHeight - qBound(minimum, RoomOnScreen(), ClientHeight);
    formArea_->setGeometry(0, 0, ClientWidth, formHeight - cut);
    static_cast<FormScrollArea *>(formArea_)->LayOutNow();
    for (const ControlRow &row : ControlTable) {
        if (IsFootControl(row.id))
            Control(row.id)->move(row.x, row.y - cut);
    }
    setFixedSize(ClientWidth, ClientHeight - cut);
}

void MainWindow::PlaceOnScreen()
{
    FitToScreen();
    const QScreen *where = screen();
    if (!where)
        return;
    const QRect room = where->availableGeometry();
    QPoint place = room.center() - rect().center();
    // A window cut to the screen's height starts at its top, so that its foot stays on it.
    const int outerHeight = height() + room.height() - RoomOnScreen();
    place.setY(qMax(room.top(), qMin(place.y(), room.bottom() + 1 - outerHeight)));
    move(place);
}

MainWindow::~MainWindow()
{
    // The port box's line edit loses the focus while the children are destroyed, after this body;
    // its editingFinished must not reach a window that is no longer one.
    QComboBox *port = Combo(ControlId::ComboComPort);
    port->lineEdit()->disconnect(this);
    port->disconnect(this);
}

void MainWindow::ConnectControlEvents()
{
    const ControlId buttons[] = {ControlId::ButtonDetect, ControlId::ButtonScan, ControlId::ButtonSend,
                                 ControlId::ButtonInstall};
    for (ControlId id : buttons) {
        connect(static_cast<QAbstractButton *>(Control(id)), &QAbstractButton::clicked, this,
                [this, id] { RaiseControlEvent(id, false); });
    }
    // A pick from the list is a change at once; a typed name only at Enter or when the box loses
    // the focus, or "COM10" would act at "COM1". Enter must not add the typed name to the list.
    QComboBox *port = Combo(ControlId::ComboComPort);
    port->setInsertPolicy(QComboBox::NoInsert);
    connect(port, &QComboBox::activated, this, [this] { RaisePortChange(); });
    connect(port->lineEdit(), &QLineEdit::editingFinished, this, [this] { RaisePortChange(); });
}

// Enter raises both editingFinished and activated, and a pick may be followed by a focus change:
// one entry of a name is one change.
void MainWindow::RaisePortChange()
{
    if (handlerRunning_)
        return;
    const QString text = Combo(ControlId::ComboComPort)->currentText();
    if (text == lastPortChange_)
        return;
    lastPortChange_ = text;
    RaiseControlEvent(ControlId::ComboComPort, true);
}

void MainWindow::RaiseControlEvent(ControlId id, bool isChange)
{
    // Handlers never nest: what the user does meanwhile reaches us through PumpEvents and is dropped.
    if (handlerRunning_)
        return;
    emit ControlEvent(id, isChange);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!handlerRunning_) {
        event->accept();
        return;
    }
    // The running handler must finish first; the next PumpEvents reports the request.
    closePending_ = true;
    event->ignore();
}

QComboBox *MainWindow::Combo(ControlId id) const
{
    return qobject_cast<QComboBox *>(Control(id));
}

QString MainWindow::Text(ControlId id) const
{
    QWidget *widget = Control(id);
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        return field->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *log = qobject_cast<QPlainTextEdit *>(widget))
        return log->toPlainText();
    return QString();
}

void MainWindow::SetText(ControlId id, const QString &text)
{
    QWidget *widget = Control(id);
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        const QSignalBlocker quiet(combo);
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        field->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(text);
    }
}

QStringList MainWindow::Items(ControlId id) const
{
    QStringList items;
    if (const QComboBox *combo = Combo(id)) {
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
    }
    return items;
}

void MainWindow::ClearItems(ControlId id)
{
    QComboBox *combo = Combo(id);
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    if (id == ControlId::ComboComPort)
        lastPortChange_.clear(); // in a new list, every entry may be picked again
    // The typed text of an editable combo box outlives its list (the SSID the user typed stays
    // while a scan refills the list).
    const QString typed = combo->currentText();
    combo->clear();
    if (combo->isEditable())
        combo->setEditText(typed);
}

void MainWindow::AddItem(ControlId id, const QString &item)
{
    QComboBox *combo = Combo(id);
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    const bool wasEmpty = combo->count() == 0;
    const QString typed = combo->currentText();
    combo->addItem(item);
    // Qt selects the first item put into an empty combo box; adding must select nothing and leave
    // the typed text alone.
    if (wasEmpty)
        combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(typed);
}

int MainWindow::SelectedIndex(ControlId id) const
{
    const QComboBox *combo = Combo(id);
    if (!combo)
        return -1;
    if (!combo->isEditable())
        return combo->currentIndex();
    // A typed name means the item that carries it, in any letter case, and no item otherwise.
    const QString text = combo->currentText();
    const int current = combo->currentIndex();
    if (current >= 0 && combo->itemText(current).compare(text, Qt::CaseInsensitive) == 0)
        return current;
    return combo->findText(text, Qt::MatchFixedString);
}

void MainWindow::SelectItem(ControlId id, int index)
{
    QComboBox *combo = Combo(id);
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    if (index < 0 || index >= combo->count()) {
        const QString typed = combo->currentText();
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(typed);
        return;
    }
    combo->setCurrentIndex(index);
}

bool MainWindow::IsEnabled(ControlId id) const
{
    return Control(id)->isEnabled();
}

void MainWindow::SetEnabled(ControlId id, bool enabled)
{
    Control(id)->setEnabled(enabled);
}

bool MainWindow::IsChecked(ControlId id) const
{
    const auto *button = qobject_cast<const QAbstractButton *>(Control(id));
    return button && button->isChecked();
}

void MainWindow::SetChecked(ControlId id, bool checked)
{
    if (auto *button = qobject_cast<QAbstractButton *>(Control(id)))
        button->setChecked(checked);
}

int MainWindow::Progress() const
{
    return static_cast<QProgressBar *>(Control(ControlId::ProgressInstall))->value();
}

void MainWindow::SetProgress(int value)
{
    // QProgressBar ignores a value outside its range; past the end means a full bar.
    auto *bar = static_cast<QProgressBar *>(Control(ControlId::ProgressInstall));
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

void MainWindow::SetFocus(ControlId id)
{
    Control(id)->setFocus(Qt::OtherFocusReason);
}

void MainWindow::AppendLogLine(const QString &line)
{
    auto *log = static_cast<QPlainTextEdit *>(Control(ControlId::LogPane));
    // Written through a cursor, not appendPlainText, which would merge an empty first line with
    // the line after it.
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    if (logLines_ > 0)
        cursor.insertBlock();
    cursor.insertText(line);
    ++logLines_;
}

void MainWindow::ClearLogLines()
{
    static_cast<QPlainTextEdit *>(Control(ControlId::LogPane))->clear();
    logLines_ = 0;
}

void MainWindow::ScrollLogToEnd()
{
    QScrollBar *bar = static_cast<QPlainTextEdit *>(Control(ControlId::LogPane))->verticalScrollBar();
    bar->setValue(bar->maximum());
}

MessageAnswer MainWindow::ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                                      MessageButtons buttons)
{
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    if (icon == MessageIcon::Warning)
        boxIcon = QMessageBox::Warning;
    else if (icon == MessageIcon::Error)
        boxIcon = QMessageBox::Critical;
    const QMessageBox::StandardButtons boxButtons =
        buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    QMessageBox box(boxIcon, title, text, boxButtons, this);
    const int pressed = box.exec();
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    // Closing the box without a button (Escape, its close box) counts as No.
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

bool MainWindow::PumpEvents()
{
    QCoreApplication::processEvents();
    const bool closeRequested = closePending_;
    closePending_ = false;
    return closeRequested;
}
