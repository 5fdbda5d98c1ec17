/*
 * Builds the real main window anew for each test and checks it from two sides: through the
 * window's own calls by ControlId, and through the Qt widget that Control(id) gives. Tests with a
 * _data twin take their rows through QFETCH; the others run once. The casts to concrete widget
 * classes are unchecked and lean on control(), which compares each widget's class name with the
 * table. Tests that press keys wait until the window is active, and those that open a message box
 * arrange its answer beforehand, because the call that opens it returns only with that answer.
 * Tests of the full layout skip themselves on a screen too low for it.
 */
#include "foundation/log_text.h"
#include "window_logic/window_form.h"
#include "window_logic/window_handlers.h"
#include "window_test_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

// QTest::addColumn and QFETCH carry their values in a QVariant, so each type used as a column
// needs this declaration, at global scope and ahead of its first use in a column.
Q_DECLARE_METATYPE(ControlId)
Q_DECLARE_METATYPE(MessageIcon)
Q_DECLARE_METATYPE(MessageButtons)
Q_DECLARE_METATYPE(MessageAnswer)
Q_DECLARE_METATYPE(BoardKind)

namespace {

// One entry per text block, not per line on the screen: a line that wraps in the pane is still one
// entry. A document has at least one block, so an empty pane gives a list with one empty string,
// not an empty list.
QStringList LogLines(const MainWindow &window)
{
    QStringList lines;
    const QTextDocument *doc = static_cast<QPlainTextEdit *>(window.Control(ControlId::LogPane))->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines.append(b.text());
    return lines;
}

// The cast is not checked at run time; it holds as long as control_data() lists ComboComPort as a
// QComboBox.
QComboBox *PortCombo(const MainWindow &window)
{
    return static_cast<QComboBox *>(window.Control(ControlId::ComboComPort));
}

// Takes the place of the browser: records each address opened.
class UrlOpener : public QObject {
    Q_OBJECT
public:
    // In the order of the clicks, duplicates kept, so an address opened twice shows up in a
    // comparison with a one-entry list.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this by its name in a string and calls it through the meta-object, so
    // it must stay a slot that takes one QUrl. Renaming it still compiles, but the handler set in
    // boardAddressInTheLogOpensTheBrowser() would no longer reach it.
    void Open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs name() with name_data()
// by the name alone. The class has no fields, so no window or board state passes from one test to
// the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void control_data();
    void control();
    void windowFrame();
    void tabOrderFollowsIds();
    void controlBehaviour();
    void rulesShowWhole_data();
    void rulesShowWhole();
    void countryList();
    void setBusyOnRealWidgets_data();
    void setBusyOnRealWidgets();
    void typedPortName_data();
    void typedPortName();
    void portBoxEvents_data();
    void portBoxEvents();
    void listChangesKeepTheTypedText();
    void logLinesReachThePane();
    void showMessage_data();
    void showMessage();
    void longLineReadableWithoutHorizontalScrolling();
    void largerWindowGivesItsRoomToTheLogAndTheFields();
    void boardAddressInTheLogOpensTheBrowser();
    void everyTabStopShowsTheFocus();
    void refusedFieldGetsTheFocus_data();
    void refusedFieldGetsTheFocus();
    void scrollBarHandleStandsOutFromItsTrack();
    void longestNetworkNameShowsWhole();
};

// One row per control, with its place in the coordinates of the 480 x 780 window. The margins are
// 20 pixels: ButtonDetect, for instance, starts at 360 and is 100 wide, so it ends at 460, 20
// short of the edge. A change of the layout has to be made here as well as in
// largerWindowGivesItsRoomToTheLogAndTheFields(), which repeats some of these rectangles.
void MainWindowTest::control_data()
{
    QTest::addColumn<ControlId>("id");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("enabled");

    const QString label = "QLabel", combo = "QComboBox", button = "QPushButton", field = "QLineEdit";
    QTest::newRow("LabelComPort") << ControlId::LabelComPort << label << QRect(20, 21, 110, 22) << "COM port"
                                  << 10 << false << true;
    QTest::newRow("ComboComPort") << ControlId::ComboComPort << combo << QRect(140, 18, 210, 26) << "" << 10
                                  << false << true;
    QTest::newRow("ButtonDetect") << ControlId::ButtonDetect << button << QRect(360, 17, 100, 28) << "Detect"
                                  << 10 << false << true;
    QTest::newRow("LabelSsid") << ControlId::LabelSsid << label << QRect(20, 59, 110, 22) << "SSID" << 10
                               << false << true;
    QTest::newRow("ComboSsid") << ControlId::ComboSsid << combo << QRect(140, 56, 210, 26) << "" << 10
                               << false << true;
    QTest::newRow("ButtonScan") << ControlId::ButtonScan << button << QRect(360, 55, 100, 28) << "Scan" << 10
                                << false << true;
    QTest::newRow("LabelPassword") << ControlId::LabelPassword << label << QRect(20, 95, 110, 22)
                                   << "Password" << 10 << false << true;
    QTest::newRow("FieldPassword") << ControlId::FieldPassword << field << QRect(140, 92, 250, 26) << "" << 10
                                   << false << true;
    QTest::newRow("CheckShowPassword") << ControlId::CheckShowPassword << "QCheckBox"
                                       << QRect(400, 93, 60, 24) << "Show" << 10 << false << true;
    QTest::newRow("LabelServerName") << ControlId::LabelServerName << label << QRect(20, 131, 110, 22)
                                     << "Server name" << 10 << false << true;
    QTest::newRow("FieldServerName") << ControlId::FieldServerName << field << QRect(140, 128, 320, 26) << ""
                                     << 10 << false << true;
    QTest::newRow("LabelIpAddress") << ControlId::LabelIpAddress << label << QRect(20, 167, 110, 22)
                                    << "IP address" << 10 << false << true;
    QTest::newRow("FieldIpAddress") << ControlId::FieldIpAddress << field << QRect(140, 164, 320, 26) << ""
                                    << 10 << false << true;
    QTest::newRow("LabelMask") << ControlId::LabelMask << label << QRect(20, 203, 110, 22) << "Mask" << 10
                               << false << true;
    // The one line edit that starts with text; the others start empty.
    QTest::newRow("FieldMask") << ControlId::FieldMask << field << QRect(140, 200, 320, 26) << "255.255.255.0"
                               << 10 << false << true;
    QTest::newRow("LabelGateway") << ControlId::LabelGateway << label << QRect(20, 239, 110, 22) << "Gateway"
                                  << 10 << false << true;
    QTest::newRow("FieldGateway") << ControlId::FieldGateway << field << QRect(140, 236, 320, 26) << "" << 10
                                  << false << true;
    QTest::newRow("LabelCountry") << ControlId::LabelCountry << label << QRect(20, 275, 110, 22) << "Country"
                                  << 10 << false << true;
    QTest::newRow("ComboCountry") << ControlId::ComboCountry << combo << QRect(140, 272, 210, 26)
                                  << "None (not sent)" << 10 << false << true;
    QTest::newRow("CheckTcpPorts") << ControlId::CheckTcpPorts << "QCheckBox" << QRect(140, 310, 320, 24)
                                   << "Also set TCP server port 80, 20000" << 10 << false << true;
    // The height of 62 is what the label has at the smallest width; rulesShowWhole() uses the same
    // number as the height that longer rules must pass. The label ends at 340 + 62 = 402, 12
    // pixels above ButtonSend.
    QTest::newRow("LabelRules")
        << ControlId::LabelRules << label << QRect(20, 340, 440, 62)
        << "Rules: SSID and password are required (WPA password 8 to 63 characters). The server name is "
           "optional (up to 27 characters). "
           "IP address, mask and gateway go together (all three or none) and need a server name. A country "
           "(optional, must match where the Pico is used) does not need one."
        << 8 << false << true;
    QTest::newRow("ButtonSend") << ControlId::ButtonSend << button << QRect(140, 414, 210, 38)
                                << "SEND TO PICO" << 10 << true << true;
    // The only row that starts disabled. setBusyOnRealWidgets() shows what turns the button on: an
    // idle window, a new board and stored Wi-Fi settings.
    QTest::newRow("ButtonInstall") << ControlId::ButtonInstall << button << QRect(140, 462, 210, 38)
                                   << "INSTALL TIMER" << 10 << true << false;
    QTest::newRow("ProgressInstall") << ControlId::ProgressInstall << "QProgressBar"
                                     << QRect(20, 506, 440, 16) << "" << 10 << false << true;
    // Stop takes the right end of the progress bar's strip: the bar runs from x 20 to 460, Stop
    // from 390 to 460. They do not collide in this state because Stop is hidden, yet its place is
    // compared all the same.
    QTest::newRow("ButtonStop") << ControlId::ButtonStop << button << QRect(390, 501, 70, 26) << "Stop" << 10
                                << false << true;
    // Ends at 532 + 228 = 760, which leaves the 20 pixel margin at the foot of a window 780 high.
    QTest::newRow("LogPane") << ControlId::LogPane << "QPlainTextEdit" << QRect(20, 532, 440, 228) << "" << 10
                             << false << true;
}

// Runs once per row, each time with a new window, so the values compared are those a window starts
// with.
void MainWindowTest::control()
{
    QFETCH(ControlId, id);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(bool, enabled);

    WindowFixture f;
    if (f.window.height() < 780 && (id == ControlId::ProgressInstall || id == ControlId::LogPane))
        QSKIP("a screen lower than the window (640 x 480 under Wine's minimal platform): the foot moves up");
    // There the form scrolls, and its scroll bar takes its width from the fields: places are checked
    // where the window fits.
    const bool formScrolls = f.window.height() < 780;
    QWidget *widget = f.window.Control(id);
    QVERIFY(widget);
    // The control must sit inside this window; a widget created without a parent would be a
    // top-level window of its own and would return itself here.
    QCOMPARE(widget->window(), &f.window);
    // Compares the exact class name, so a subclass with its own Q_OBJECT fails here even though
    // the static_casts in the other tests would still hold for it.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    // A widget's own geometry() is relative to its parent, and the form's controls lie inside a
    // scroll area. Mapping the top left corner to the window gives the coordinates the table uses.
    if (!formScrolls)
        QCOMPARE(QRect(widget->mapTo(&f.window, QPoint(0, 0)), widget->size()), geometry);
    QCOMPARE(f.window.Text(id), text);
    QCOMPARE(widget->font().pointSize(), pointSize);
    QCOMPARE(widget->font().weight(), bold ? QFont::Bold : QFont::Normal);
    const QString family = widget->font().family();
    // Segoe UI is required wherever it is installed; the application's own font passes only where
    // it is not. A control that fell back to another font on a system that has Segoe UI fails.
    QVERIFY2(family == "Segoe UI" ||
                 (!QFontDatabase::hasFamily("Segoe UI") && family == QApplication::font().family()),
             qPrintable(family));
    QCOMPARE(f.window.IsEnabled(id), enabled);
    // Asked of each row's control, so IsChecked must give false for kinds that have no check mark,
    // such as labels and fields.
    QCOMPARE(f.window.IsChecked(id), id == ControlId::CheckTcpPorts);
    QCOMPARE(f.window.IsShown(id), id != ControlId::ButtonStop); // Stop shows only while an operation runs
}

void MainWindowTest::windowFrame()
{
    WindowFixture f;
    // The limit is 900 and not the window's own 780, which leaves 120 pixels for what surrounds
    // the window on the screen.
    if (f.window.screen()->availableGeometry().height() < 900)
        QSKIP("a screen lower than the window (640 x 480 under Wine's minimal platform): the form scrolls");
    f.window.show();
    QCOMPARE(f.window.windowTitle(), "Pico W Wi-Fi Setup");
    QCOMPARE(f.window.size(), QSize(480, 780));
    QCOMPARE(f.window.minimumSize(), QSize(480, 780));
    QCOMPARE(f.window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // a user may enlarge it
    QVERIFY(f.window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(f.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QPoint screenCentre = f.window.screen()->availableGeometry().center();
    // geometry() leaves out the title bar and borders, so a centred frame puts this centre a
    // little off. The distance is the sum of both axes: 2 across and 4 down passes, 3 across and 4
    // down does not.
    QVERIFY((f.window.geometry().center() - screenCentre).manhattanLength() <= 6); // give or take the frame
}

// The focus chain is a ring through all widgets of the window, so the walk starts at the window
// and ends when it comes back to it. The ring also holds widgets that are no controls, such as the
// inner parts of a combo box; the inner loop keeps only those that Control() returns. The ids must
// run from 1 to ControlCount without a gap.
void MainWindowTest::tabOrderFollowsIds()
{
    WindowFixture f;
    QList<QWidget *> order;
    QWidget *w = &f.window;
    do {
        w = w->nextInFocusChain();
        for (int id = 1; id <= ControlCount; ++id) {
            if (f.window.Control(ControlId(id)) == w && !order.contains(w))
                order.append(w);
        }
    } while (w != &f.window);
    // Checked before the loop: a failed QCOMPARE leaves the function, so order.at(id - 1) stays in
    // range below.
    QCOMPARE(order.size(), ControlCount);
    for (int id = 1; id <= ControlCount; ++id)
        QCOMPARE(order.at(id - 1), f.window.Control(ControlId(id)));
}

// What each kind of control must be beyond its place and text.
void MainWindowTest::controlBehaviour()
{
    WindowFixture f;
    auto *password = static_cast<QLineEdit *>(f.window.Control(ControlId::FieldPassword));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(static_cast<QComboBox *>(f.window.Control(ControlId::ComboComPort))->isEditable());
    QVERIFY(static_cast<QComboBox *>(f.window.Control(ControlId::ComboSsid))->isEditable());
    QVERIFY(!static_cast<QComboBox *>(f.window.Control(ControlId::ComboCountry))->isEditable());
    auto *rules = static_cast<QLabel *>(f.window.Control(ControlId::LabelRules));
    QVERIFY(rules->wordWrap());
    // The shadow shows only on a label that has a frame shape, so both are checked: Sunken with
    // NoFrame would draw nothing.
    QCOMPARE(rules->frameShadow(), QFrame::Sunken);
    QVERIFY(rules->frameShape() != QFrame::NoFrame);
    auto *bar = static_cast<QProgressBar *>(f.window.Control(ControlId::ProgressInstall));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 1000);
    QCOMPARE(f.window.Progress(), 0);
    f.window.SetProgress(1500);
    QCOMPARE(f.window.Progress(), 1000); // a value past the end is a full bar, not ignored
    auto *log = static_cast<QPlainTextEdit *>(f.window.Control(ControlId::LogPane));
    QVERIFY(log->isReadOnly());
    // In Qt a maximum of 0 means no limit, so the pane drops no old lines. logLinesReachThePane()
    // counts on this when it expects 303 of them.
    QCOMPARE(log->maximumBlockCount(), 0);
    QVERIFY(log->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
    QVERIFY(static_cast<QPushButton *>(f.window.Control(ControlId::ButtonSend))->isDefault());
}

void MainWindowTest::rulesShowWhole_data()
{
    QTest::addColumn<bool>("longer"); // the table's rules and as much again, else the table's alone
    QTest::addColumn<int>("width");
    QTest::newRow("the table's rules at the window's width") << false << 480;
    QTest::newRow("the table's rules in a wider window") << false << 800;
    QTest::newRow("longer rules: the label and the window grow") << true << 480;
    QTest::newRow("longer rules in a wider window") << true << 800;
}

// The rules under the form show whole at the window's width: the label is as high as its wrapped
// lines, and what lies below it moves down (once, the rules were cut at "A country (optional,
// must" wherever they wrapped to more lines than the label's fixed height held).
void MainWindowTest::rulesShowWhole()
{
    QFETCH(bool, longer);
    QFETCH(int, width);
    WindowFixture f;
    if (f.window.screen()->availableGeometry().height() < 900)
        QSKIP("a screen lower than the window: the form scrolls there");
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.resize(width, f.window.height());
    // The window system may apply a resize later, so this waits for the new width; the label's
    // height depends on it.
    QTRY_COMPARE(f.window.width(), width);
    auto *rules = static_cast<QLabel *>(f.window.Control(ControlId::LabelRules));
    const QString tableRules = rules->text();
    // Nothing between this call and the checks below runs the event loop, so the label and the
    // window must already have their new sizes when SetText returns.
    if (longer)
        f.window.SetText(ControlId::LabelRules, tableRules + ' ' + tableRules);
    QCOMPARE(f.window.Text(ControlId::LabelRules), longer ? tableRules + ' ' + tableRules : tableRules);
    // heightForWidth gives the height the wrapped text needs at the label's present width. A label
    // that is higher than needed passes; one pixel too low would cut the last line and fails.
    QVERIFY2(rules->height() >= rules->heightForWidth(rules->width()),
             qPrintable(QStringLiteral("%1 high, %2 needed at %3")
                            .arg(rules->height())
                            .arg(rules->heightForWidth(rules->width()))
                            .arg(rules->width())));
    // Twice the text must take more than the table's 62 pixels, even in the window 800 wide.
    // Without this check the longer rows could pass with a label that had not grown.
    if (longer)
        QVERIFY(rules->height() > 62);
    // Places are read anew at each call, in window coordinates, so that controls inside the
    // scrolling form can be compared with those outside it.
    auto at = [&](ControlId id) {
        QWidget *w = f.window.Control(id);
        return QRect(w->mapTo(&f.window, QPoint(0, 0)), w->size());
    };
    for (int id = 1; id <= ControlCount; ++id) {
        if (ControlId(id) != ControlId::LabelRules)
            QVERIFY2(!at(ControlId(id)).intersects(at(ControlId::LabelRules)),
                     qPrintable(QString::number(id)));
    }
    // bottom() is the last row inside the rectangle, top + height - 1: in the smallest layout 340
    // + 62 - 1 = 401, against 414 for the button.
    QVERIFY(at(ControlId::LabelRules).bottom() < at(ControlId::ButtonSend).top());
    // There is room on this screen: the window grows, the form does not scroll and the log keeps its
    // height.
    QVERIFY(!f.window.FormArea()->verticalScrollBar()->isVisible());
    QVERIFY(f.window.rect().contains(at(ControlId::LogPane)));
    QVERIFY(at(ControlId::LogPane).height() >= 228);
    // At least, not exactly: longer rules may raise the smallest height, but nothing may bring it
    // below 780.
    QVERIFY(f.window.minimumHeight() >= 780);
}

// Compares the whole list, order included: the entry that sends nothing, the two worldwide codes,
// then the countries by their two-letter code. The array is laid out in two columns and reads from
// left to right.
void MainWindowTest::countryList()
{
    const QStringList expected = {
        "None (not sent)",    "WW - Worldwide (default)",
        "XX - Worldwide",     "AT - Austria",
        "AU - Australia",     "BE - Belgium",
        "BR - Brazil",        "CA - Canada",
        "CH - Switzerland",   "CL - Chile",
        "CN - China",         "CO - Colombia",
        "CZ - Czechia",       "DE - Germany",
        "DK - Denmark",       "EE - Estonia",
        "ES - Spain",         "FI - Finland",
        "FR - France",        "GB - United Kingdom",
        "GR - Greece",        "HK - Hong Kong",
        "HU - Hungary",       "IL - Israel",
        "IN - India",         "IS - Iceland",
        "IT - Italy",         "JP - Japan",
        "KE - Kenya",         "KR - South Korea",
        "LI - Liechtenstein", "LT - Lithuania",
        "LU - Luxembourg",    "LV - Latvia",
        "MT - Malta",         "MX - Mexico",
        "MY - Malaysia",      "NG - Nigeria",
        "NL - Netherlands",   "NO - Norway",
        "NZ - New Zealand",   "PE - Peru",
        "PH - Philippines",   "PL - Poland",
        "PT - Portugal",      "SE - Sweden",
        "SG - Singapore",     "SI - Slovenia",
        "SK - Slovakia",      "TH - Thailand",
        "TR - Turkey",        "TW - Taiwan",
        "US - United States", "ZA - South Africa",
    };
    WindowFixture f;
    QCOMPARE(f.window.Items(ControlId::ComboCountry), expected);
    QCOMPARE(f.window.SelectedIndex(ControlId::ComboCountry), 0);
    // Counted from 0 with the "None" entry included: WW is 1, XX 2, AT 3, and so on to CZ at 12
    // and DE at 13. An entry added ahead of DE moves this index.
    f.window.SelectItem(ControlId::ComboCountry, 13);
    QCOMPARE(f.window.Text(ControlId::ComboCountry), "DE - Germany");
}

void MainWindowTest::setBusyOnRealWidgets_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<BoardKind>("boardKind");
    QTest::addColumn<bool>("wifiConfigured");
    QTest::addColumn<bool>("installEnabled");
    // The board is new and has its settings, which would turn INSTALL TIMER on in an idle window,
    // so only the busy state can keep it off here.
    QTest::newRow("busy disables all five") << true << BoardKind::New << true << false;
    QTest::newRow("idle on a configured new board enables install")
        << false << BoardKind::New << true << true;
    // Together with the next row, each leaves out one of the two conditions and keeps the other,
    // so a rule that looked at only one of them would fail.
    QTest::newRow("idle on a board with files keeps install off")
        << false << BoardKind::HasFiles << true << false;
    QTest::newRow("idle without wifi settings keeps install off")
        << false << BoardKind::New << false << false;
}

void MainWindowTest::setBusyOnRealWidgets()
{
    QFETCH(bool, busy);
    QFETCH(BoardKind, boardKind);
    QFETCH(bool, wifiConfigured);
    QFETCH(bool, installEnabled);
    WindowFixture f;
    // The state is set first because SetBusy is what carries it to the button; the test makes no
    // other call after it that would.
    f.ctx.state.boardKind = boardKind;
    f.ctx.state.wifiConfigured = wifiConfigured;
    SetBusy(f.ctx, !busy); // from the opposite state, so every control really changes
    SetBusy(f.ctx, busy);
    const bool idle = !busy;
    QCOMPARE(f.window.Control(ControlId::ButtonSend)->isEnabled(), idle);
    QCOMPARE(f.window.Control(ControlId::ButtonDetect)->isEnabled(), idle);
    QCOMPARE(f.window.Control(ControlId::ButtonScan)->isEnabled(), idle);
    QCOMPARE(f.window.Control(ControlId::ComboComPort)->isEnabled(), idle);
    QCOMPARE(f.window.Control(ControlId::ButtonInstall)->isEnabled(), installEnabled);
    // These must stay usable in both states, busy and idle alike, so the loop does not look at the
    // row.
    for (ControlId stays : {ControlId::ComboSsid, ControlId::FieldPassword, ControlId::ComboCountry,
                            ControlId::CheckTcpPorts, ControlId::LogPane})
        QVERIFY(f.window.Control(stays)->isEnabled());
}

// The index counts in the list COM3, COM10, so 1 is COM10. The text in the box must stay as it was
// typed in every row: "com10" selects the entry COM10 but is not rewritten to it.
void MainWindowTest::typedPortName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::newRow("an item's name selects it") << "COM10" << 1;
    QTest::newRow("letter case is ignored") << "com10" << 1;
    QTest::newRow("a prefix of an item is no item") << "COM1" << -1;
    QTest::newRow("a name with no item is -1, not the last pick") << "COM9" << -1;
    QTest::newRow("an empty text is no item") << "" << -1;
}

// Typed for real into the combo box's line edit, after an item was picked.
void MainWindowTest::typedPortName()
{
    QFETCH(QString, typed);
    QFETCH(int, index);
    WindowFixture f;
    f.window.AddItem(ControlId::ComboComPort, "COM3");
    f.window.AddItem(ControlId::ComboComPort, "COM10");
    // Picks COM3 first, so there is an earlier choice to forget: the rows that expect -1 would get
    // 0 if the last pick still counted.
    f.window.SelectItem(ControlId::ComboComPort, 0);
    QLineEdit *edit = PortCombo(f.window)->lineEdit();
    // For the row with an empty text nothing is typed after this, so it checks a box that was
    // emptied and then got Enter.
    edit->clear();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return); // Enter must not add the name to the list
    QCOMPARE(f.window.Text(ControlId::ComboComPort), typed);
    QCOMPARE(f.window.SelectedIndex(ControlId::ComboComPort), index);
    QCOMPARE(f.window.Items(ControlId::ComboComPort), QStringList({"COM3", "COM10"}));

    // Picking the item that was current before the edit brings its text back.
    f.window.SelectItem(ControlId::ComboComPort, 0);
    QCOMPARE(f.window.Text(ControlId::ComboComPort), "COM3");
    QCOMPARE(f.window.SelectedIndex(ControlId::ComboComPort), 0);
}

// When the port box raises its change event, and with what text: the real widgets, driven by keys.
// Each letter typed must not start an identification (typing COM10 probed COM1 at the fourth key).
void MainWindowTest::portBoxEvents_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finish");   // "enter", "focus-out", "down" (pick the next entry), "none"
    QTest::addColumn<QStringList>("seen"); // each event: "pick" or "detect", and the box's text then
    QTest::newRow("keystrokes alone raise nothing") << "COM10"
                                                    << "none" << QStringList{};
    QTest::newRow("Enter searches the whole typed name once, as Detect")
        << "COM10"
        << "enter" << QStringList{"detect COM10"};
    QTest::newRow("Enter on a name no item has still searches it")
        << "/dev/ttyACM0"
        << "enter" << QStringList{"detect /dev/ttyACM0"};
    QTest::newRow("leaving the box starts nothing, so the click that left it counts")
        << "COM10"
        << "focus-out" << QStringList{};
    // Nothing is typed in this row. COM3 is selected at the start, so one press of Down moves to
    // the second entry, COM10.
    QTest::newRow("a pick from the list acts at once") << ""
                                                       << "down" << QStringList{"pick COM10"};
}

void MainWindowTest::portBoxEvents()
{
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(QStringList, seen);
    WindowFixture f;
    f.window.show();
    f.window.activateWindow();
    // The keyboard focus goes to a widget only in an active window, and the rows for Enter and for
    // leaving the box depend on it.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.window.AddItem(ControlId::ComboComPort, "COM3");
    f.window.AddItem(ControlId::ComboComPort, "COM10");
    f.window.SelectItem(ControlId::ComboComPort, 0);
    QStringList events;
    // Connected only after the list is filled and COM3 is picked, so events from that preparation
    // are not recorded. Any event that is neither a change of the port box nor the Detect button
    // is noted as "other", which no row expects, so a stray event fails the row instead of passing
    // unseen.
    QObject::connect(&f.window, &MainWindow::ControlEvent, [&](ControlId id, bool isChange) {
        if (id == ControlId::ComboComPort && isChange)
            events.append("pick " + f.window.Text(ControlId::ComboComPort));
        else if (id == ControlId::ButtonDetect)
            events.append("detect " + f.window.Text(ControlId::ComboComPort));
        else
            events.append("other");
    });
    QComboBox *combo = PortCombo(f.window);
    combo->setFocus();
    QLineEdit *edit = combo->lineEdit();
    if (!typed.isEmpty()) {
        // Typing replaces the selected COM3; without this the letters would be added to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    // For "none" no branch applies, and the row sees what the keystrokes did by themselves.
    if (finish == "enter")
        QTest::keyClick(edit, Qt::Key_Return);
    else if (finish == "focus-out")
        f.window.Control(ControlId::FieldPassword)->setFocus();
    else if (finish == "down")
        QTest::keyClick(combo, Qt::Key_Down);
    // Lets events that were queued arrive before the comparison. The rows that expect an empty
    // list need this most, since they would otherwise pass before a late event came.
    QCoreApplication::processEvents();
    QCOMPARE(events, seen);
}

// Qt selects the first item added to an empty combo box and clears an editable one's text with
// its list; the scan and the port listing rely on neither happening.
void MainWindowTest::listChangesKeepTheTypedText()
{
    WindowFixture f;
    f.window.SetText(ControlId::ComboSsid, "MyNet");
    f.window.AddItem(ControlId::ComboSsid, "Other");
    QCOMPARE(f.window.Text(ControlId::ComboSsid), "MyNet");
    QCOMPARE(f.window.SelectedIndex(ControlId::ComboSsid), -1);
    // Only the letter case differs from the typed "MyNet", and the entry counts as selected at
    // once, at index 1 after "Other". The typed text is still "MyNet" after the list is cleared
    // below.
    f.window.AddItem(ControlId::ComboSsid, "mynet");
    QCOMPARE(f.window.SelectedIndex(ControlId::ComboSsid), 1);
    f.window.ClearItems(ControlId::ComboSsid);
    QCOMPARE(f.window.Text(ControlId::ComboSsid), "MyNet");
    QCOMPARE(f.window.SelectedIndex(ControlId::ComboSsid), -1);

    // The country box cannot be typed into, so here the selection itself is checked: the first
    // entry added to the emptied list must not become the current one.
    f.window.ClearItems(ControlId::ComboCountry);
    f.window.AddItem(ControlId::ComboCountry, "WW - Worldwide (default)");
    QCOMPARE(f.window.SelectedIndex(ControlId::ComboCountry), -1);
}

void MainWindowTest::logLinesReachThePane()
{
    WindowFixture f;
    f.window.show();
    LogLine(f.ctx.tool, "");
    // One call with two line ends gives two lines: the break at the end adds no empty third one,
    // and the tags stay as text. The empty text logged before it does make a line, which gives
    // three in all.
    LogLine(f.ctx.tool, "first\r\n<b>not markup</b>\r\n");
    QCOMPARE(LogLines(f.window), QStringList({"", "first", "<b>not markup</b>"}));

    for (int i = 0; i < 300; ++i)
        LogLine(f.ctx.tool, QString("line %1").arg(i));
    auto *log = static_cast<QPlainTextEdit *>(f.window.Control(ControlId::LogPane));
    // The 3 lines from above and the 300 from the loop.
    QCOMPARE(LogLines(f.window).size(), 303);
    QCOMPARE(LogLines(f.window).last(), "line 299");
    // There must be something to scroll; otherwise the next check would hold with both values at 0
    // and say nothing about the pane following its last line.
    QVERIFY(log->verticalScrollBar()->maximum() > 0);
    QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());

    f.ctx.reporter.ClearLog();
    LogLine(f.ctx.tool, "after");
    // The first line after clearing must take the empty document's own block, with no empty line
    // left in front of it.
    QCOMPARE(LogLines(f.window), QStringList({"after"}));
}

void MainWindowTest::showMessage_data()
{
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<int>("boxIcon");
    QTest::newRow("warning, OK") << MessageIcon::Warning << MessageButtons::Ok << int(QMessageBox::Ok)
                                 << MessageAnswer::Ok << int(QMessageBox::Warning);
    QTest::newRow("error shows the critical icon")
        << MessageIcon::Error << MessageButtons::Ok << int(QMessageBox::Ok) << MessageAnswer::Ok
        << int(QMessageBox::Critical);
    QTest::newRow("Yes is told apart from No")
        << MessageIcon::Information << MessageButtons::YesNo << int(QMessageBox::Yes) << MessageAnswer::Yes
        << int(QMessageBox::Information);
    QTest::newRow("No is told apart from Yes")
        << MessageIcon::Warning << MessageButtons::YesNo << int(QMessageBox::No) << MessageAnswer::No
        << int(QMessageBox::Warning);
}

void MainWindowTest::showMessage()
{
    QFETCH(MessageIcon, icon);
    QFETCH(MessageButtons, buttons);
    QFETCH(int, press);
    QFETCH(MessageAnswer, answer);
    QFETCH(int, boxIcon);
    WindowFixture f;
    f.window.show();
    QString seenTitle, seenText;
    // No icon of QMessageBox has the value -1, so a box that was not seen cannot match a row.
    int seenIcon = -1;
    QMessageBox::StandardButtons seenButtons;
    // Must come before ShowMessage, which waits for the answer. The callback notes what the box
    // shows and returns the button to press; the checks wait until the box is gone.
    AnswerNextMessageBox([&](QMessageBox &box) {
        seenTitle = box.windowTitle();
        seenText = box.text();
        seenIcon = box.icon();
        seenButtons = box.standardButtons();
        return QMessageBox::StandardButton(press);
    });
    QCOMPARE(f.window.ShowMessage("Pico W Wi-Fi Setup", "Go on?", icon, buttons), answer);
    QCOMPARE(seenTitle, "Pico W Wi-Fi Setup");
    QCOMPARE(seenText, "Go on?");
    QCOMPARE(seenIcon, boxIcon);
    // Both arms need the same type: Yes | No is already a set of flags, so the single button is
    // converted to one.
    QCOMPARE(seenButtons, buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                           : QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The pane was 440 pixels wide and did not wrap: sentences ended at its edge, and a long error
// message took some 50 clicks on the horizontal arrow to read.
void MainWindowTest::longLineReadableWithoutHorizontalScrolling()
{
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QString sentence =
        "The Pico stored the settings but could not join \"GardenNet-2024\": the network "
        "refused the password. Check the password and send again.";
    const QString path = "/dev/serial/by-id/usb-Raspberry_Pi_Pico_W_E6614C311B2C3D4E-if00-and-some-more";
    LogLine(f.ctx.tool, sentence);
    LogLine(f.ctx.tool, path); // one word wider than the pane
    auto *log = static_cast<QPlainTextEdit *>(f.window.Control(ControlId::LogPane));
    // Lets the pane finish its layout and its scroll bars before they are measured.
    QCoreApplication::processEvents();
    QCOMPARE(log->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!log->horizontalScrollBar()->isVisible());
    // The viewport is the part where text is drawn, without the frame and the scroll bar, so a
    // line that fits it can be read whole.
    const int room = log->viewport()->width();
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        QVERIFY2(layout->lineCount() > 1, qPrintable(block.text())); // both are wider than the pane
        // The path has no space to break at, so it fits only if the pane may also break inside a
        // word that is wider than itself.
        for (int i = 0; i < layout->lineCount(); ++i)
            QVERIFY2(layout->lineAt(i).naturalTextWidth() <= room, qPrintable(block.text()));
    }
    // The sentence breaks between words, never inside one.
    const QTextLayout *first = log->document()->begin().layout();
    // The line's start and length are offsets in its block. The sentence is the first block's
    // whole text, so they can be used on the sentence directly. The space at a break belongs to
    // the line before it, which is why that line must end with one.
    const QTextLine line = first->lineAt(0);
    const QString firstLine = sentence.mid(line.textStart(), line.textLength());
    QVERIFY2(firstLine.endsWith(' '), qPrintable(firstLine));
    // Wrapping is only a matter of display: the document still holds two lines, as copied text
    // would.
    QCOMPARE(LogLines(f.window), (QStringList{sentence, path}));
}

// Every control and the log stayed 480 pixels wide at the left of a larger window.
void MainWindowTest::largerWindowGivesItsRoomToTheLogAndTheFields()
{
    WindowFixture f;
    if (f.window.screen()->availableGeometry().height() < 900)
        QSKIP("a screen lower than the window: its smallest size is cut to the screen");
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.resize(800, 1000);
    QTRY_COMPARE(f.window.size(), QSize(800, 1000));
    auto at = [&](ControlId id) {
        QWidget *w = f.window.Control(id);
        return QRect(w->mapTo(&f.window, QPoint(0, 0)), w->size());
    };
    // The window is 800 - 480 = 320 wider and 1000 - 780 = 220 higher than the smallest size. The
    // log takes both: 440 + 320 = 760 and 228 + 220 = 448. The password field takes the width
    // alone, 250 + 320 = 570, and the controls at the right edge move by it, as ButtonDetect does
    // from 360 to 680.
    QCOMPARE(at(ControlId::LogPane), QRect(20, 532, 760, 448));
    QCOMPARE(at(ControlId::ProgressInstall), QRect(20, 506, 760, 16));
    QCOMPARE(at(ControlId::FieldPassword), QRect(140, 92, 570, 26));
    QCOMPARE(at(ControlId::CheckShowPassword), QRect(720, 93, 60, 24)); // beside it, at the right edge
    QCOMPARE(at(ControlId::ComboComPort), QRect(140, 18, 530, 26));
    QCOMPARE(at(ControlId::ButtonDetect), QRect(680, 17, 100, 28)); // keeps its width, at the right edge
    QCOMPARE(at(ControlId::LabelPassword), QRect(20, 95, 110, 22));
    QCOMPARE(at(ControlId::ButtonSend), QRect(140, 414, 210, 38));
    // Back to the smallest size: every control where the table puts it.
    f.window.resize(f.window.minimumSize());
    // Shrinking must undo the growth exactly; a layout that added each change to the last would
    // drift from the table here.
    QTRY_COMPARE(f.window.size(), QSize(480, 780));
    QCOMPARE(at(ControlId::LogPane), QRect(20, 532, 440, 228));
    QCOMPARE(at(ControlId::ButtonDetect), QRect(360, 17, 100, 28));
}

// The board's address was plain text: it had to be typed into a browser by hand.
void MainWindowTest::boardAddressInTheLogOpensTheBrowser()
{
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QString line = "The Pico joined \"HomeNet\" and has the address 192.168.1.50. Open "
                         "http://192.168.1.50 in a browser.";
    LogLine(f.ctx.tool, line);
    QCOMPARE(LogLines(f.window), QStringList{line}); // the text itself is unchanged

    UrlOpener opener;
    // Takes over http addresses for the whole application, so that no browser starts during the
    // test.
    QDesktopServices::setUrlHandler("http", &opener, "Open");
    auto *log = static_cast<QPlainTextEdit *>(f.window.Control(ControlId::LogPane));
    QTextCursor cursor(log->document());
    // Three characters into the address, so the click lands well inside the link and not on its
    // edge. cursorRect gives viewport coordinates, which is why the clicks below go to the
    // viewport and not to the pane.
    cursor.setPosition(int(line.indexOf("http://")) + 3);
    const QPoint onLink = log->cursorRect(cursor).center();
    cursor.setPosition(int(line.indexOf("browser")) + 2);
    const QPoint offLink = log->cursorRect(cursor).center();
    // The click beside the link comes first, while the list is still empty: it shows that a click
    // elsewhere in the same line opens nothing.
    QTest::mouseClick(log->viewport(), Qt::LeftButton, Qt::NoModifier, offLink);
    QVERIFY(opener.opened.isEmpty());
    QTest::mouseClick(log->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    // Taken away before the comparison, because a failed QCOMPARE returns at once and would skip
    // it.
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(opener.opened, QList<QUrl>{QUrl("http://192.168.1.50")}); // without the full stop after it
}

// Two Tab stops after SEND TO PICO showed no focus: the form's scroll area and the read-only log.
void MainWindowTest::everyTabStopShowsTheFocus()
{
    WindowFixture f;
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QWidget *send = f.window.Control(ControlId::ButtonSend);
    send->setFocus();
    QList<QWidget *> stops;
    // Presses Tab until the focus is back at SEND TO PICO. The bound keeps the test from hanging
    // if the focus gets caught somewhere and does not return.
    for (int i = 0; i < ControlCount; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (now == send)
            break;
        stops.append(now);
    }
    QVERIFY(!stops.isEmpty());
    for (QWidget *stop : stops) {
        bool isControl = false;
        // A stop may be a control or a widget inside one. Both tests are needed, since
        // isAncestorOf gives false for the widget itself. A scroll area around the form is
        // neither, and fails.
        for (int id = 1; id <= ControlCount; ++id)
            isControl = isControl || f.window.Control(ControlId(id)) == stop ||
                        f.window.Control(ControlId(id))->isAncestorOf(stop);
        QVERIFY2(isControl, stop->metaObject()->className());
    }
    // The log is a Tab stop; its text cursor shows the focus there.
    auto *log = static_cast<QPlainTextEdit *>(f.window.Control(ControlId::LogPane));
    QVERIFY(stops.contains(log));
    QVERIFY(log->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
}

// The texts are chosen against the form's limits: "short" has 5 characters where 8 are needed, and
// 28 times P is one more than the 27 a server name may have. In the address row the mask keeps its
// starting text and the gateway stays empty.
void MainWindowTest::refusedFieldGetsTheFocus_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("ipAddress");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<ControlId>("focused");
    QTest::newRow("no SSID") << ""
                             << "garden-2024"
                             << ""
                             << "" << ControlId::ComboSsid;
    QTest::newRow("a password too short") << "HomeNet"
                                          << "short"
                                          << ""
                                          << "" << ControlId::FieldPassword;
    QTest::newRow("an address without its server name") << "HomeNet"
                                                        << "garden-2024"
                                                        << "192.168.1.20"
                                                        << "" << ControlId::FieldIpAddress;
    QTest::newRow("a server name too long") << "HomeNet"
                                            << "garden-2024"
                                            << "" << QString(28, 'P') << ControlId::FieldServerName;
}

// A refused field was not marked: the message box named it, and the user had to find it.
void MainWindowTest::refusedFieldGetsTheFocus()
{
    QFETCH(QString, ssid);
    QFETCH(QString, password);
    QFETCH(QString, ipAddress);
    QFETCH(QString, serverName);
    QFETCH(ControlId, focused);
    WindowFixture f;
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Filled in for all rows, so that a missing port cannot be the reason for the refusal.
    f.window.SetText(ControlId::ComboComPort, "COM3");
    f.window.SetText(ControlId::ComboSsid, ssid);
    f.window.SetText(ControlId::FieldPassword, password);
    f.window.SetText(ControlId::FieldIpAddress, ipAddress);
    f.window.SetText(ControlId::FieldServerName, serverName);
    // The focus starts on a control that no row expects, so it has to be moved for the test to
    // pass.
    f.window.Control(ControlId::ButtonSend)->setFocus();
    QString refusal;
    AnswerNextMessageBox([&](QMessageBox &box) {
        refusal = box.text();
        return QMessageBox::Ok;
    });
    QCOMPARE(SendFormSettings(f.ctx), Outcome::Refused);
    QVERIFY(!refusal.isEmpty());
    // The window's focus child: the one that has the focus whenever the window is active.
    QWidget *control = f.window.Control(focused);
    QWidget *now = f.window.focusWidget();
    // The focus may sit in an inner part of the control, such as a combo box's line edit. The
    // refusal's words are not compared, only shown on failure to tell which rule applied.
    QVERIFY2(now == control || control->isAncestorOf(now), qPrintable(refusal));
}

// The form's scroll thumb was nearly the colour of its track.
void MainWindowTest::scrollBarHandleStandsOutFromItsTrack()
{
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QScrollBar *bar =
        static_cast<QPlainTextEdit *>(f.window.Control(ControlId::LogPane))->verticalScrollBar();
    LogLine(f.ctx.tool, "one line");
    QVERIFY(!bar->isVisible()); // nothing to scroll: no bar, not a bar that is all handle
    for (int i = 0; i < 200; ++i)
        LogLine(f.ctx.tool, QString("line %1").arg(i));
    QTRY_VERIFY(bar->isVisible());
    // Halfway down, so that the track shows on both sides of the handle and the picture holds both
    // colours.
    bar->setValue(bar->maximum() / 2);
    const QImage image = bar->grab().toImage();
    int darkest = 255, lightest = 0;
    // Looks down the middle column and keeps the darkest and lightest grey on a scale of 0 to 255.
    // A handle of 140 on a track of 240 just passes with a difference of 100; one of 150 on the
    // same track fails.
    const int x = image.width() / 2;
    for (int y = 0; y < image.height(); ++y) {
        const int grey = qGray(image.pixel(x, y));
        darkest = qMin(darkest, grey);
        lightest = qMax(lightest, grey);
    }
    QVERIFY2(lightest - darkest >= 100, qPrintable(QString("%1 to %2").arg(darkest).arg(lightest)));
}

// A 32-character SSID is wider than the box: its list entry is not cut, and tells the whole name.
void MainWindowTest::longestNetworkNameShowsWhole()
{
    WindowFixture f;
    const QString longest = "Apartment 12B Guest Network 5GHz";
    // A short name goes first, so the long one is at index 1 and the checks do not depend on what
    // a first entry gets.
    f.window.AddItem(ControlId::ComboSsid, "HomeNet");
    f.window.AddItem(ControlId::ComboSsid, longest);
    auto *combo = static_cast<QComboBox *>(f.window.Control(ControlId::ComboSsid));
    QCOMPARE(combo->itemData(1, Qt::ToolTipRole).toString(), longest);
    QAbstractItemView *list = combo->view();
    // Makes sure that the name really is wider than the box with the font in use; if it were not,
    // the width check after it would prove little.
    QVERIFY(list->sizeHintForColumn(0) > combo->width()); // the case that was cut
    QVERIFY(list->minimumWidth() >= list->sizeHintForColumn(0));
    QCOMPARE(list->textElideMode(), Qt::ElideNone);
}

// Makes the main function, with the application object the widgets need, and runs the slots above.
// The moc output is included after it because the classes with Q_OBJECT are defined in a source
// file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
