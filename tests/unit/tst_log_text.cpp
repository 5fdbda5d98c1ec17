/*
 * Checks the text that reaches the log and what the window's controls and progress bar show.
 * LogLine and SetBusy run against a ToolFixture, whose window records the lines, the scrolls and
 * the enabled state for the assertions; masking, quoting and progress are compared by their return
 * values. For masking, the test first builds the command and notes where the password lies in it,
 * because the same word elsewhere in the text has to stay readable.
 */
#include "foundation/log_text.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "install/install_progress.h"
#include "support/recording_window.h"
#include "support/tool_fixture.h"
#include "window_logic/window_form.h"

#include <QtTest>

class LogTextTest : public QObject {
    Q_OBJECT

private slots:
    void logLineSplitsAndDrops_data();
    void logLineSplitsAndDrops();
    void logLineScrollsToTheEnd();
    void maskSecret_data();
    void maskSecret();
    void quoteTextEscapesNothing();
    void setBusy_data();
    void setBusy();
    void showProgress_data();
    void showProgress();
};

void LogTextTest::logLineSplitsAndDrops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("an empty text is a spacer line") << "" << QStringList{""};
    // Carriage returns go before the text is tested for being empty, so this row ends up the same
    // as the empty text and gives one spacer line.
    QTest::newRow("only carriage returns is still one empty line") << "\r\r" << QStringList{""};
    // This text is not empty, so it is split at its line feeds; the pieces are all empty and are
    // dropped, which leaves no line at all.
    QTest::newRow("only line feeds appends nothing") << "\n\n" << QStringList{};
    QTest::newRow("line feeds with carriage returns appends nothing") << "\r\n\r\n" << QStringList{};
    QTest::newRow("a reply with an empty line keeps only the three lines")
        << "one\r\n\r\ntwo\r\nthree\r\n"
        << QStringList{"one", "two", "three"};
    QTest::newRow("carriage returns inside a line are removed") << "a\rb" << QStringList{"ab"};
    QTest::newRow("spaces are kept") << "  reply:  x " << QStringList{"  reply:  x "};
}

void LogTextTest::logLineSplitsAndDrops()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    ToolFixture f;
    LogLine(f.ctx.tool, text);
    QCOMPARE(f.window.Log(), lines);
}

// The window scrolls after every line it appends, so the last line is in view whatever text it
// came from; a text that appends nothing leaves the view where it is.
void LogTextTest::logLineScrollsToTheEnd()
{
    ToolFixture f;
    LogLine(f.ctx.tool, "\n");
    LogLine(f.ctx.tool, "x");
    // The lone line feed appended nothing and so did not scroll; only "x" did. The two lines that
    // follow bring the count from 1 to 3.
    QCOMPARE(f.window.ScrollCount(), 1);
    LogLine(f.ctx.tool, "one\r\ntwo\r\n");
    QCOMPARE(f.window.ScrollCount(), 3);
    f.ctx.tool.reporter.ClearLog();
    QVERIFY(f.window.Log().isEmpty());
}

void LogTextTest::maskSecret_data()
{
    // The command that carries the secret: OPTION WIFI "<ssid>", "<password>"[, "<name>"].
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    // An empty password must switch masking off: an empty string is found at every position of a
    // text.
    QTest::newRow("no secret in hand leaves the text") << "Home"
                                                       << ""
                                                       << ""
                                                       << "abc"
                                                       << "abc";
    QTest::newRow("the command line as logged") << "Home"
                                                << "pa55word"
                                                << ""
                                                << "> OPTION WIFI \"Home\", \"pa55word\""
                                                << "> OPTION WIFI \"Home\", \"********\"";
    // The password is also the end of the SSID. Replacing the word wherever it occurs would turn
    // the name into Garden********, which both spoils the log and gives away that the two share
    // their ending.
    QTest::newRow("an SSID that holds the password is shown as it is, in the line and in OPTION LIST")
        << "GardenNet-2024"
        << "Net-2024"
        << ""
        << "OPTION WIFI \"GardenNet-2024\", \"Net-2024\"\nOPTION WIFI GardenNet-2024, ********, PICO1"
        << "OPTION WIFI \"GardenNet-2024\", \"********\"\nOPTION WIFI GardenNet-2024, ********, PICO1";
    // Here the password begins the server name, so the third item has to be left alone although it
    // lies in the same command.
    QTest::newRow("a server name that holds the password is shown as it is")
        << "Home"
        << "kitchen1"
        << "kitchen1a"
        << "OPTION WIFI \"Home\", \"kitchen1\", \"kitchen1a\""
        << "OPTION WIFI \"Home\", \"********\", \"kitchen1a\"";
    // The password is an ordinary word in this message. Outside the command it is not masked,
    // since stars there would make the advice unreadable and hint at the secret.
    QTest::newRow("the tool's own words keep the word that is the password")
        << "Home"
        << "password"
        << ""
        << "the network refused the password. Check the password and send again."
        << "the network refused the password. Check the password and send again.";
    // The console broke the line inside the password, so a plain search for pa55word would miss it
    // and log it in two halves. The match has to skip the break, and the CR LF after the closing
    // quote stays.
    QTest::newRow("an echo wrapped with CR LF inside the password")
        << "Home"
        << "pa55word"
        << ""
        << "OPTION WIFI \"Home\", \"pa5\r\n5word\"\r\n> "
        << "OPTION WIFI \"Home\", \"********\"\r\n> ";
    // The carriage return in "WI\rFI" is gone from the result too: a command that is recognised in
    // spite of its breaks is written back without them.
    QTest::newRow("an echo wrapped with a lone CR inside the password, and before it")
        << "Home"
        << "pa55word"
        << ""
        << "OPTION WI\rFI \"Home\", \"pa55wor\rd\"\r\n"
        << "OPTION WIFI \"Home\", \"********\"\r\n";
    QTest::newRow("the line and its echo, both")
        << "Home"
        << "pa55word"
        << ""
        << "OPTION WIFI \"Home\", \"pa55word\" OPTION WIFI \"Home\", \"pa55word\""
        << "OPTION WIFI \"Home\", \"********\" OPTION WIFI \"Home\", \"********\"";
}

void LogTextTest::maskSecret()
{
    QFETCH(QString, ssid);
    QFETCH(QString, password);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QString line = "OPTION WIFI \"" + ssid + "\", \"";
    // Taken before the password is appended, so it is the password's offset. For the SSID Home the
    // text up to here has 21 characters, and the secret is the 8 from offset 21 on. Searching for
    // the password afterwards could find it inside the SSID.
    const qsizetype at = line.size();
    line += password + "\"";
    if (!name.isEmpty())
        line += ", \"" + name + "\"";
    QCOMPARE(MaskSecret(SecretCommand{line, at, password.size()}, text), masked);
}

void LogTextTest::quoteTextEscapesNothing()
{
    QCOMPARE(QuoteText("My Net"), QString("\"My Net\""));
    // The inner quote is neither doubled nor replaced, so the result has three quote marks and
    // cannot be split back reliably.
    QCOMPARE(QuoteText("a\"b"), QString("\"a\"b\""));
    QCOMPARE(QuoteText(""), QString("\"\""));
}

void LogTextTest::setBusy_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<BoardKind>("boardKind");
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<bool>("buttonsEnabled");
    QTest::addColumn<bool>("installEnabled");
    // The rows together give the rule for the install button: the tool is idle, Wi-Fi is
    // configured and the board is not one that has files. The other buttons depend on idleness
    // alone.
    QTest::newRow("busy disables everything") << true << BoardKind::New << true << false << false;
    QTest::newRow("idle new board with wifi") << false << BoardKind::New << true << true << true;
    QTest::newRow("idle board with files keeps install off")
        << false << BoardKind::HasFiles << true << true << false;
    QTest::newRow("idle without wifi keeps install off") << false << BoardKind::New << false << true << false;
    QTest::newRow("unrecognised board counts as new")
        << false << BoardKind::Unrecognised << true << true << true;
    QTest::newRow("nothing classified yet") << false << BoardKind::None << true << true << true;
    QTest::newRow("an unfinished install can be finished")
        << false << BoardKind::UnfinishedInstall << true << true << true;
}

void LogTextTest::setBusy()
{
    QFETCH(bool, busy);
    QFETCH(BoardKind, boardKind);
    QFETCH(bool, wifi);
    QFETCH(bool, buttonsEnabled);
    QFETCH(bool, installEnabled);
    ToolFixture f;
    // The board kind and the Wi-Fi flag are set first, because SetBusy works out the install
    // button from them when it is called.
    f.ctx.state.boardKind = boardKind;
    f.ctx.state.wifiConfigured = wifi;
    SetBusy(f.ctx, busy);
    for (ControlId id :
         {ControlId::ButtonSend, ControlId::ButtonDetect, ControlId::ButtonScan, ControlId::ComboComPort})
        QCOMPARE(f.window.IsEnabled(id), buttonsEnabled);
    QCOMPARE(f.window.IsEnabled(ControlId::ButtonInstall), installEnabled);
    // The form itself is never disabled.
    for (ControlId id : {ControlId::FieldPassword, ControlId::ComboSsid, ControlId::ComboCountry,
                         ControlId::CheckTcpPorts, ControlId::LogPane})
        QVERIFY(f.window.IsEnabled(id));
}

void LogTextTest::showProgress_data()
{
    QTest::addColumn<int>("stepsDone");
    QTest::addColumn<qint64>("bytesSent");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing done yet") << 0 << qint64(0) << qint64(1000) << 0;
    // The restarts before the first transfer take a minute and more: the bar moves through them.
    QTest::newRow("connected") << 1 << qint64(0) << qint64(1000) << 20;
    QTest::newRow("old program cleared") << 2 << qint64(0) << qint64(1000) << 100;
    // Between 100 and 950 the bar follows the bytes: 100 + 850 * sent / total. One byte of 3000
    // adds 0.28, which is cut to 0. Half of 1000 adds 425 and gives 525.
    QTest::newRow("bytes fill the middle, truncated toward zero") << 2 << qint64(1) << qint64(3000) << 100;
    QTest::newRow("half the bytes sent") << 3 << qint64(500) << qint64(1000) << 525;
    QTest::newRow("every byte sent") << 3 << qint64(1000) << qint64(1000) << 950;
    // Without the limit, 1128 of 1000 bytes would give 1058, past the end of a bar that runs to
    // 1000.
    QTest::newRow("bytes past the total count as all") << 3 << qint64(1128) << qint64(1000) << 950;
    // A total of 0 must not be divided by; the bytes are then left out and the steps alone give
    // 100.
    QTest::newRow("no pack read: the steps still count") << 2 << qint64(500) << qint64(0) << 100;
    QTest::newRow("files sent") << 4 << qint64(1000) << qint64(1000) << 950;
    // After the transfer the bytes no longer move the bar, and the last two steps bring it from
    // 950 to 980 and to 1000.
    QTest::newRow("files checked") << 5 << qint64(1000) << qint64(1000) << 980;
    QTest::newRow("timer started") << 6 << qint64(1000) << qint64(1000) << 1000;
}

void LogTextTest::showProgress()
{
    QFETCH(int, stepsDone);
    QFETCH(qint64, bytesSent);
    QFETCH(qint64, total);
    QFETCH(int, expected);
    QCOMPARE(InstallPermille(stepsDone, bytesSent, total), expected);
}

QTEST_GUILESS_MAIN(LogTextTest)
#include "tst_log_text.moc"
