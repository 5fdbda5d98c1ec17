// The firmware readers on the firmware's own replies: every row is the console bytes the emulated
// board (MMBasic 6.03.00RC25 in an RP2040 emulator) sent after a command was typed, up to and with
// its prompt, recorded byte for byte; the comment above a row or a group says which build and which
// board state it came from. Each row goes through the console's text (AppendConsoleBytes: escape
// sequences out, backspaces applied), as every reply does on its way to a reader.
// tools/record_firmware_replies.py records them again.
#include "firmware/boot_join_lines.h"
#include "firmware/contents_query.h"
#include "firmware/file_size_query.h"
#include "firmware/files_query.h"
#include "firmware/network_status_query.h"
#include "firmware/options_query.h"
#include "link/console_text.h"
#include "support/console_bytes.h"

#include <QtTest>

class RecordedRepliesTest : public QObject {
    Q_OBJECT

private slots:
    void contents_data();
    void contents();
    void files();
    void fileSize_data();
    void fileSize();
    void linkStatusAndAddress_data();
    void linkStatusAndAddress();
    void bootJoin_data();
    void bootJoin();
    void options_data();
    void options();
};

// A slot as a row expects it: "available", "in use", or "in use: " and its first line.
static QStringList SlotTexts(const QList<FlashSlot> &slotList)
{
    QStringList texts;
    for (const FlashSlot &slot : slotList) {
        QString text = slot.inUse ? "in use" : "available";
        if (!slot.firstLine.isEmpty())
            text += ": " + slot.firstLine;
        texts.append(text);
    }
    return texts;
}

// MEMORY's rows after its program part, the same in every recording of the `web` build below: no
// saved variables, no variables.
static const QByteArray MemoryAfterProgram = "\r\n"
                                             "Saved Variables:\r\n"
                                             "  16K (100%) Free\r\n"
                                             "\r\n"
                                             "RAM:\r\n"
                                             "   0K ( 0%) 0 Variables\r\n"
                                             "   0K ( 0%) General\r\n"
                                             " 114K (100%) Free\r\n"
                                             "> \x1b[?7h";

void RecordedRepliesTest::contents_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<int>("programLines");
    QTest::addColumn<QStringList>("slotLines");
    const QStringList noSlots{"available", "available", "available"};
    const QString bootLoader = "in use: ' Pico W timer boot loader";

    // `web` build, new board.
    QTest::newRow("new board") << QByteArray("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\n"
                                             "NONE\r\n"
                                             " Slot 1 available\r\n"
                                             " Slot 2 available\r\n"
                                             " Slot 3 available\r\n"
                                             "Program:\r\n"
                                             "   0K ( 0%) Program (0 lines)\r\n"
                                             "  88K (100%) Free\r\n") +
                                      MemoryAfterProgram
                               << QString() << 0 << noSlots;
    // `web` build, after a bare XMODEM RECEIVE of a three-line program ("' Pico W timer boot
    // loader", PRINT, END) into program memory: the program has no file name line.
    QTest::newRow("a program received into memory")
        << QByteArray("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\n"
                      "NONE\r\n"
                      " Slot 1 available\r\n"
                      " Slot 2 available\r\n"
                      " Slot 3 available\r\n"
                      "Program:\r\n"
                      "   1K ( 1%) Program (3 lines)\r\n"
                      "  87K (99%) Free\r\n") +
               MemoryAfterProgram
        << QString() << 3 << noSlots;
    // The same board after FLASH OVERWRITE 1.
    QTest::newRow("the received program saved in slot 1")
        << QByteArray("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\n"
                      "NONE\r\n"
                      " Slot 1 in use: \"' Pico W timer boot loader\"\r\n"
                      " Slot 2 available\r\n"
                      " Slot 3 available\r\n"
                      "Program:\r\n"
                      "   1K ( 1%) Program (3 lines)\r\n"
                      "  87K (99%) Free\r\n") +
               MemoryAfterProgram
        << QString() << 3 << QStringList{bootLoader, "available", "available"};
    // Then XMODEM RECEIVE "timer.bas" of a three-line program ("' the timer", PRINT, END) and
    // RUN "timer.bas": RUN puts the file's name in a first line of its own, which MEMORY counts.
    QTest::newRow("a program RUN from a file")
        << QByteArray("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\n"
                      "A:/timer.bas\r\n"
                      " Slot 1 in use: \"' Pico W timer boot loader\"\r\n"
                      " Slot 2 available\r\n"
                      " Slot 3 available\r\n"
                      "Program:\r\n"
                      "   1K ( 1%) Program (4 lines)\r\n"
                      "  87K (99%) Free\r\n") +
               MemoryAfterProgram
        << "A:/timer.bas" << 4 << QStringList{bootLoader, "available", "available"};
    // Then FLASH SAVE 2: FLASH LIST quotes the first line of the program, not RUN's name line.
    QTest::newRow("two slots in use")
        << QByteArray("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\n"
                      "A:/timer.bas\r\n"
                      " Slot 1 in use: \"' Pico W timer boot loader\"\r\n"
                      " Slot 2 in use: \"' the timer\"\r\n"
                      " Slot 3 available\r\n"
                      "Program:\r\n"
                      "   1K ( 1%) Program (4 lines)\r\n"
                      "  87K (99%) Free\r\n") +
               MemoryAfterProgram
        << "A:/timer.bas" << 4 << QStringList{bootLoader, "in use: ' the timer", "available"};
    // Then NEW: the slots stay, program memory is empty.
    QTest::newRow("slots kept after NEW")
        << QByteArray("? MM.INFO$(CURRENT) : FLASH LIST : MEMORY\r\n"
                      "NONE\r\n"
                      " Slot 1 in use: \"' Pico W timer boot loader\"\r\n"
                      " Slot 2 in use: \"' the timer\"\r\n"
                      " Slot 3 available\r\n"
                      "Program:\r\n"
                      "   0K ( 0%) Program (0 lines)\r\n"
                      "  88K (100%) Free\r\n") +
               MemoryAfterProgram
        << QString() << 0 << QStringList{bootLoader, "in use: ' the timer", "available"};
}

void RecordedRepliesTest::contents()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, programFile);
    QFETCH(int, programLines);
    QFETCH(QStringList, slotLines);
    const std::optional<BoardContents> found = ReadContents(ConsoleTextOfBytes(reply));
    QVERIFY(found);
    QCOMPARE(found->programFile, programFile);
    QCOMPARE(found->programLines, programLines);
    QCOMPARE(SlotTexts(found->flashSlots), slotLines);
}

// `web` build, after MKDIR "lib" and an XMODEM RECEIVE of 3 files (timer.bas, index.html,
// styles.css, each under 128 bytes: the drive keeps the block's padding).
void RecordedRepliesTest::files()
{
    const FilesListing listing =
        ReadFilesListing(ConsoleTextOfBytes("FILES\r\n"
                                            "A:/\r\n"
                                            "   <DIR>  .\r\n"
                                            "   <DIR>  ..\r\n"
                                            "   <DIR>  lib\r\n"
                                            "00:00 01-01-2024          4  bootcount\r\n"
                                            "00:00 01-01-2024        128  index.html\r\n"
                                            "00:00 01-01-2024        128  styles.css\r\n"
                                            "00:00 01-01-2024        128  timer.bas\r\n"
                                            "3 directories, 4 files, 536576 bytes free\r\n"
                                            "> \x1b[?7h"));
    QVERIFY(listing);
    QStringList read;
    for (const ListedFile &file : *listing)
        read.append(file.name + " " + QString::number(file.size));
    QCOMPARE(read, (QStringList{"index.html 128", "styles.css 128", "timer.bas 128"}));
}

void RecordedRepliesTest::fileSize_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("size"); // -1: no size
    // `web` build, new board.
    QTest::newRow("bootcount") << QByteArray("? MM.Info(FILESIZE \"bootcount\")\r\n"
                                             " 4\r\n"
                                             "> \x1b[?7h")
                               << qint64(4);
    // This firmware gives 0 for a name that is not on the A: drive and for a directory (its
    // FileSize counts only a regular file), so the answer cannot tell them from an empty file.
    QTest::newRow("a file that is not there") << QByteArray("? MM.Info(FILESIZE \"timer.bas\")\r\n"
                                                            " 0\r\n"
                                                            "> \x1b[?7h")
                                              << qint64(0);
    // After MKDIR "lib".
    QTest::newRow("a directory") << QByteArray("? MM.Info(FILESIZE \"lib\")\r\n"
                                               " 0\r\n"
                                               "> \x1b[?7h")
                                 << qint64(0);
    // After XMODEM RECEIVE "timer.bas" of 62 bytes: one block, kept with its padding.
    QTest::newRow("a received file") << QByteArray("? MM.Info(FILESIZE \"timer.bas\")\r\n"
                                                   " 128\r\n"
                                                   "> \x1b[?7h")
                                     << qint64(128);
}

void RecordedRepliesTest::fileSize()
{
    QFETCH(QByteArray, reply);
    QFETCH(qint64, size);
    QCOMPARE(ReadFileSize(ConsoleTextOfBytes(reply)).size.value_or(-1), size);
}

void RecordedRepliesTest::linkStatusAndAddress_data()
{
    QTest::addColumn<QByteArray>("statusReply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("addressReply");
    QTest::addColumn<QString>("address");
    const auto status = [](const char *number) {
        return QByteArray("PRINT MM.INFO(TCPIP STATUS)\r\n") + number + "\r\n> \x1b[?7h";
    };
    const auto address = [](const char *shown) {
        return QByteArray("PRINT MM.INFO(IP ADDRESS)\r\n") + shown + "\r\n> \x1b[?7h";
    };
    // `web` build (no Wi-Fi chip), new board, and the same after OPTION WIFI "HomeNet",... (its
    // join failed): the address it gives is no address of a network.
    QTest::newRow("web build") << status(" 0") << int(WifiLinkStatus::Down) << address("239.0.0.0")
                               << "239.0.0.0";
    // `radio` build, new board.
    QTest::newRow("radio build, new board")
        << status(" 0") << int(WifiLinkStatus::Down) << address("0.0.0.0") << "0.0.0.0";
    // `radio` build after joining HomeNet with its password (OPTION WIFI "HomeNet","garden-2024").
    QTest::newRow("radio build, joined")
        << status(" 3") << int(WifiLinkStatus::Up) << address("192.168.4.23") << "192.168.4.23";
    // `radio` build after OPTION WIFI "HomeNet","wrong-pass": the password refused.
    QTest::newRow("radio build, password refused")
        << status("-3") << int(WifiLinkStatus::BadAuth) << address("0.0.0.0") << "0.0.0.0";
    // `radio` build after joining HomeNet at the static address 192.168.4.50.
    QTest::newRow("radio build, joined at a static address")
        << status(" 3") << int(WifiLinkStatus::Up) << address("192.168.4.50") << "192.168.4.50";
    // `radio` build at the prompt after OPTION WIFI "Nowhere",...: MMBasic gave up after its 30 s,
    // the driver's attempt still under way.
    QTest::newRow("radio build, a network out of range")
        << status(" 1") << int(WifiLinkStatus::Joining) << address("0.0.0.0") << "0.0.0.0";
}

void RecordedRepliesTest::linkStatusAndAddress()
{
    QFETCH(QByteArray, statusReply);
    QFETCH(int, status);
    QFETCH(QByteArray, addressReply);
    QFETCH(QString, address);
    const std::optional<WifiLinkStatus> read = ReadLinkStatus(ConsoleTextOfBytes(statusReply));
    QVERIFY(read);
    QCOMPARE(int(*read), status);
    QCOMPARE(ReadIpAddress(ConsoleTextOfBytes(addressReply)), address);
}

// What a board prints from its banner on as it restarts after OPTION WIFI (the bootText a restart
// collects).
static QByteArray Restart(const char *joinLines)
{
    return QByteArray("\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\n"
                      "Copyright 2011-2026 Geoff Graham\r\n"
                      "Copyright 2016-2026 Peter Mather\r\n"
                      "\r\n") +
           joinLines + "> \x1b[?7h";
}

void RecordedRepliesTest::bootJoin_data()
{
    QTest::addColumn<QByteArray>("bootText");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("failed");
    // `radio` build, OPTION WIFI "HomeNet","garden-2024".
    QTest::newRow("joined") << Restart("PICOE6614104032 connecting to WiFi...\r\n"
                                       "Connected 192.168.4.23\r\n")
                            << QStringList{"PICOE6614104032 connecting to WiFi...", "Connected 192.168.4.23"}
                            << "192.168.4.23" << false;
    // `radio` build, OPTION WIFI "HomeNet","wrong-pass"; the same lines after OPTION WIFI "Nowhere",
    // "whatever1" (out of range) and in the `web` build (no chip).
    QTest::newRow("refused") << Restart("PICOE6614104032 connecting to WiFi...\r\n"
                                        "failed to connect.\r\n")
                             << QStringList{"PICOE6614104032 connecting to WiFi...", "failed to connect."}
                             << QString() << true;
    // `radio` build, OPTION WIFI "HomeNet","garden-2024","","192.168.4.50","255.255.255.0",
    // "192.168.4.1": an empty name leaves the line without one.
    QTest::newRow("joined at a static address, no name")
        << Restart(" connecting to WiFi...\r\n"
                   "Connected 192.168.4.50\r\n")
        << QStringList{"connecting to WiFi...", "Connected 192.168.4.50"} << "192.168.4.50" << false;
    // `radio` build, OPTION WIFI "HomeNet","garden-2024","timer","192.168.4.50","255.255.255.0",
    // "192.168.4.1","GB".
    QTest::newRow("joined under a name of its own")
        << Restart("timer connecting to WiFi...\r\n"
                   "Connected 192.168.4.50\r\n")
        << QStringList{"timer connecting to WiFi...", "Connected 192.168.4.50"} << "192.168.4.50" << false;
    // `web` build with OPTION AUTORUN 1,NORESET and a program in slot 1 (PRINT "boot"), after OPTION
    // WIFI "HomeNet","garden-2024": the firmware prints no banner when the autorun slot holds a
    // program, and the program's output follows the join lines.
    QTest::newRow("an autorun program: no banner")
        << QByteArray("PICOE6614104032 connecting to WiFi...\r\n"
                      "failed to connect.\r\n"
                      "boot\r\n"
                      "\x1b[?25h\x1b[97;40m> \x1b[?7h")
        << QStringList{"PICOE6614104032 connecting to WiFi...", "failed to connect."} << QString() << true;
}

void RecordedRepliesTest::bootJoin()
{
    QFETCH(QByteArray, bootText);
    QFETCH(QStringList, lines);
    QFETCH(QString, address);
    QFETCH(bool, failed);
    const BootJoin join = ReadBootJoin(ConsoleTextOfBytes(bootText));
    QCOMPARE(join.lines, lines);
    QCOMPARE(join.connectedAddress, address);
    QCOMPARE(join.failed, failed);
}

void RecordedRepliesTest::options_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("autorunSlot1");
    QTest::addColumn<QString>(
        "wifiLine"); // the WifiLine's items, as "ssid|stars|name|ip|mask|gateway|country"
    const auto listing = [](const char *optionLines) {
        return QByteArray("OPTION LIST\r\n"
                          "\rWebMite MMBasic RP2040 Edition V6.03.00RC25\r\n") +
               optionLines + "> \x1b[?7h";
    };
    // `web` build after OPTION AUTORUN 1,NORESET.
    QTest::newRow("the autorun") << listing("OPTION AUTORUN  1,NORESET\r\n"
                                            "OPTION COLOURCODE ON\r\n"
                                            "OPTION CPUSPEED (KHz) 200000\r\n")
                                 << true << QString();
    // `radio` build after joining HomeNet (the same line in the `web` build, whose join failed).
    QTest::newRow("the Wi-Fi line") << listing("OPTION COLOURCODE ON\r\n"
                                               "OPTION CPUSPEED (KHz) 200000\r\n"
                                               "OPTION WIFI HomeNet, ***********, PICOE6614104032\r\n")
                                    << false << "HomeNet|***********|PICOE6614104032||||";
    // `radio` build after OPTION WIFI "HomeNet","garden-2024","timer","192.168.4.50","255.255.255.0",
    // "192.168.4.1","GB".
    QTest::newRow("the Wi-Fi line with addresses and a country")
        << listing(
               "OPTION COLOURCODE ON\r\n"
               "OPTION CPUSPEED (KHz) 200000\r\n"
               "OPTION WIFI HomeNet, ***********, timer, 192.168.4.50, 255.255.255.0, 192.168.4.1, GB\r\n")
        << false << "HomeNet|***********|timer|192.168.4.50|255.255.255.0|192.168.4.1|GB";
    // `radio` build after OPTION WIFI "OpenCafe","","","GB": an open network, no name.
    QTest::newRow("an open network's Wi-Fi line with a country")
        << listing("OPTION COLOURCODE ON\r\n"
                   "OPTION CPUSPEED (KHz) 200000\r\n"
                   "OPTION WIFI OpenCafe, , , GB\r\n")
        << false << "OpenCafe||||||GB";
}

void RecordedRepliesTest::options()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, autorunSlot1);
    QFETCH(QString, wifiLine);
    const BoardOptions options = ReadOptions(ConsoleTextOfBytes(reply));
    QVERIFY(options.namesMmBasic);
    QCOMPARE(options.autorunSlot1, autorunSlot1);
    const WifiLine &wifi = options.wifi;
    QCOMPARE(wifi.Present(), !wifiLine.isEmpty());
    if (!wifi.Present())
        return;
    QVERIFY(wifi.shapeKnown);
    QCOMPARE(QStringList({wifi.ssid, wifi.passwordStars, wifi.serverName, wifi.ipAddress, wifi.mask,
                          wifi.gateway, wifi.countryCode})
                 .join('|'),
             wifiLine);
}

QTEST_APPLESS_MAIN(RecordedRepliesTest)
#include "tst_recorded_replies.moc"
