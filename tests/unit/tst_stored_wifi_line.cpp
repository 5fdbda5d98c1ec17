// Whether the board's OPTION WIFI line shows the settings just sent. The board keeps a country when
// none is sent and clears it with WW or XX; it lists a country last, and only while one is set.
#include "firmware/wifi_option.h"
#include "foundation/shown_name.h"
#include "support/tool_fixture.h"
#include "wifi/settings_form.h"
#include "wifi/stored_settings_reader.h"
#include "wifi/stored_wifi_line.h"
#include "window_logic/window_form.h"

#include <QtTest>

// The first table checks the comparison of a board's line with a sent form; the second follows an
// SSID from the reply into the window and back out through ReadSettingsForm.
class StoredWifiLineTest : public QObject {
    Q_OBJECT

private slots:
    void holdsSentSettings_data();
    void holdsSentSettings();
    void storedSsidWithControls_data();
    void storedSsidWithControls();
};

void StoredWifiLineTest::holdsSentSettings_data()
{
    // line is what the board shows afterwards; the next three columns are what was sent, with an
    // empty text for an item left out.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("ipAddress");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("holds");

    // Eleven stars, one for each character of the password garden-2024 that the test sends. The
    // name is one the board gave itself, so it must not count as a difference when no name was
    // sent.
    const QString plain = "OPTION WIFI HomeNet, ***********, PICOE6614104032";
    const QString named = "OPTION WIFI HomeNet, ***********, timer1";
    const QString addressed =
        "OPTION WIFI HomeNet, ***********, timer1, 192.168.4.50, 255.255.255.0, 192.168.4.1";
    QTest::newRow("no country sent, none shown") << plain << ""
                                                 << ""
                                                 << "" << true;
    // The extra DE is no mismatch, because an empty country in the form asks for no change.
    QTest::newRow("no country sent, the board keeps an earlier one") << plain + ", DE"
                                                                     << ""
                                                                     << ""
                                                                     << "" << true;
    // Seven items, with the kept country after the gateway: it must neither upset the comparison
    // of the addresses nor count as a difference.
    QTest::newRow("no country sent, addresses and a kept country") << addressed + ", DE"
                                                                   << "timer1"
                                                                   << "192.168.4.50"
                                                                   << "" << true;
    // With no addresses in the line, the fourth item is the country and not an IP address.
    QTest::newRow("the four-item form: the country after the name") << named + ", DE"
                                                                    << "timer1"
                                                                    << ""
                                                                    << "DE" << true;
    // The name and password agree, so the missing country alone has to turn the result to false.
    QTest::newRow("a country sent that the line lacks") << named << "timer1"
                                                        << ""
                                                        << "DE" << false;
    QTest::newRow("a country sent, another one shown") << named + ", FR"
                                                       << "timer1"
                                                       << ""
                                                       << "DE" << false;
    QTest::newRow("the country after the addresses") << addressed + ", GB"
                                                     << "timer1"
                                                     << "192.168.4.50"
                                                     << "GB" << true;
    // WW is not looked for in the line: a line without a country is the proof that it worked. The
    // row with DE still shown is the opposite case and must fail.
    QTest::newRow("WW clears the country") << named << "timer1"
                                           << ""
                                           << "WW" << true;
    QTest::newRow("XX clears the country") << named << "timer1"
                                           << ""
                                           << "XX" << true;
    QTest::newRow("WW sent, but a country is still shown") << named + ", DE"
                                                           << "timer1"
                                                           << ""
                                                           << "WW" << false;
}

void StoredWifiLineTest::holdsSentSettings()
{
    QFETCH(QString, line);
    QFETCH(QString, serverName);
    QFETCH(QString, ipAddress);
    QFETCH(QString, country);
    QFETCH(bool, holds);
    SettingsForm form;
    form.ssid = "HomeNet";
    form.password = "garden-2024";
    form.serverName = serverName;
    // The mask and gateway are set only together with an address and repeat those in the addressed
    // line. Without an address they keep the values a new SettingsForm has.
    if (!ipAddress.isEmpty()) {
        form.ipAddress = ipAddress;
        form.mask = "255.255.255.0";
        form.gateway = "192.168.4.1";
    }
    form.countryCode = country;
    // The line is passed bare, with no line break and no banner, so FindWifiLine must also accept
    // a line that ends with the text.
    QCOMPARE(HoldsSentSettings(FindWifiLine(line), form), holds);
}

// An SSID in OPTION LIST with control characters (one character per byte, as the console hands it
// over): the form shows each as its code, and reads back the name itself.
void StoredWifiLineTest::storedSsidWithControls_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name"); // what the form reads back
    // The code is shown as a backslash, an x and two upper-case hex digits: the byte 0x0E becomes
    // the four characters \x0E.
    QTest::newRow("SO") << "Shift\x0eOut"
                        << "Shift\\x0EOut"
                        << "Shift\x0eOut";
    QTest::newRow("BEL") << "Bell\x07Net"
                         << "Bell\\x07Net"
                         << "Bell\x07Net";
    QTest::newRow("ENQ") << "Enq\x05Net"
                         << "Enq\\x05Net"
                         << "Enq\x05Net";
    // DEL is 0x7F, above the printable ASCII characters, so a test for codes below the space alone
    // would miss it.
    QTest::newRow("DEL") << "Del\x7fNet"
                         << "Del\\x7FNet"
                         << "Del\x7fNet";
    // The bytes C2 9B decode to the single character U+009B, shown as \x9B. The literal is split
    // because the 2 that follows is a hex digit and would otherwise be read as part of the escape.
    QTest::newRow("CSI (U+009B) as its UTF-8 bytes: decoded, the C1 character shown as its code")
        << QString::fromLatin1("Csi\xc2\x9b"
                               "2J")
        << "Csi\\x9B2J" << QString::fromUtf8("Csi\u009b2J");
    // 0x9D alone is not valid UTF-8, so it is kept as U+DC9D, which is 0xDC00 plus the byte. Valid
    // UTF-8 never decodes to such a lone surrogate, so the raw byte stays distinct from a real
    // U+009D although both would be shown as \x9D.
    QTest::newRow("OSC (U+009D), one byte, not UTF-8: the byte itself kept")
        << QString::fromLatin1("Osc\x9d"
                               "0;x")
        << "Osc\\x9D0;x" << QStringLiteral("Osc") + QChar(0xDC9D) + QStringLiteral("0;x");
    QTest::newRow("a lone ESC") << "Esc\x1bNet"
                                << "Esc\\x1BNet"
                                << "Esc\x1bNet";
    // C3 A9 becomes the one character é. It is printable, so it is shown as itself and not as a
    // code.
    QTest::newRow("accents as UTF-8: decoded")
        << QString::fromLatin1("Caf\xc3\xa9-5") << QString::fromUtf8("Café-5") << QString::fromUtf8("Café-5");
    QTest::newRow("a plain name stays as it is") << "Home Net"
                                                 << "Home Net"
                                                 << "Home Net";
}

void StoredWifiLineTest::storedSsidWithControls()
{
    QFETCH(QString, ssid);
    QFETCH(QString, shown);
    QFETCH(QString, name);
    const QString optionList = "OPTION LIST\r\nWebMite MMBasic RP2040 Edition V6.03.00RC25\r\nOPTION WIFI " +
                               ssid + ", ********, timer1\r\n> ";
    // FindWifiLine hands over the SSID exactly as it came, neither decoded nor escaped, and a
    // control character inside it must not end the line. Decoding and escaping show only in the
    // form.
    QCOMPARE(FindWifiLine(optionList).ssid, ssid);

    ToolFixture f;
    FillFormFromStored(f.ctx, ReadStoredSettings(f.ctx.tool, "COM3", FindWifiLine(optionList)));
    QCOMPARE(f.window.Text(ControlId::ComboSsid), shown);
    // The box holds the escaped text, yet reading the form must give the real name. Otherwise
    // sending the filled form again would store a name with a literal backslash and digits in it.
    QCOMPARE(ReadSettingsForm(f.ctx).ssid, name);
}

QTEST_GUILESS_MAIN(StoredWifiLineTest)
#include "tst_stored_wifi_line.moc"
