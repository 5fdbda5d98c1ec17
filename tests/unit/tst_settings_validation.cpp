/*
 * Tests the rules that Wi-Fi settings must pass before they go to the Pico, in QtTest tables where
 * one row is one case. The largest table turns a Form into a SettingsForm, runs ValidateSettings
 * on it and compares the text from SettingsProblemText, so it pins both the order of the rules and
 * their wording. A second table types such forms into a ToolFixture window, sends them and looks
 * where the focus went. The smaller tables cover address parsing, server names and the way
 * ReadSettingsForm takes the texts out of the window.
 */
#include "foundation/text_rules.h"
#include "support/tool_fixture.h"
#include "wifi/settings_form.h"
#include "wifi/settings_problem_text.h"
#include "wifi/settings_validation.h"
#include "window_logic/window_form.h"
#include "window_logic/window_handlers.h"

#include <QtTest>

namespace {

// A form that passes every rule; each row changes what it tests.
struct Form {
    // The defaults have to stay valid, since rows change one field and expect that field's
    // message: the password has 9 bytes, inside the 8 to 63 allowed, and the empty fields are the
    // optional ones.
    QString ssid = "Home";
    QString password = "secret-pw";
    QString serverName;
    QString ipAddress;
    QString mask;
    QString gateway;
    QString countryCode;
    QString comPort = "COM3";
};

// The values are passed by position and are all strings, so a changed member order in SettingsForm
// would still compile and put texts into the wrong fields. The order here has to follow that
// struct.
SettingsForm SettingsFormOf(const Form &f)
{
    return SettingsForm{f.ssid, f.password, f.serverName,  f.ipAddress,
                        f.mask, f.gateway,  f.countryCode, f.comPort};
}

// Fills in a server name as well, because addresses without one are refused with NameNeeded. With
// it, a row gets as far as the address rule it wants to test.
Form Addressed(const QString &ip, const QString &mask, const QString &gateway)
{
    Form f;
    f.serverName = "pico";
    f.ipAddress = ip;
    f.mask = mask;
    f.gateway = gateway;
    return f;
}

// The expected messages are written out in full rather than taken from the code under test, so a
// change of wording there fails here and has to be made in both places.
const char *const NoPort = "Choose the COM port of the Pico.";
const char *const NoSsid = "The SSID is required.";
const char *const LongSsid =
    "The SSID can be at most 32 bytes (a plain ASCII character takes one, an accented or "
    "other letter 2 to 4).";
// The second half of a sentence. A row puts the field and the place of the character in front of
// it, such as "The SSID contains the control character U+0000".
const char *const CannotStore =
    ", which the Pico cannot store (it keeps its settings as text that ends at a zero byte).";
// Written out as CHR$(n), the field would make the line longer than the console takes.
QString LongLine(const char *field)
{
    // The message opens with the field to shorten, "The SSID" or "The password", so a row also
    // checks which of the two was blamed for the long line.
    return QString(field) +
           " has too many characters that are typed to the Pico as CHR$(n) (double quotes, control "
           "characters, "
           "letters beyond plain ASCII): the OPTION WIFI line would be longer than the 254 characters the "
           "Pico's console takes. Use fewer of them.";
}
const char *const NoPassword = "The password is required.";
const char *const PasswordLength = "A WPA password has 8 to 63 bytes (a plain ASCII character takes one, an "
                                   "accented or other letter 2 to 4).";
const char *const BadName = "The server name can use letters, digits and hyphens only, start with a letter, "
                            "and be up to 27 characters (the Pico keeps 28 bytes for it).";
const char *const Together =
    "IP address, mask and gateway go together: fill in all three, or leave all three empty.";
const char *const NameNeeded =
    "A server name is needed when an IP address is given (the name comes before the "
    "address in the command).";
const char *const BadIp = "The IP address is not valid (four numbers 0 to 255).";
const char *const BadMask = "The mask is not valid (four numbers 0 to 255).";
const char *const BadGateway = "The gateway is not valid (four numbers 0 to 255).";
const char *const MaskShape = "The mask must be like 255.255.255.0 (ones followed by zeros).";
const char *const OtherNetwork = "The gateway is not in the same network as the IP address and mask.";
const char *const SameAddress = "The IP address and the gateway must be different.";
const char *const EdgeAddress = "That IP address is the network or broadcast address of the subnet.";

} // namespace

// QFETCH and addColumn carry values in a QVariant, which needs the type known to Qt's meta-type
// system. The macro specialises a global template, so it has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(ControlId)

class SettingsValidationTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs the slots by name: it calls the one ending in _data first to fill the table,
    // then the plain one once for each row. A renamed slot loses its rows.
    void validateSettings_data();
    void validateSettings();
    void refusalFocusesItsField_data();
    void refusalFocusesItsField();
    void parseDottedQuad_data();
    void parseDottedQuad();
    void canonicalAddress_data();
    void canonicalAddress();
    void isValidServerName_data();
    void isValidServerName();
    void isDefaultServerName_data();
    void isDefaultServerName();
    void readSettingsForm_data();
    void readSettingsForm();
};

void SettingsValidationTest::validateSettings_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("message");
    // An empty message stands for a form that passes, because SettingsProblemText gives an empty
    // text when there is no problem.
    auto row = [](const char *name, const Form &form, const QString &message) {
        QTest::newRow(name) << form << message;
    };
    // One form is carried from row to row, so a change stays in force until the next f = Form().
    // Moving or removing a row can alter the ones below it.
    Form f;
    row("SSID and password alone are enough", f, "");

    f = Form();
    // Port, SSID and password are all missing here, and one message comes back: the check stops at
    // the first problem, and the port is looked at first.
    f.comPort.clear();
    f.ssid.clear();
    f.password.clear();
    row("a missing port is reported before every other field", f, NoPort);

    f = Form();
    f.ssid.clear();
    row("missing SSID", f, NoSsid);
    f.ssid = QString(32, 'x');
    row("a 32-character SSID is not refused as too long", f, "");
    f.ssid = QString(33, 'x');
    row("a 33-character SSID is refused", f, LongSsid);
    // C, a, f and the hyphen take one byte each and the accented letter two, which makes 6; with
    // 26 x the SSID has 32 bytes in 31 characters, exactly at the limit.
    f.ssid = QString::fromUtf8("Caf\u00e9-") + QString(26, 'x');
    row("32 bytes of UTF-8 are not too long", f, "");
    // 16 letters of two bytes give 32 bytes, so the length rule passes. Each byte then goes out as
    // CHR$(n) with a three-digit n, 9 characters, joined by plus signs: 32 * 9 + 31 = 319, more
    // than the 254 of the whole line.
    f.ssid = QString(16, QChar(0xE9));
    row("32 bytes, all beyond ASCII: not too long, but 32 CHR$ make the line too long", f,
        LongLine("The SSID"));
    // The line would be too long here as well, but the byte rule is reported, so it is checked
    // before the line limit.
    f.ssid = QString(16, QChar(0xE9)) + "x";
    row("33 bytes of UTF-8 are too long, though 17 characters", f, LongSsid);
    f.ssid = QString::fromUtf8("\u6771\u4EAC\u30BF\u30EF\u30FC\u306E\u7121\u7DDA\u30CD\u30C3\u30C8");
    row("33 bytes of CJK (11 characters of 3 bytes) are too long", f, LongSsid);

    // Every character but U+0000 goes to the board as its bytes, CHR$(n) where the console would drop
    // or act on it.
    const QString sendable[] = {
        QString::fromUtf8("Caf\u00e9-5"),     "My\"Net", "Net\rOPTION AUTORUN OFF",         "a,b",
        QString::fromUtf8("Home \U0001F600"), " Home ",  QString::fromLatin1("Del\x7fNet"), "\tHome"};
    // Each text is tried as an SSID and inside a password. The pw- and -pw around it add 6 bytes,
    // which lifts even the 3 bytes of "a,b" over the minimum of 8. Rows are named by the bytes in
    // hex because some texts hold control characters.
    for (const QString &ssid : sendable) {
        f = Form();
        f.ssid = ssid;
        QTest::newRow(qPrintable("SSID sent as its bytes: " + ssid.toUtf8().toHex(' '))) << f << QString();
        f = Form();
        f.password = "pw-" + ssid + "-pw";
        QTest::newRow(qPrintable("password sent as its bytes: " + ssid.toUtf8().toHex(' ')))
            << f << QString();
    }
    f = Form();
    f.serverName = "pi\"co";
    row("a double quote in the server name is refused by the name rule", f, BadName);
    f.serverName = QString::fromUtf8("p\u00e9co");
    row("an accented letter in the server name is refused by the name rule", f, BadName);
    f = Form();
    // The zero is added as a QChar because a zero inside a plain string literal would end the text
    // there, and the row would test just "Net".
    f.ssid = QString("Net") + QChar(0) + "x";
    row("U+0000 in the SSID, which the firmware's C string would end at", f,
        QString("The SSID contains the control character U+0000") + CannotStore);
    f = Form();
    // The character outside the BMP takes two UTF-16 units but is counted as one: it is the 1st, p
    // the 2nd, w the 3rd and U+0000 the 4th. Counting units would give 5.
    f.password = QString::fromUtf8("\U0001F600pw") + QChar(0) + "secret";
    row("U+0000 in the password is told by its place, a character outside the BMP counted once", f,
        QString("The password's 4th character is the control character U+0000") + CannotStore);

    f = Form();
    // CHR$(34) is 8 characters long, so 63 of them with 62 plus signs need 566, though the
    // password itself is within its 63 bytes.
    f.password = QString(63, '"');
    row("a password of 63 quotes is 63 bytes, but its CHR$(34)s pass the line limit", f,
        LongLine("The password"));
    f = Form();
    f.ssid = QString(32, '"');
    row("an SSID of 32 quotes passes the line limit", f, LongLine("The SSID"));
    // OPTION WIFI "Home5", CHR$(34)+...+CHR$(34)+"pp...p": 254 characters, as many as the console takes.
    f = Form();
    // The 254 add up like this: 12 for the command word and space, 7 for the quoted SSID, 2 for
    // comma and space, 188 for 21 CHR$(34) with 20 plus signs, then one more plus sign and 44 for
    // the quoted 42 letters.
    f.ssid = "Home5";
    f.password = QString(21, '"') + QString(42, 'p');
    row("a line of 254 characters is within the limit", f, "");
    f.ssid = "Home56";
    row("a line of 255 characters is one past it: the longer expression is named", f,
        LongLine("The password"));
    // Ten letters of two bytes become 20 CHR$ of 9 characters, 199 with the plus signs. The
    // password comes to 80 + 1 + 56 = 137 although it has more characters, so the written-out
    // length decides which field is named.
    f.ssid = QString(10, QChar(0xE9));
    f.password = QString(9, '"') + QString(54, 'p');
    row("twenty CHR$ in the SSID against nine in the password: the SSID is named", f, LongLine("The SSID"));
    f = Addressed("192.168.1.10", "255.255.255.0", "192.168.1.1");
    f.ipAddress = "192.168.1.256";
    f.password = QString(63, '"');
    row("the address rules come before the line limit", f, BadIp);

    f = Form();
    f.password.clear();
    row("missing password", f, NoPassword);
    f.password = QString(7, 'p');
    row("7-character password", f, PasswordLength);
    f.password = QString(8, 'p');
    row("8-character password", f, "");
    f.password = QString(63, 'p');
    row("63-character password", f, "");
    f.password = QString(64, 'p');
    row("64-character password", f, PasswordLength);
    f.password = " passwd ";
    row("spaces at the ends of the password count", f, "");
    // The password limits count UTF-8 bytes too: 4 letters of two bytes reach the minimum of 8,
    // and in the next row 31 * 2 + 2 = 64 is one over the maximum.
    f.password = QString(4, QChar(0xFC));
    row("8 bytes of UTF-8 in 4 characters are enough", f, "");
    f.password = QString(31, QChar(0xFC)) + "pp";
    row("64 bytes of UTF-8 in 33 characters are too many", f, PasswordLength);

    f = Form();
    f.serverName = "a";
    row("one-letter server name", f, "");
    f.serverName = "my-pico-";
    row("server name ending in a hyphen", f, "");
    f.serverName = "1pico";
    row("server name starting with a digit", f, BadName);
    f.serverName = "-pico";
    row("server name starting with a hyphen", f, BadName);
    f.serverName = "my_pico";
    row("server name with an underscore", f, BadName);
    f.serverName = QString(27, 'n');
    row("27-character server name, the longest the firmware stores whole", f, "");
    // The firmware takes up to 31 characters, but a name of 28 or more runs into the stored address.
    f.serverName = QString(28, 'n');
    row("28-character server name would overwrite the stored IP address", f, BadName);
    f.serverName = QString(31, 'n');
    row("31-character server name the firmware accepts but stores badly", f, BadName);
    f = Form();
    // The server name is empty in this row, so a country on its own must not trigger the rule that
    // asks for a name. Only addresses do that.
    f.countryCode = "GB";
    row("a country without a name: the name's place left empty keeps the Pico's own", f, "");
    f.serverName = "pico";
    row("a country after the name is the firmware's four-item form", f, "");

    row("all three addresses with a name", Addressed("192.168.1.10", "255.255.255.0", "192.168.1.1"), "");
    f = Addressed("192.168.1.10", "255.255.255.0", "192.168.1.1");
    // Validation passes no judgement on the country. The simulated board answers ZZ with "Invalid
    // WiFi country code", so such a code is found out by the board and not by the form.
    f.countryCode = "ZZ";
    row("any country is accepted with the addresses", f, "");
    // Addressed() sets a name, so these three rows fail for the missing addresses alone and not
    // for NameNeeded.
    row("IP address alone", Addressed("192.168.1.10", "", ""), Together);
    row("gateway alone", Addressed("", "", "192.168.1.1"), Together);
    row("mask alone, as the form starts with it", Addressed("", "255.255.255.0", ""), Together);
    f = Addressed("192.168.1.10", "255.255.255.0", "192.168.1.1");
    f.serverName.clear();
    row("addresses without a server name", f, NameNeeded);
    row("an IP address with a bad part", Addressed("192.168.1.256", "255.255.255.0", "192.168.1.1"), BadIp);
    row("a mask with three parts", Addressed("192.168.1.10", "255.255.255", "192.168.1.1"), BadMask);
    row("a gateway with a sign", Addressed("192.168.1.10", "255.255.255.0", "+192.168.1.1"), BadGateway);
    row("mask of all ones", Addressed("192.168.1.10", "255.255.255.255", "192.168.1.1"), MaskShape);
    row("mask of all zeros", Addressed("192.168.1.10", "0.0.0.0", "192.168.1.1"), MaskShape);
    row("mask with a hole", Addressed("192.168.1.10", "255.0.255.0", "192.168.1.1"), MaskShape);
    row("mask with one leading one bit", Addressed("10.0.0.10", "128.0.0.0", "10.0.0.1"), "");
    row("gateway in another network", Addressed("192.168.1.10", "255.255.255.0", "192.168.2.1"),
        OtherNetwork);
    row("gateway equal to the IP address", Addressed("192.168.1.10", "255.255.255.0", "192.168.1.10"),
        SameAddress);
    row("IP address is the network address", Addressed("192.168.1.0", "255.255.255.0", "192.168.1.1"),
        EdgeAddress);
    row("IP address is the broadcast address", Addressed("192.168.1.255", "255.255.255.0", "192.168.1.1"),
        EdgeAddress);
    row("the top address bit does not make a negative value",
        Addressed("200.1.1.255", "255.255.255.0", "200.1.1.1"), EdgeAddress);
    // One host bit is left, so .0 is the network and .1 the broadcast address, and no IP address
    // could pass with this mask.
    row("mask .254 leaves no usable address", Addressed("192.168.1.1", "255.255.255.254", "192.168.1.0"),
        EdgeAddress);
    row("gateway may be the network address", Addressed("192.168.1.10", "255.255.255.0", "192.168.1.0"), "");
    // The row shows that the text is accepted. That 010 means 10 and not octal 8 is checked by the
    // parseDottedQuad rows, since either value would pass here.
    row("leading zeros are read as decimal", Addressed("192.168.001.010", "255.255.255.000", "192.168.1.1"),
        "");
}

void SettingsValidationTest::validateSettings()
{
    QFETCH(Form, form);
    QFETCH(QString, message);
    QCOMPARE(SettingsProblemText(ValidateSettings(SettingsFormOf(form))), message);
}

void SettingsValidationTest::refusalFocusesItsField_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<ControlId>("focused");
    Form f;
    f.comPort.clear();
    // SSID and port are both missing, so the row also shows that the focus goes to the first
    // problem reported, the port.
    f.ssid.clear();
    QTest::newRow("no port: the port box") << f << ControlId::ComboComPort;
    f = Form();
    f.ssid = QString(33, 'x');
    QTest::newRow("a long SSID") << f << ControlId::ComboSsid;
    f = Form();
    f.password = QString(63, '"');
    QTest::newRow("a password whose line is too long") << f << ControlId::FieldPassword;
    f = Form();
    f.ssid = QString(32, '"');
    QTest::newRow("an SSID whose line is too long") << f << ControlId::ComboSsid;
    f = Form();
    f.serverName = "p\u00e9co";
    QTest::newRow("a server name with an accent") << f << ControlId::FieldServerName;
    f = Addressed("192.168.1.10", "255.255.255.0", "192.168.1.1");
    // The addresses are all valid, and the focus still has to go to the empty name, the field the
    // user must fill in.
    f.serverName.clear();
    QTest::newRow("addresses without a name: the name") << f << ControlId::FieldServerName;
    QTest::newRow("a mask with a hole")
        << Addressed("192.168.1.10", "255.0.255.0", "192.168.1.1") << ControlId::FieldMask;
    QTest::newRow("a gateway in another network")
        << Addressed("192.168.1.10", "255.255.255.0", "192.168.2.1") << ControlId::FieldGateway;
    QTest::newRow("the broadcast address")
        << Addressed("192.168.1.255", "255.255.255.0", "192.168.1.1") << ControlId::FieldIpAddress;
}

void SettingsValidationTest::refusalFocusesItsField()
{
    QFETCH(Form, form);
    QFETCH(ControlId, focused);
    ToolFixture f;
    f.window.SetText(ControlId::ComboComPort, form.comPort);
    f.window.SetText(ControlId::ComboSsid, form.ssid);
    f.window.SetText(ControlId::FieldPassword, form.password);
    f.window.SetText(ControlId::FieldServerName, form.serverName);
    f.window.SetText(ControlId::FieldIpAddress, form.ipAddress);
    f.window.SetText(ControlId::FieldMask, form.mask);
    f.window.SetText(ControlId::FieldGateway, form.gateway);
    // The country is chosen by its code through the context, whereas the other fields are set as
    // plain text in the window.
    SelectCountry(f.ctx, form.countryCode);
    // The focus starts on a control that no row expects, so the last comparison can hold only if
    // the refused send moved it.
    f.window.SetFocus(ControlId::ButtonSend);
    QCOMPARE(SendFormSettings(f.ctx), Outcome::Refused);
    QCOMPARE(f.window.Focus(), focused);
}

void SettingsValidationTest::parseDottedQuad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("first number is the top byte") << "192.168.1.10" << qint64(0xC0A8010A);
    QTest::newRow("leading zeros are decimal, not octal") << "192.168.001.010" << qint64(0xC0A8010A);
    QTest::newRow("all zeros") << "0.0.0.0" << qint64(0);
    QTest::newRow("the greatest address stays positive") << "255.255.255.255" << qint64(0xFFFFFFFF);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("two dots") << "1.2.3" << qint64(-1);
    QTest::newRow("four dots") << "1.2.3.4.5" << qint64(-1);
    QTest::newRow("an empty part") << "1..3.4" << qint64(-1);
    QTest::newRow("an empty last part") << "1.2.3." << qint64(-1);
    QTest::newRow("256") << "1.2.3.256" << qint64(-1);
    // Its value is 255 and would be in range, so it is the number of digits, at most three in a
    // part, that refuses it.
    QTest::newRow("four digits with a leading zero") << "1.2.3.0255" << qint64(-1);
    QTest::newRow("a space inside") << "1.2. 3.4" << qint64(-1);
    QTest::newRow("a plus sign") << "1.2.+3.4" << qint64(-1);
    QTest::newRow("a minus sign") << "1.2.-3.4" << qint64(-1);
    QTest::newRow("a hexadecimal part") << "1.2.3.a" << qint64(-1);
    // U+0664 is a decimal digit to Unicode, so a general digit test would let it through. Only 0
    // to 9 count.
    QTest::newRow("a non-ASCII digit") << QString::fromUtf8("1.2.3.\u0664") << qint64(-1);
}

void SettingsValidationTest::parseDottedQuad()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(ParseDottedQuad(text), value);
}

void SettingsValidationTest::isValidServerName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    // An empty name is not valid by itself, yet a form with an empty name passes validateSettings.
    // ValidateSettings therefore has to treat a name left out apart from this check.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters, digits and doubled hyphens") << "Pico--2" << true;
    QTest::newRow("a dot") << "pico.local" << false;
    QTest::newRow("a space") << "my pico" << false;
    QTest::newRow("a non-ASCII letter") << QString::fromUtf8("\u00c4pico") << false;
}

void SettingsValidationTest::isValidServerName()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(IsValidServerName(name), valid);
}

void SettingsValidationTest::canonicalAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical");
    // The zeros matter because other readers take them as octal: the simulated board's lwIP turns
    // 020 into 16. The canonical text has the same value for both.
    QTest::newRow("leading zeros a browser would read as octal") << "192.168.001.010"
                                                                 << "192.168.1.10";
    QTest::newRow("a part of zeros keeps one zero") << "010.000.00.0"
                                                    << "10.0.0.0";
    QTest::newRow("an address without zeros stays") << "255.255.255.0"
                                                    << "255.255.255.0";
    QTest::newRow("text that is no address is not touched") << "1.2.3"
                                                            << "1.2.3";
}

void SettingsValidationTest::canonicalAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, canonical);
    QCOMPARE(CanonicalAddress(text), canonical);
}

void SettingsValidationTest::isDefaultServerName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDefault");
    QTest::newRow("PICO and 12 upper-case hex digits") << "PICO0123456789AB" << true;
    QTest::newRow("lower-case hex letters") << "PICO0123456789ab" << false;
    QTest::newRow("lower-case pico") << "pico0123456789AB" << false;
    // Together with the row for 12 digits, this fixes the accepted length at 11 or 12; 10 and 13
    // are refused below. The hex letters have to be upper case in both.
    QTest::newRow("PICO and 11 hex digits, as the firmware in use names itself") << "PICOE6614104032" << true;
    QTest::newRow("10 digits") << "PICO0123456789" << false;
    QTest::newRow("13 digits") << "PICO0123456789ABC" << false;
    QTest::newRow("a letter beyond F") << "PICO0123456789AG" << false;
    QTest::newRow("a name the user chose") << "kitchen-timer" << false;
}

void SettingsValidationTest::isDefaultServerName()
{
    QFETCH(QString, name);
    QFETCH(bool, isDefault);
    QCOMPARE(IsDefaultServerName(name), isDefault);
}

void SettingsValidationTest::readSettingsForm_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("comPort");
    QTest::newRow("None (not sent) gives no code") << 0 << "COM3"
                                                   << ""
                                                   << "COM3";
    // The port is typed in lower case and read back as COM3, so reading also turns it into upper
    // case. The country comes from the index of the selected item, 19 for GB.
    QTest::newRow("an item gives its two letters") << 19 << "com3"
                                                   << "GB"
                                                   << "COM3";
    QTest::newRow("no item selected gives no code") << -1 << "  COM12  "
                                                    << ""
                                                    << "COM12";
}

void SettingsValidationTest::readSettingsForm()
{
    QFETCH(int, country);
    QFETCH(QString, port);
    QFETCH(QString, code);
    QFETCH(QString, comPort);
    // Each text gets spaces at one or both ends, to show which fields are trimmed on reading.
    ToolFixture f;
    f.window.SetText(ControlId::ComboComPort, port);
    f.window.SetText(ControlId::ComboSsid, "  My Net  ");
    f.window.SetText(ControlId::FieldPassword, " pass word ");
    f.window.SetText(ControlId::FieldServerName, " pico ");
    f.window.SetText(ControlId::FieldIpAddress, "\t10.0.0.2 ");
    f.window.SetText(ControlId::FieldMask, " 255.0.0.0");
    f.window.SetText(ControlId::FieldGateway, "10.0.0.1 ");
    f.window.SelectItem(ControlId::ComboCountry, country);

    const SettingsForm form = ReadSettingsForm(f.ctx);
    QCOMPARE(form.ssid, QString("My Net"));
    // The password is the one text left as typed, since spaces at its ends count as characters and
    // removing them would change the key.
    QCOMPARE(form.password, QString(" pass word "));
    QCOMPARE(form.serverName, QString("pico"));
    QCOMPARE(form.ipAddress, QString("\t10.0.0.2")); // only spaces are trimmed, never tabs
    QCOMPARE(form.mask, QString("255.0.0.0"));
    QCOMPARE(form.gateway, QString("10.0.0.1"));
    QCOMPARE(form.countryCode, code);
    QCOMPARE(form.comPort, comPort);
}

// The tests run without a GUI application object. The moc include below is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(SettingsValidationTest)
#include "tst_settings_validation.moc"
