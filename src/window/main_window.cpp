#include "window/main_window.h"

#include "window/window_controls.h"
#include "window_logic/control_table.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QUrl>

namespace {
constexpr int ClientWidth = 480;
constexpr int ClientHeight = 780;
// On a screen lower than the window, the log pane gives up room first, down to this height (a few
// lines), and only then does the form scroll, keeping at least MinimumFormHeight in view.
constexpr int MinimumLogHeight = 120;
constexpr int MinimumFormHeight = 120;
// The room the progress bar leaves for the Stop button beside it while an operation runs.
constexpr int StopButtonGap = 10;
// A title bar is about this high; its real height is known only once the window is shown.
constexpr int AssumedFrameHeight = 40;

// A scroll bar whose handle stands out from its track in the light and the dark palette alike; the
// platform styles draw the handle in nearly the colour of the track.
const char *const ScrollBarStyle =
    "QScrollBar:vertical { background: palette(base); width: 14px; margin: 0; "
    "border-left: 1px solid palette(mid); }"
    "QScrollBar::handle:vertical { background: palette(text); min-height: 24px; "
    "margin: 2px; border-radius: 4px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { "
    "background: none; }";

// A web address in a log line: the board's, once it has joined, or the timer's.
const QRegularExpression WebAddress(QStringLiteral("https?://[^\\s\"']*[^\\s\"'.,;:)]"));

// A hidden scroll area lays out its viewport only when it is shown; setting the margins lays it
// out at once, so the controls sit at their places before the window first shows.
class FormScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    void LayOutNow() { setViewportMargins(0, 0, 0, 0); }
};

const ControlRow &RowOf(ControlId id)
{
    return ControlTable[int(id) - 1]; // the table is in id order
}

// The form is everything above SEND TO PICO; the foot is the two action buttons, the progress bar
// and the log pane.
int FormHeight()
{
    return RowOf(ControlId::ButtonSend).y;
}

int SmallestHeight()
{
    return MinimumFormHeight + ClientHeight - FormHeight() -
           (RowOf(ControlId::LogPane).height - MinimumLogHeight);
}

void StyleScrollBar(QScrollBar *bar)
{
    bar->setStyleSheet(QLatin1String(ScrollBarStyle));
}

bool IsEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QString::fromLatin1(ToolTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    const WindowFonts fonts = CreateWindowFonts();
    setFont(fonts.normal);
    // The form goes into its scroll area before its controls are made, so that the keyboard's tab
    // order follows the order in which they are made. The area itself is no Tab stop: it would
    // take the focus and show none.
    formArea_ = new FormScrollArea(this);
    formArea_->setFrameShape(QFrame::NoFrame);
    formArea_->setFocusPolicy(Qt::NoFocus);
    formArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StyleScrollBar(formArea_->verticalScrollBar());
    auto *form = new QWidget;
    form->resize(ClientWidth, FormHeight());
    formArea_->setWidget(form);
    CreateControls(form, this, fonts, controls_);
    StyleScrollBar(static_cast<QPlainTextEdit *>(Control(ControlId::LogPane))->verticalScrollBar());
    static_cast<QPlainTextEdit *>(Control(ControlId::LogPane))->viewport()->installEventFilter(this);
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

// How much taller than its row in the table the rules label must be to show its whole text in a
// form `formWidth` pixels wide: with a larger font, a smaller screen resolution or a longer text its
// lines wrap to more than the row holds, and the controls below it move down by as much.
int MainWindow::RulesGrowth(int formWidth) const
{
    const ControlRow &row = RowOf(ControlId::LabelRules);
    const QRect place = StretchedGeometry(row, formWidth - ClientWidth);
    return qMax(0, Control(ControlId::LabelRules)->heightForWidth(place.width()) - row.height);
}

// The window's height with every control whole and the log pane at the table's height.
int MainWindow::NaturalHeight(int width) const
{
    return ClientHeight + RulesGrowth(width);
}

// The window's smallest size is the table's, with the rules label as high as its text needs; on a
// screen too low for it (150 % scaling on a screen of 1080 lines leaves about 720 logical pixels, the
// taskbar included; a 1366 x 768 laptop) it is as high as the screen allows. A larger window gives
// its extra room to the fields and the log pane.
void MainWindow::FitToScreen()
{
    const int height = qBound(SmallestHeight(), RoomOnScreen(), NaturalHeight(ClientWidth));
    setMinimumSize(ClientWidth, height);
    resize(ClientWidth, height);
    LayOut(ClientWidth, height);
}

// A rules text that needs more lines than the window has room for makes the window higher, as far as
// the screen allows; the window never shrinks by itself, so a size the user gave it stays.
void MainWindow::FitRulesText()
{
    const int room = RoomOnScreen();
    setMinimumHeight(qBound(SmallestHeight(), room, NaturalHeight(ClientWidth)));
    const int wanted = qMin(NaturalHeight(width()), qMax(room, minimumHeight()));
    if (height() < wanted)
        resize(width(), wanted);
    LayOut(width(), height());
}

// SEND TO PICO, INSTALL TIMER and the progress bar never scroll out of sight: they sit in the
// window's foot with the log pane. A window lower than its natural height takes the room from the
// log pane first and then from the form, which scrolls; a larger one gives its width to the fields
// and the log, its height to the log.
void MainWindow::LayOut(int width, int height)
{
    const int logSpare = RowOf(ControlId::LogPane).height - MinimumLogHeight;
    int growth = RulesGrowth(width);
    int formCut = qMax(0, NaturalHeight(width) - height - logSpare);
    // A form that scrolls shares its width with its scroll bar; its fields narrow by as much, and the
    // rules may wrap to one more line.
    const int formWidth = width - (formCut > 0 ? formArea_->verticalScrollBar()->sizeHint().width() : 0);
    if (formWidth != width) {
        growth = RulesGrowth(formWidth);
        formCut = qMax(0, ClientHeight + growth - height - logSpare);
    }
    const int shortfall = qMax(0, ClientHeight + growth - height);
    const int logCut = qMin(shortfall, logSpare);
    const int formHeight = FormHeight() + growth;
    formArea_->setGeometry(0, 0, width, formHeight - formCut);
    static_cast<FormScrollArea *>(formArea_)->LayOutNow();
    formArea_->widget()->resize(formWidth, formHeight);
    const int rulesTop = RowOf(ControlId::LabelRules).y;
    for (const ControlRow &row : ControlTable) {
        QWidget *control = Control(row.id);
        if (!IsFootControl(row.id)) {
            QRect place = StretchedGeometry(row, formWidth - ClientWidth);
            if (row.id == ControlId::LabelRules)
                place.setHeight(row.height + growth);
            else if (row.y > rulesTop)
                place.translate(0, growth);
            control->setGeometry(place);
            continue;
        }
        QRect place = StretchedGeometry(row, width - ClientWidth).translated(0, growth - formCut);
        if (row.id == ControlId::LogPane)
            place.setHeight(row.height - logCut + qMax(0, height - ClientHeight - growth));
        if (row.id == ControlId::ProgressInstall && IsShown(ControlId::ButtonStop))
            place.setWidth(place.width() - RowOf(ControlId::ButtonStop).width - StopButtonGap);
        control->setGeometry(place);
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOut(width(), height());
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
    // nothing of it may reach a window that is no longer one.
    QComboBox *port = Combo(ControlId::ComboComPort);
    port->lineEdit()->removeEventFilter(this);
    port->removeEventFilter(this);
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
    // A pick from the list is a change at once. A typed name acts only at Enter, which searches it
    // as Detect does; leaving the box starts nothing, so the click that moved the focus elsewhere is
    // the one that acts (an identification started there would swallow it). Enter must not add the
    // typed name to the list.
    QComboBox *port = Combo(ControlId::ComboComPort);
    port->setInsertPolicy(QComboBox::NoInsert);
    connect(port, &QComboBox::activated, this, [this] {
        if (!leavingPortBox_)
            RaiseControlEvent(ControlId::ComboComPort, true);
    });
    port->installEventFilter(this);
    port->lineEdit()->installEventFilter(this);
    // Show switches the password box between dots and the typed text; nothing else follows from it.
    auto *password = static_cast<QLineEdit *>(Control(ControlId::FieldPassword));
    connect(static_cast<QAbstractButton *>(Control(ControlId::CheckShowPassword)), &QAbstractButton::toggled,
            password, [password](bool shown) {
                password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
            });
    ConnectStopControls();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    QComboBox *port = Combo(ControlId::ComboComPort);
    if ((watched == port || watched == port->lineEdit()) && IsEnterKey(event)) {
        RaiseControlEvent(ControlId::ButtonDetect, false);
        return true; // neither a pick of the list's item nor SEND TO PICO
    }
    // Qt picks the list's item of a typed name when the box loses the focus; that is no pick.
    if ((watched == port || watched == port->lineEdit()) && event->type() == QEvent::FocusOut &&
        !leavingPortBox_) {
        const QScopedValueRollback leaving(leavingPortBox_, true);
        watched->event(event);
        return true;
    }
    auto *log = static_cast<QPlainTextEdit *>(Control(ControlId::LogPane));
    if (watched == log->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        OpenLinkAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::OpenLinkAt(const QPoint &where)
{
    const QString href = static_cast<QPlainTextEdit *>(Control(ControlId::LogPane))->anchorAt(where);
    if (href.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(href));
}

// Enter anywhere else in the form presses SEND TO PICO, the window's default button (a button
// with the focus takes Enter itself).
void MainWindow::keyPressEvent(QKeyEvent *event)
{
    auto *send = static_cast<QAbstractButton *>(Control(ControlId::ButtonSend));
    if (IsEnterKey(event) && send->isEnabled()) {
        send->click();
        return;
    }
    QWidget::keyPressEvent(event);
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
    event->ignore();
    if (!closeQuestion_.isEmpty()) {
        AskCloseQuestion();
        return;
    }
    TakeCloseRequest();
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
        if (id == ControlId::LabelRules)
            FitRulesText();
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
    // A network's name may be 32 characters and more than the box shows: its list is as wide as its
    // longest entry, and each entry tells its whole text when pointed at.
    combo->setItemData(combo->count() - 1, item, Qt::ToolTipRole);
    combo->view()->setTextElideMode(Qt::ElideNone);
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 2 * combo->view()->frameWidth());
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

// Qt moves the focus off a control that is switched off to the next one in the Tab order, which
// after Scan is the password field with its text selected: the next key typed would replace it. The
// window keeps the focus instead, and gives it back when the control is switched on again.
void MainWindow::SetEnabled(ControlId id, bool enabled)
{
    QWidget *control = Control(id);
    QWidget *focused = QApplication::focusWidget();
    if (!enabled && focused && (focused == control || control->isAncestorOf(focused))) {
        parkedFocus_ = control;
        setFocus(Qt::OtherFocusReason);
    }
    control->setEnabled(enabled);
    if (enabled && control == parkedFocus_) {
        parkedFocus_ = nullptr;
        if (QApplication::focusWidget() == this)
            control->setFocus(Qt::OtherFocusReason);
    }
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
    parkedFocus_ = nullptr; // an operation that puts the focus somewhere decides where it goes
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
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // A web address is a link: a click opens it in the browser.
    qsizetype written = 0;
    for (QRegularExpressionMatchIterator it = WebAddress.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch address = it.next();
        cursor.insertText(line.mid(written, address.capturedStart() - written), QTextCharFormat());
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(address.captured());
        link.setFontUnderline(true);
        link.setForeground(log->palette().brush(QPalette::Link));
        cursor.insertText(address.captured(), link);
        written = address.capturedEnd();
    }
    cursor.insertText(line.mid(written), QTextCharFormat());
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

StopKind MainWindow::PumpEvents()
{
    QCoreApplication::processEvents();
    StopKind asked = closePending_ ? StopKind::AtNextStep : StopKind::None;
    if (stopPending_)
        asked = StopKind::Now;
    closePending_ = false;
    stopPending_ = false;
    return asked;
}
