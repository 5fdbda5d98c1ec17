// The Wi-Fi password against the board's echo of the command that carries it, as line editors print
// it: after the character that fills a screen row (80 columns, prompt "> ") the firmware writes
// " \b" so that the terminal wraps, other boards a CR LF or a lone CR; the echo may come in any pieces.
#include "foundation/tool_context.h"
#include "support/password_runs.h"
#include "support/tool_fixture.h"
#include "wifi/settings_sender.h"
#include "window_logic/window_handlers.h"

#include <QtTest>
#include <utility>

namespace {

const QByteArray Prompt = "\r\n> \x1b[?7h"; // the line editor turns auto-wrap on as it starts a line

// A line editor's echo of a typed line: each character, and the wrap after the 78th, 158th and
// 238th (the prompt "> " takes the first two columns of the first row).
QByteArray LineEditorEcho(const QByteArray &typed, const QByteArray &wrap)
{
    QByteArray echo;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        echo += typed.at(i);
        if ((i + 1 + 2) % 80 == 0)
            echo += wrap;
    }
    return echo;
}

// A password of `length` characters that repeats no four of them, so that any four in a row found
// in the log came from it.
QString PasswordOf(int length)
{
    const QString letters = "AbcdEfghIjklMnopQrstUvwxYz0123456789aBCDeFGHiJKLmNOPqRSTuVWXyZ#%";
    return letters.left(length);
}

QString FirstPasswordPiece(const QString &text, const QString &password)
{
    for (qsizetype i = 0; i + 4 <= password.size(); ++i) {
        if (text.contains(password.mid(i, 4)))
            return password.mid(i, 4);
    }
    return QString();
}

const QString HiddenEcho = "  (the Pico's echo of this command was hidden: it did not match what was typed)";

} // namespace

class PasswordEchoTest : public QObject {
    Q_OBJECT

private slots:
    void noPartOfThePasswordReachesTheLog_data();
    void noPartOfThePasswordReachesTheLog();
    void noRunOfThePasswordWhateverTheEcho_data();
    void noRunOfThePasswordWhateverTheEcho();
    void aLongPasswordKeepsTheBoardsErrorLine();
};

void PasswordEchoTest::noPartOfThePasswordReachesTheLog_data()
{
    QTest::addColumn<int>("ssidLength"); // the SSID puts the password where the row ends
    QTest::addColumn<int>("passwordLength");
    QTest::addColumn<int>("pieceSize");       // bytes a read; 0: the echo in one read
    QTest::addColumn<QByteArray>("garbling"); // "lose" or "change" one password character in the echo
    QTest::addColumn<QByteArray>("wrap");
    const std::pair<const char *, QByteArray> wraps[] = {
        {"firmware's \" \\b\"", " \b"}, {"CR LF", "\r\n"}, {"lone CR", "\r"}};
    for (const auto &[wrapName, wrap] : wraps) {
        const auto row = [&](const char *name) {
            return &QTest::newRow(qPrintable(QString(name) + " (" + wrapName + ")"));
        };
        // OPTION WIFI "<ssid>", "<password>": the password starts after 17 + ssidLength characters.
        *row("the first row ends inside the password (character 78)") << 7 << 63 << 0 << QByteArray() << wrap;
        *row("the first row ends inside the password, every byte its own read")
            << 7 << 63 << 1 << QByteArray() << wrap;
        *row("the first row ends inside the password, reads of five bytes")
            << 7 << 63 << 5 << QByteArray() << wrap;
        *row("the row ends after the password's first character") << 60 << 63 << 1 << QByteArray() << wrap;
        *row("the row ends before the password's last character") << 54 << 8 << 1 << QByteArray() << wrap;
        *row("the second row ends inside the password (character 158)")
            << 113 << 63 << 1 << QByteArray() << wrap;
        *row("the third row ends inside the password (character 238)")
            << 183 << 40 << 3 << QByteArray() << wrap;
        *row("an echo that lost a password character") << 7 << 63 << 0 << QByteArray("lose") << wrap;
        *row("an echo with a password character changed on the way")
            << 7 << 63 << 2 << QByteArray("change") << wrap;
    }
}

void PasswordEchoTest::noPartOfThePasswordReachesTheLog()
{
    QFETCH(int, ssidLength);
    QFETCH(int, passwordLength);
    QFETCH(int, pieceSize);
    QFETCH(QByteArray, garbling);
    QFETCH(QByteArray, wrap);
    const QString ssid(ssidLength, QLatin1Char('n'));
    const QString password = PasswordOf(passwordLength);
    const QString command = "OPTION WIFI \"" + ssid + "\", \"" + password + "\"";
    const QString masked = "OPTION WIFI \"" + ssid + "\", \"********\"";

    QByteArray typed = command.toLatin1();
    const qsizetype inPassword = typed.indexOf(password.toLatin1()) + passwordLength / 2;
    if (garbling == "lose")
        typed.remove(inPassword, 1);
    else if (garbling == "change")
        typed[inPassword] = '?';
    const QByteArray echo = LineEditorEcho(typed, wrap) + "\r\n";
    QVERIFY(LineEditorEcho(typed, wrap) != typed); // the echo wraps

    ScriptedToolFixture b;
    b.board.Answer("\r", Prompt);
    const QByteArray sent = command.toLatin1() + "\r";
    const qsizetype step = pieceSize > 0 ? pieceSize : echo.size();
    for (qsizetype at = 0; at < echo.size(); at += step)
        b.board.Answer(sent, echo.mid(at, step), 10 + at);
    b.ctx.console.log.HoldSecret(SecretCommand{command, command.indexOf(password), password.size()});
    QVERIFY(b.ctx.console.port.Open("COM5", 0));
    QVERIFY(SendOptionCommand(b.ctx.console, command).sent);
    QCOMPARE(b.board.Written().count(sent), 1);
    if (pieceSize == 1)
        QVERIFY(b.board.ReadSizes().count(1) >= echo.size()); // ' ' and '\b' came in reads of their own

    const QString log = b.window.Log().join('\n');
    QVERIFY2(FirstPasswordPiece(log, password).isEmpty(), qPrintable(log));
    // The echo of the line typed is not repeated under it, however its rows were cut; an echo that
    // lost or changed a character is not the line typed: it is not shown either.
    QStringList expected{"> " + masked};
    if (!garbling.isEmpty())
        expected << HiddenEcho;
    expected << "Waiting for the Pico to restart ...";
    QCOMPARE(b.window.Log().mid(0, expected.size()), expected);
}

// Whatever the board echoes for the line that carries the password, no three of its characters in a
// row reach the log; the SSID and the server name (which share no three characters with it) stay.
void PasswordEchoTest::noRunOfThePasswordWhateverTheEcho_data()
{
    QTest::addColumn<QByteArray>("echo"); // the board's echo of the typed line, before the wraps
    QTest::addColumn<QByteArray>("wrap");
    QTest::addColumn<bool>("hidden"); // the echo differs from the line: not shown
    const QByteArray line = "OPTION WIFI \"HomeNet\", \"" + PasswordOf(63).toLatin1() + "\", \"kitchen\"";
    const qsizetype at = line.indexOf("Abcd");
    QByteArray droppedBefore = line, doubledBefore = line, droppedInside = line, doubledInside = line;
    droppedBefore.remove(at - 3, 1);
    doubledBefore.insert(at - 3, ',');
    droppedInside.remove(at + 30, 1);
    doubledInside.insert(at + 30, line.at(at + 30));
    const std::pair<const char *, QByteArray> wraps[] = {
        {"firmware's \" \\b\"", " \b"}, {"CR LF", "\r\n"}, {"lone CR", "\r"}};
    for (const auto &[wrapName, wrap] : wraps) {
        const auto row = [&](const char *name) {
            return &QTest::newRow(qPrintable(QString(name) + " (" + wrapName + ")"));
        };
        *row("the echo as typed") << line << wrap << false;
        *row("the echo twice") << line + line << wrap << false;
        *row("'option' in lower case") << QByteArray(line).replace("OPTION", "option") << wrap << true;
        *row("a letter dropped before the password") << droppedBefore << wrap << true;
        *row("a letter doubled before the password") << doubledBefore << wrap << true;
        *row("a letter dropped inside the password") << droppedInside << wrap << true;
        *row("a letter doubled inside the password") << doubledInside << wrap << true;
        *row("a doubled space") << QByteArray(line).replace("OPTION ", "OPTION  ") << wrap << true;
        *row("a BEL inside WIFI") << QByteArray(line).replace("WIFI", "WI\aFI") << wrap << true;
        *row("an ENQ inside WIFI") << QByteArray(line).replace("WIFI", "WIF\x05I") << wrap << true;
        *row("text before the echo on its line") << "12" + line << wrap << true;
        *row("cut short inside the password") << line.left(at + 20) << wrap << true;
        *row("cut short inside the password, then whole") << line.left(at + 20) + line << wrap << true;
    }
}

void PasswordEchoTest::noRunOfThePasswordWhateverTheEcho()
{
    QFETCH(QByteArray, echo);
    QFETCH(QByteArray, wrap);
    QFETCH(bool, hidden);
    const QString password = PasswordOf(63);
    const QString command = "OPTION WIFI \"HomeNet\", \"" + password + "\", \"kitchen\"";
    const QString masked = "OPTION WIFI \"HomeNet\", \"********\", \"kitchen\"";

    ScriptedToolFixture b;
    b.board.Answer("\r", Prompt);
    const QByteArray sent = command.toLatin1() + "\r";
    b.board.Answer(sent, LineEditorEcho(echo, wrap) + "\r\n", 10);
    b.ctx.console.log.HoldSecret(SecretCommand{command, command.indexOf(password), password.size()});
    QVERIFY(b.ctx.console.port.Open("COM5", 0));
    QVERIFY(SendOptionCommand(b.ctx.console, command).sent);

    const QStringList log = b.window.Log();
    const QString all = log.join('\n');
    QCOMPARE(RunsOfThePassword(all, password), QStringList());
    QCOMPARE(log.value(0), "> " + masked);
    QCOMPARE(log.contains(HiddenEcho), hidden);
    // What is shown of an echo shows masked: the echo as typed is not repeated at all, what the board
    // printed beyond it is.
    QVERIFY2(hidden || log.value(1).startsWith(masked) ||
                 log.value(1) == "Waiting for the Pico to restart ...",
             qPrintable(all));
}

// A password longer than the eight stars, refused by the board: its error line stays in the log, and
// the refusal quotes it.
void PasswordEchoTest::aLongPasswordKeepsTheBoardsErrorLine()
{
    const QString password = PasswordOf(14);
    const QString command = "OPTION WIFI \"HomeNet\", \"" + password + "\", \"kitchen\"";
    const QString masked = "OPTION WIFI \"HomeNet\", \"********\", \"kitchen\"";
    ScriptedToolFixture b;
    b.board.Answer("\r", Prompt);
    b.board.Answer(command.toLatin1() + "\r",
                   command.toLatin1() + "\r\nError : Invalid address\r\n\x1b[?25h\x1b[97;40m" + Prompt, 10);
    b.ctx.console.log.HoldSecret(SecretCommand{command, command.indexOf(password), password.size()});
    QVERIFY(b.ctx.console.port.Open("COM5", 0));
    QVERIFY(!SendOptionCommand(b.ctx.console, command).back);

    QCOMPARE(b.window.Log(), (QStringList{
                                 "> " + masked,
                                 "Error : Invalid address",
                                 "The Pico refused the command (Error : Invalid address), so nothing was "
                                 "confirmed. Check the settings and try again.",
                             }));
}

QTEST_GUILESS_MAIN(PasswordEchoTest)
#include "tst_password_echo.moc"
