// The board's reply to the command line that carries the password, as the log gets it: an echo that
// is the line shows masked, any other echo is not shown, and the board's own lines stay.
#include "link/secret_echo.h"
#include "support/password_runs.h"

#include <QtTest>

namespace {

// Shares no three characters in a row with the SSID, the server name or the board's words below.
const QString Password = "Xq7#Lm2$Vz";
const QString Command = "OPTION WIFI \"HomeNet\", \"Xq7#Lm2$Vz\", \"kitchen\"";
// The password starts at index 24 and is 10 characters long. The constants are initialised in the
// order they stand in, so Secret has to follow Password and Command.
const SecretCommand Secret{Command, Command.indexOf(Password), Password.size()};
// Eight stars for a password of ten characters, so the masked line does not give its length away.
const QString Masked = "OPTION WIFI \"HomeNet\", \"********\", \"kitchen\"";

} // namespace

class SecretEchoTest : public QObject {
    Q_OBJECT

private slots:
    void maskSecretEcho_data();
    void maskSecretEcho();
    void aLongPasswordKeepsTheErrorLine();
};

void SecretEchoTest::maskSecretEcho_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("shown");
    // Stands in for a whole stretch of text that cannot be matched to the command. Line ends
    // around it are kept, as the rows below show.
    const QString hidden = "  (the Pico's echo of this command was hidden: it did not match what was typed)";
    QTest::newRow("the echo as typed is masked") << Command + "\r\n" << Masked + "\r\n";
    // The line break inside the password is dropped from the result, while the one that ends the
    // line stays.
    QTest::newRow("an echo wrapped with CR LF inside the password is masked whole")
        << "OPTION WIFI \"HomeNet\", \"Xq7#\r\nLm2$Vz\", \"kitchen\"\r\n> " << Masked + "\r\n> ";
    QTest::newRow("an echo wrapped with a lone CR, twice, is masked whole")
        << "OPTION WI\rFI \"HomeNet\", \"Xq7#Lm2\r$Vz\", \"kitchen\"\r\n"
        << Masked + "\r\n";
    QTest::newRow("the prompt before the echo on its line stays") << "> " + Command + "\r\n"
                                                                  << "> " + Masked + "\r\n";
    QTest::newRow("an echo with 'option' in lower case is hidden")
        << "option WIFI \"HomeNet\", \"Xq7#Lm2$Vz\", \"kitchen\"\r\n> " << hidden + "\r\n> ";
    // With the letter gone the password starts at index 23. Stars laid over the ten characters
    // from index 24 would leave its X readable, so the stretch is hidden instead.
    QTest::newRow("an echo that dropped a letter before the password is hidden")
        << "OPTION WIFI \"HomeNt\", \"Xq7#Lm2$Vz\", \"kitchen\"\r\n"
        << hidden + "\r\n";
    // Here the extra comma moves the password to index 25, and stars from index 24 to 33 would
    // leave its last letter readable.
    QTest::newRow("an echo that doubled a letter before the password is hidden")
        << "OPTION WIFI \"HomeNet\",, \"Xq7#Lm2$Vz\", \"kitchen\"\r\n"
        << hidden + "\r\n";
    QTest::newRow("an echo that dropped a letter of the password is hidden")
        << "OPTION WIFI \"HomeNet\", \"Xq7#L2$Vz\", \"kitchen\"\r\n"
        << hidden + "\r\n";
    QTest::newRow("an echo that doubled a letter of the password is hidden")
        << "OPTION WIFI \"HomeNet\", \"Xq7#Lmm2$Vz\", \"kitchen\"\r\n"
        << hidden + "\r\n";
    QTest::newRow("an echo with a doubled space is hidden")
        << "OPTION  WIFI \"HomeNet\", \"Xq7#Lm2$Vz\", \"kitchen\"\r\n"
        << hidden + "\r\n";
    QTest::newRow("an echo with a BEL inside WIFI is hidden")
        << "OPTION WI\aFI \"HomeNet\", \"Xq7#Lm2$Vz\", \"kitchen\"\r\n"
        << hidden + "\r\n";
    QTest::newRow("an echo with a backspace left in WIFI is hidden")
        << "OPTION W\bWIFI \"HomeNet\", \"Xq7#Lm2$Vz\", \"kitchen\"\r\n"
        << hidden + "\r\n";
    QTest::newRow("an echo that starts mid-line after other text is hidden, the text with it")
        << "0 OPTION WIFI \"HomeNet\", \"Xq7#Lm2$Vz\", \"kitche\r\n> " << hidden + "\r\n> ";
    QTest::newRow("text before an exact echo on its line is hidden, the echo masked")
        << "junk" + Command + "\r\n"
        << hidden + "\r\n" + Masked + "\r\n";
    // The echo broke off, so no point shows where it ends and the boot line is taken as its
    // continuation. The text of both lines is replaced by one notice; their two line ends remain.
    QTest::newRow("an echo cut short inside the password is hidden, the boot lines with it")
        << "OPTION WIFI \"HomeNet\", \"Xq7#L\r\nWebMite MMBasic RP2040\r\n"
        << hidden + "\r\n\r\n";
    QTest::newRow("the echo twice is masked twice") << Command + Command + "\r\n" << Masked + Masked + "\r\n";
    // The whole command is found at the end of the line and masked. The fragment before it holds
    // part of the password and becomes a notice on a line of its own.
    QTest::newRow("an echo cut short, then again whole: the first hidden, the second masked")
        << "OPTION WIFI \"HomeNet\", \"Xq7#L" + Command + "\r\n"
        << hidden + "\r\n" + Masked + "\r\n";
    QTest::newRow("the echo, then a stray quote after it on its line")
        << Command + "\"\r\n> " << Masked + "\r\n" + hidden + "\r\n> ";
    QTest::newRow("the board's error line after a hidden echo stays")
        << "OPTION WIFI \"HomeNet\", \"Xq7#Lm2$Vz\"\r\nError : Invalid address\r\n> "
        << hidden + "\r\nError : Invalid address\r\n> ";
    // A line starting with "Error" stays in the row before last, but this one repeats the first
    // five characters of the password.
    QTest::newRow("an 'Error' line that holds a run of the password is hidden")
        << Command + "\r\nError : Xq7#L\r\n> " << Masked + "\r\n" + hidden + "\r\n> ";
    QTest::newRow("a line after the echo that may be a garbled copy of it is hidden")
        << Command + "\r\nOPTION WIFI HomeNet, Xq7#Lm2$Vz\r\n"
        << Masked + "\r\n" + hidden + "\r\n";
    QTest::newRow("blank lines and the prompt stay as they came") << "\r\n  \r\n> "
                                                                  << "\r\n  \r\n> ";
}

void SecretEchoTest::maskSecretEcho()
{
    QFETCH(QString, reply);
    QFETCH(QString, shown);
    const QString masked = MaskSecretEcho(Secret, reply);
    QCOMPARE(masked, shown);
    // A second check that does not depend on the expected text: it would also catch a row whose
    // own expectation leaks part of the password.
    QCOMPARE(RunsOfThePassword(masked, Password), QStringList());
    // The log masks the tool's own copy of the line again: nothing is left for it to change.
    QCOMPARE(MaskSecret(Secret, masked), masked);
}

// A password longer than the eight stars: masking the masked reply again must neither change it nor
// take the board's error line with it.
void SecretEchoTest::aLongPasswordKeepsTheErrorLine()
{
    const QString password = "Vq8!Zr4&Pw6*Tk";
    const QString command = "OPTION WIFI \"HomeNet\", \"" + password + "\"";
    const SecretCommand secret{command, command.indexOf(password), password.size()};
    const QString masked = MaskSecretEcho(secret, command + "\r\nError : Invalid address\r\n> ");
    QCOMPARE(masked, "OPTION WIFI \"HomeNet\", \"********\"\r\nError : Invalid address\r\n> ");
    // The password has 14 characters and starts at index 24. In the masked text the stars end at
    // 31, so masking 14 characters again by position would run over the quote and the line end
    // into "Err".
    QCOMPARE(MaskSecret(secret, masked), masked);
}

QTEST_GUILESS_MAIN(SecretEchoTest)
#include "tst_secret_echo.moc"
