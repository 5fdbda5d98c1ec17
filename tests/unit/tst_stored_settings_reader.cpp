/*
 * Runs board replies through the path that fills the settings form and compares the outcome with
 * tables. FindWifiLine takes the settings line out of the reply text, ReadStoredSettings turns it
 * into a StoredSettings, and FillFormFromStored writes that to a recording window, the log and the
 * wifiConfigured flag. Each row gets its own fixture, filled first with an earlier board's values,
 * so a field the fill forgets shows up as a difference. A second, smaller table calls
 * SelectCountry directly, without a reply.
 */
#include "firmware/wifi_option.h"
#include "foundation/tool_context.h"
#include "support/tool_fixture.h"
#include "wifi/stored_settings_reader.h"
#include "window_logic/window_form.h"

#include <QtTest>

namespace {

// Ends in a line break, so what a row appends starts a new line. Without it every appended OPTION
// WIFI would sit inside the banner line and no longer count.
const QString Banner = "PicoMite MMBasic RP2040W Edition V6.00.01\r\n";
// The log is compared word for word, so the port named here and in FilledIn has to be the one the
// test passes to ReadStoredSettings.
const QString NoSettings =
    "The Pico on COM3 has no Wi-Fi settings stored yet. Fill in the Wi-Fi boxes and press "
    "SEND TO PICO; INSTALL TIMER stays greyed out until the Wi-Fi is set up.";
const QString FilledIn = "Settings already stored on COM3 have been filled in. The Pico does not show the "
                         "password: type it again.";

// What the form showed before the reply was read: values from an earlier board.
void FillEarlierForm(RecordingWindow &window)
{
    window.SetText(ControlId::ComboSsid, "Earlier");
    window.AddItem(ControlId::ComboSsid, "Scanned");
    window.SetText(ControlId::FieldPassword, "typed-pw");
    window.SetText(ControlId::FieldServerName, "earlier-name");
    window.SetText(ControlId::FieldIpAddress, "10.0.0.5");
    window.SetText(ControlId::FieldMask, "255.0.0.0");
    window.SetText(ControlId::FieldGateway, "10.0.0.1");
    // Set explicitly, so the later check that the box is still clear does not rest on the
    // fixture's starting state.
    window.SetChecked(ControlId::CheckTcpPorts, false);
    // Starts away from the None entry: a row that expects None then shows that the selection was
    // really moved.
    window.SelectItem(ControlId::ComboCountry, 3); // "AT - Austria"
}

} // namespace

// Qt Test pairs a test slot with its table by name: the slot with the suffix _data runs first,
// then the test once per row. Renaming one without the other leaves the test without its rows.
class StoredSettingsReaderTest : public QObject {
    Q_OBJECT

private slots:
    void readStoredSettings_data();
    void readStoredSettings();
    void selectCountry_data();
    void selectCountry();
};

void StoredSettingsReaderTest::readStoredSettings_data()
{
    // QFETCH looks columns up by name and checks the type, so both must agree with the
    // declarations in readStoredSettings.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("configured");
    // ssid | server name | ip | mask | gateway | country item
    QTest::addColumn<QStringList>("form");

    // A board without settings leaves none of the earlier board's values in the form.
    const QString none = "None (not sent)";
    // Emptied does not mean blank throughout: the mask goes back to its default and the country to
    // the None entry.
    const QStringList emptied{"", "", "", "255.255.255.0", "", none};
    QTest::newRow("no settings line empties the earlier form")
        << Banner + "OPTION COLOURCODE ON\r\n> " << false << emptied;
    // Without a comma there is no password item, so the line counts as absent: the form is emptied
    // and the board is reported as not set up.
    QTest::newRow("OPTION WIFI without a comma is not the settings line") << Banner + "OPTION WIFI Home\r\n"
                                                                          << false << emptied;
    // The prompt before the keyword is enough to reject the line. Only blanks may stand in front
    // of it, as the row with spaces around the line shows.
    QTest::newRow("OPTION WIFI inside another line is not the settings line")
        << Banner + "> OPTION WIFI Home, ****\r\n"
        << false << emptied;

    // The shortest line that counts: an SSID and the stars. The items it lacks come out as empty
    // fields, the default mask and no country.
    QTest::newRow("two fields") << Banner + "OPTION WIFI Home, ****\r\n"
                                << true << QStringList{"Home", "", "", "255.255.255.0", "", none};
    QTest::newRow("lower-case option wifi with spaces around the line")
        << Banner + "   option wifi Home, ****  \r\n"
        << true << QStringList{"Home", "", "", "255.255.255.0", "", none};
    // There is no carriage return anywhere in this reply, and the prompt follows on a line of its
    // own, so splitting must not depend on CR LF.
    QTest::newRow("a line feed alone ends a line") << "OPTION LIST\nOPTION WIFI Home, ****\n>" << true
                                                   << QStringList{"Home", "", "", "255.255.255.0", "", none};
    // Quotes are treated differently by item: the SSID keeps them, while the server name "kitchen"
    // loses them.
    QTest::newRow("the SSID as printed: its quotes are part of it, its inner spaces kept")
        << Banner + "OPTION WIFI \"My Home Net\", \"****\", \"kitchen\"\r\n"
        << true << QStringList{"\"My Home Net\"", "kitchen", "", "255.255.255.0", "", none};
    // Spaces inside the server name are dropped, so "kit chen" becomes "kitchen"; the SSID in the
    // row above keeps its own.
    QTest::newRow("three fields with a space inside the server name")
        << Banner + "OPTION WIFI Home, ****, kit chen\r\n"
        << true << QStringList{"Home", "kitchen", "", "255.255.255.0", "", none};
    // PICO and 12 upper-case hex digits. The next row has 11, and both lengths must be taken for a
    // name the board gave itself, which leaves the field empty.
    QTest::newRow("the board's default server name is not copied")
        << Banner + "OPTION WIFI Home, ****, PICO0123456789AB\r\n"
        << true << QStringList{"Home", "", "", "255.255.255.0", "", none};
    QTest::newRow("the firmware's own name of PICO and 11 hex digits is not copied")
        << Banner + "OPTION WIFI a, *, PICOE6614104032\r\n"
        << true << QStringList{"a", "", "", "255.255.255.0", "", none};
    // The lower-case "ab" is the only difference from the default name two rows up, so the match
    // on hex digits has to be case-sensitive.
    QTest::newRow("a default-like name with lower-case hex is copied")
        << Banner + "OPTION WIFI Home, ****, PICO0123456789ab\r\n"
        << true << QStringList{"Home", "PICO0123456789ab", "", "255.255.255.0", "", none};
    // The reader turns "gb" into "GB" before the lookup, because SelectCountry itself compares
    // with case.
    QTest::newRow("four fields: the fourth is the country, in any case")
        << Banner + "OPTION WIFI Home, ****, kitchen, gb\r\n"
        << true << QStringList{"Home", "kitchen", "", "255.255.255.0", "", "GB - United Kingdom"};
    QTest::newRow("five fields fill only SSID and name")
        << Banner + "OPTION WIFI Home, ****, kitchen, 192.168.1.9, 255.255.0.0\r\n"
        << true << QStringList{"Home", "kitchen", "", "255.255.255.0", "", none};
    // The mask differs from the default on purpose, which shows that it was read from the line and
    // not filled in.
    QTest::newRow("six fields fill the addresses")
        << Banner + "OPTION WIFI Home, ****, kitchen, 192.168.1.9, 255.255.0.0, 192.168.1.1\r\n"
        << true << QStringList{"Home", "kitchen", "192.168.1.9", "255.255.0.0", "192.168.1.1", none};
    QTest::newRow("an empty mask field becomes the default mask")
        << Banner + "OPTION WIFI Home, ****, kitchen, 192.168.1.9, , 192.168.1.1\r\n"
        << true << QStringList{"Home", "kitchen", "192.168.1.9", "255.255.255.0", "192.168.1.1", none};
    QTest::newRow("seven fields with a lower-case country")
        << Banner + "OPTION WIFI \"Home\", \"****\", \"kitchen\", \"192.168.1.9\", \"255.255.255.0\", "
                    "\"192.168.1.1\", \"us\"\r\n"
        << true << QStringList{"\"Home\"",      "kitchen",     "192.168.1.9",
                               "255.255.255.0", "192.168.1.1", "US - United States"};
    // An unknown country costs only the country; the name and the addresses of the same line are
    // still filled in.
    QTest::newRow("seven fields with an unknown country")
        << Banner + "OPTION WIFI Home, ****, kitchen, 192.168.1.9, 255.255.255.0, 192.168.1.1, QQ\r\n"
        << true << QStringList{"Home", "kitchen", "192.168.1.9", "255.255.255.0", "192.168.1.1", none};
    // GBR begins with the listed code GB, so cutting the item to two letters would wrongly select
    // the United Kingdom.
    QTest::newRow("a country code of three letters matches no item")
        << Banner + "OPTION WIFI Home, ****, kitchen, GBR\r\n"
        << true << QStringList{"Home", "kitchen", "", "255.255.255.0", "", none};
    // The send's check read the SSID whole while this reader cut it at its first comma and shifted
    // every item after it (the stars became the server name): one reader of the line now.
    QTest::newRow("an SSID with a comma: the items after it are counted from the line's end")
        << Banner + "OPTION WIFI Cafe,Bar, ****, kitchen, 192.168.1.9, 255.255.255.0, 192.168.1.1, GB\r\n"
        << true << QStringList{"Cafe,Bar",      "kitchen",     "192.168.1.9",
                               "255.255.255.0", "192.168.1.1", "GB - United Kingdom"};
    // Recorded from the emulated board's own firmware (MMBasic 6.03.00RC25) after OPTION WIFI "a","b":
    // one star a password character, and the board's own name.
    QTest::newRow("the firmware's line after a send without a name")
        << "\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\nOPTION COLOURCODE ON\r\n"
           "OPTION CPUSPEED (KHz) 200000\r\nOPTION WIFI a, *, PICOE6614104032\r\n"
        << true << QStringList{"a", "", "", "255.255.255.0", "", none};
    // Recorded from the emulated board's own firmware after OPTION WIFI "OpenCafe","","","GB" (`radio`
    // build): an open network's password shows as no stars at all, and the country still counts.
    QTest::newRow("the firmware's line for an open network")
        << "\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\nOPTION COLOURCODE ON\r\n"
           "OPTION CPUSPEED (KHz) 200000\r\nOPTION WIFI OpenCafe, , , GB\r\n"
        << true << QStringList{"OpenCafe", "", "", "255.255.255.0", "", "GB - United Kingdom"};
    // Splitting at commas gives "Cafe", an empty piece, the stars and "kitchen". The empty piece
    // belongs to the SSID here because stars follow it; in the open network's line above, the
    // empty piece is the password itself.
    QTest::newRow("an SSID that ends in a comma keeps it beside a password")
        << Banner + "OPTION WIFI Cafe,, ****, kitchen\r\n"
        << true << QStringList{"Cafe,", "kitchen", "", "255.255.255.0", "", none};
    // Neither the SSID nor the name of the second line may replace or mix with those of the first.
    QTest::newRow("only the first settings line counts")
        << Banner + "OPTION WIFI First, ****, one\r\nOPTION WIFI Second, ****, two\r\n"
        << true << QStringList{"First", "one", "", "255.255.255.0", "", none};
}

void StoredSettingsReaderTest::readStoredSettings()
{
    QFETCH(QString, reply);
    QFETCH(bool, configured);
    QFETCH(QStringList, form);
    ToolFixture f;
    FillEarlierForm(f.window);
    f.ctx.state.wifiConfigured = !configured; // the form must set it either way

    // The steps are kept apart and present is checked before the form is filled, so a failure
    // tells a misread line from a badly filled window.
    const StoredSettings stored = ReadStoredSettings(f.ctx.tool, "COM3", FindWifiLine(reply));
    QCOMPARE(stored.present, configured);
    FillFormFromStored(f.ctx, stored);

    QCOMPARE(f.ctx.state.wifiConfigured, configured);
    // The whole log is compared, so a second message fails the row just as a wrong one does.
    QCOMPARE(f.window.Log(), QStringList{configured ? FilledIn : NoSettings});
    // Same order as the form column of the table; a field added to one must be added to the other
    // at the same place.
    const QStringList shown{
        f.window.Text(ControlId::ComboSsid),      f.window.Text(ControlId::FieldServerName),
        f.window.Text(ControlId::FieldIpAddress), f.window.Text(ControlId::FieldMask),
        f.window.Text(ControlId::FieldGateway),   f.window.Text(ControlId::ComboCountry)};
    QCOMPARE(shown, form);
    // The box's text and its selected index are checked separately, since the text could be right
    // while item 3 is still selected. form.last() is the country, which therefore has to stay the
    // last item of each row.
    const int countryIndex = f.window.SelectedIndex(ControlId::ComboCountry);
    QCOMPARE(f.window.Items(ControlId::ComboCountry).value(countryIndex), form.last());
    // The password typed for the earlier board is never left for this one: the log asks for it again,
    // or the board has none.
    QCOMPARE(f.window.Text(ControlId::FieldPassword), QString());
    // Never touched: the scanned networks and the check box.
    QCOMPARE(f.window.Items(ControlId::ComboSsid), QStringList{"Scanned"});
    QCOMPARE(f.window.IsChecked(ControlId::CheckTcpPorts), false);
}

void StoredSettingsReaderTest::selectCountry_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("item");
    QTest::newRow("empty selects None") << ""
                                        << "None (not sent)";
    QTest::newRow("a listed code") << "GB"
                                   << "GB - United Kingdom";
    QTest::newRow("the last entry") << "ZA"
                                    << "ZA - South Africa";
    // Shows the split of duties: the four-item row above gets "gb" accepted only because the
    // reader changes its case.
    QTest::newRow("case matters here; the reader upper-cases first") << "gb"
                                                                     << "None (not sent)";
    QTest::newRow("an unknown code falls back to None") << "QQ"
                                                        << "None (not sent)";
    // "G" starts several letters' worth of nothing on its own: a lookup by prefix would find GB,
    // so the whole code has to match.
    QTest::newRow("one letter matches no entry") << "G"
                                                 << "None (not sent)";
}

void StoredSettingsReaderTest::selectCountry()
{
    QFETCH(QString, code);
    QFETCH(QString, item);
    ToolFixture f;
    // Begins on a real country, so the rows that expect None fail if SelectCountry merely leaves
    // the selection alone.
    f.window.SelectItem(ControlId::ComboCountry, 3);
    SelectCountry(f.ctx, code);
    // With nothing selected, an index of -1 makes value() return an empty string, which equals no
    // expected item, so the row fails instead of reading outside the list.
    QCOMPARE(f.window.Items(ControlId::ComboCountry).value(f.window.SelectedIndex(ControlId::ComboCountry)),
             item);
}

// Starts a QCoreApplication without a GUI, so the tests need no display and must not create real
// widgets. The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(StoredSettingsReaderTest)
#include "tst_stored_settings_reader.moc"
