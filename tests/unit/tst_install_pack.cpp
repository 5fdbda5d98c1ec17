/*
 * Tests the reader of install packs, the pack the program carries and the tool that builds it. A
 * pack is the line PKG1, one manifest line per file (kind|name|size), an empty line, and then the
 * contents in manifest order without gaps. ReadInstallPack turns this into entries whose offsets
 * point into the caller's bytes, so those bytes must stay alive as long as the entries are used.
 * MakePack and Entries supply packs for the reader, while ProgramFault and ProgramText deal with
 * the limits the board sets on programs.
 */
#include "install/install_pack.h"
#include "support/tool_fixture.h"

#include <QtTest>

// Packs made in the test: the manifest lines are joined with `lineEnd`, and the contents are
// `contentBytes` bytes of filler, whatever the sizes say.
static QByteArray MakePack(const QStringList &manifest, qint64 contentBytes, const QByteArray &lineEnd = "\n",
                           bool endManifest = true)
{
    QByteArray pack = "PKG1" + lineEnd;
    for (const QString &line : manifest)
        pack += line.toLatin1() + lineEnd;
    // The empty line that parts the manifest from the contents; leaving it out makes a pack whose
    // manifest has no end.
    if (endManifest)
        pack += lineEnd;
    pack += QByteArray(contentBytes, 'x');
    return pack;
}

// Manifest lines for files numbered from 1: Entries(2) gives "F|f1.txt|128" and "F|f2.txt|128".
static QStringList Entries(int count, qint64 size = 128)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("F|f%1.txt|%2").arg(i).arg(size);
    return lines;
}

class InstallPackTest : public QObject {
    Q_OBJECT

private slots:
    void readsPacks_data();
    void readsPacks();
    void offsetsFollowTheSizes();
    void readPackLineDropsCrAndStopsAtTheEnd();
    void fieldsAreTakenAsTheyStand();
    void carriedPack();
    void carriedPackIsReadWhenNoneIsGiven();
    void installFileNamesLeaveOutTheBootLoader();
    void carriedProgramsLoadInMMBasic();
    void buildToolPadsAndRefuses_data();
    void buildToolPadsAndRefuses();
};

void InstallPackTest::readsPacks_data()
{
    QTest::addColumn<QByteArray>("pack");
    QTest::addColumn<bool>("valid");
    // The entry count and the total are compared only in rows marked valid; in the refused rows
    // readsPacks() leaves them unchecked.
    QTest::addColumn<qint64>("entries");
    QTest::addColumn<qint64>("total");

    QTest::newRow("LF ends") << MakePack({"B|boot.bas|256", "F|a.txt|128"}, 384) << true << 2LL << 384LL;
    QTest::newRow("CR LF ends read the same as LF")
        << MakePack({"B|boot.bas|256", "F|a.txt|128"}, 384, "\r\n") << true << 2LL << 384LL;
    QTest::newRow("80 entries are the most a pack holds")
        << MakePack(Entries(80), 80 * 128) << true << 80LL << 80LL * 128;
    QTest::newRow("an 81st entry is refused")
        << MakePack(Entries(81), 81 * 128) << false << 80LL << 80LL * 128;
    // XMODEM carries blocks of 128 bytes, so a size has to be a positive multiple of 128; this row
    // and the next four break that rule in different ways.
    QTest::newRow("size 0") << MakePack({"F|a.txt|0"}, 0) << false << 1LL << 0LL;
    QTest::newRow("negative size") << MakePack({"F|a.txt|-128"}, 0) << false << 1LL << 0LL;
    QTest::newRow("size not a multiple of 128") << MakePack({"F|a.txt|100"}, 100) << false << 1LL << 0LL;
    QTest::newRow("size without digits reads as 0") << MakePack({"F|a.txt|big"}, 0) << false << 1LL << 0LL;
    QTest::newRow("size field missing") << MakePack({"F|a.txt"}, 0) << false << 1LL << 0LL;
    // $80 is hexadecimal for 128, so the size is valid and matches the 128 bytes of content.
    QTest::newRow("hexadecimal size is read as such")
        << MakePack({"F|a.txt|$80"}, 128) << true << 1LL << 128LL;
    // The number is 2^63 - 128, the largest multiple of 128 that a qint64 holds. Two of them would
    // overflow a running sum, so such a size has to be refused before it is added.
    QTest::newRow("a size beyond the pack cannot overflow the sums")
        << MakePack({"F|a.txt|9223372036854775680", "F|b.txt|9223372036854775680"}, 128) << false << 1LL
        << 0LL;
    QTest::newRow("no entries") << MakePack({}, 0) << false << 0LL << 0LL;
    // The contents must fill the pack to its last byte: 129 bytes are refused against a manifest
    // that says 128, and so are 127 in the next row.
    QTest::newRow("one content byte too many") << MakePack({"F|a.txt|128"}, 129) << false << 1LL << 128LL;
    QTest::newRow("one content byte too few") << MakePack({"F|a.txt|128"}, 127) << false << 1LL << 128LL;
    // The appended "F|b.txt|128" is read as a second manifest line, which leaves no bytes for the
    // 256 that the two entries claim.
    QTest::newRow("manifest without its empty line runs to the end")
        << MakePack({"F|a.txt|128"}, 0, "\n", false) + "F|b.txt|128" << false << 2LL << 256LL;
    QTest::newRow("wrong magic") << QByteArray("PKG2\nF|a.txt|128\n\n") + QByteArray(128, 'x') << false << 0LL
                                 << 0LL;
    QTest::newRow("magic with a trailing space")
        << QByteArray("PKG1 \nF|a.txt|128\n\n") + QByteArray(128, 'x') << false << 0LL << 0LL;
    QTest::newRow("empty pack") << QByteArray() << false << 0LL << 0LL;
}

void InstallPackTest::readsPacks()
{
    QFETCH(QByteArray, pack);
    QFETCH(bool, valid);
    QFETCH(qint64, entries);
    QFETCH(qint64, total);
    InstallPack read;
    QCOMPARE(ReadInstallPack({pack.constData(), pack.size()}, read), valid);
    // After a refusal the table holds whatever was read; nothing uses it.
    if (valid) {
        QCOMPARE(qint64(read.entries.size()), entries);
        QCOMPARE(read.contentTotal, total);
    }
    // The source is set for refused packs as well, and it points at the caller's bytes, not at a
    // copy.
    QCOMPARE(read.source.length, qint64(pack.size()));
    QVERIFY(read.source.data == pack.constData());
}

void InstallPackTest::offsetsFollowTheSizes()
{
    // The line ends are mixed on purpose: one entry ends in CR LF among others that end in LF. The
    // three contents use different letters, so a wrong offset lands on a wrong letter.
    const QByteArray pack = "PKG1\nB|boot.bas|256\nF|a.txt|128\r\nF|b.txt|384\n\n" + QByteArray(256, 'b') +
                            QByteArray(128, 'a') + QByteArray(384, 'c');
    InstallPack read;
    QVERIFY(ReadInstallPack({pack.constData(), pack.size()}, read));
    const std::vector<PackEntry> &e = read.entries;
    QCOMPARE(e.size(), std::size_t(3));
    // The search finds the LF that ends the last entry followed by the LF of the empty line;
    // adding 2 steps over both to the first content byte.
    const qint64 header = pack.indexOf("\n\n") + 2;
    QCOMPARE(e[0].offset, header);
    QCOMPARE(e[1].offset, header + 256);
    // An offset is the sum of the sizes before it, counted from the header: 256 + 128 = 384.
    QCOMPARE(e[2].offset, header + 384);
    QCOMPARE(pack.at(e[1].offset), 'a');
    // The byte just before the third entry still belongs to the second, so the entries meet
    // without a gap.
    QCOMPARE(pack.at(e[2].offset - 1), 'a');
    QCOMPARE(e[1].name, QString("a.txt")); // the CR before its LF is not part of the size field or name
    QCOMPARE(e[1].size, 128);
    QVERIFY(read.Data(e[1]) == pack.constData() + e[1].offset);
}

void InstallPackTest::readPackLineDropsCrAndStopsAtTheEnd()
{
    const QByteArray pack = "a\rb\r\nlast";
    const PackSource source{pack.constData(), pack.size()};
    qint64 pos = 0;
    QCOMPARE(ReadPackLine(source, pos), QString("ab"));
    // CRs are dropped wherever they stand, but they still count in the position: a, CR, b, CR and
    // LF are five bytes.
    QCOMPARE(pos, 5);
    // No LF follows, so the end of the pack ends this line.
    QCOMPARE(ReadPackLine(source, pos), QString("last"));
    // At the end the reader gives an empty string and leaves the position where it is, so a loop
    // that stops on an empty line also stops on a pack that is cut short.
    QCOMPARE(ReadPackLine(source, pos), QString());
    QCOMPARE(pos, qint64(pack.size()));
}

void InstallPackTest::fieldsAreTakenAsTheyStand()
{
    // The first line has a space after its kind, a space before its size and a fourth field, and
    // the pack is accepted all the same. Both sizes are 128, which accounts for the 256 bytes of
    // content.
    const QByteArray pack = "PKG1\nB |boot.bas| 128|extra\nF|a b.txt|128\n\n" + QByteArray(256, 'x');
    InstallPack read;
    QVERIFY(ReadInstallPack({pack.constData(), pack.size()}, read));
    const std::vector<PackEntry> &e = read.entries;
    QCOMPARE(e[0].kind, QString("B ")); // not the boot loader's kind: the install refuses it
    QCOMPARE(e[0].name, QString("boot.bas"));
    QCOMPARE(e[0].size, 128); // leading spaces of a number are skipped
    QCOMPARE(e[1].kind, QString("F"));
    QCOMPARE(e[1].name, QString("a b.txt"));
}

void InstallPackTest::carriedPack()
{
    InstallPack read;
    QVERIFY(ReadInstallPack(CarriedPack(), read));
    // These figures describe the carried pack itself and have to change with it. They fit
    // together: 538 bytes of header and 319360 of contents make 319898.
    QCOMPARE(read.source.length, 319898);
    QCOMPARE(read.entries.size(), std::size_t(30));
    QCOMPARE(read.contentTotal, 319360);
    const std::vector<PackEntry> &e = read.entries;
    QCOMPARE(e[0].offset, 538);
    QCOMPARE(e[0].kind, QString("B"));
    QCOMPARE(e[0].name, QString("boot_Ver1.bas"));
    QCOMPARE(e[0].size, 768);
    QCOMPARE(e[1].name, QString("updater.bas"));
    QCOMPARE(e[29].name, QString("timer.bas"));
    QCOMPARE(e[29].size, 131456);
    // The first entry is the boot loader; all the others must be ordinary files.
    for (std::size_t i = 1; i < 30; ++i)
        QCOMPARE(e[i].kind, QString("F"));

    // The programs are padded with the XMODEM pad byte, which the board's program loaders drop.
    const QByteArray boot(read.Data(e[0]), e[0].size);
    // The text ends at the first 0x1A, and from there to the entry's size nothing but 0x1A may
    // follow, so no pad byte can stand in the middle of a program.
    const QByteArray bootText = boot.left(boot.indexOf('\x1a'));
    QCOMPARE(boot.mid(bootText.size()), QByteArray(boot.size() - bootText.size(), '\x1a'));
    QVERIFY(bootText.left(bootText.indexOf('\n')).contains("boot loader"));
    QVERIFY(bootText.contains("upd.flag"));
    const QByteArray timer(read.Data(e[29]), e[29].size);
    const QByteArray timerText = timer.left(timer.indexOf('\x1a'));
    QCOMPARE(timer.mid(timerText.size()), QByteArray(timer.size() - timerText.size(), '\x1a'));
    // These lines are matched to the letter, so a change to them in the timer program has to be
    // made here as well.
    QVERIFY(timerText.contains("If MM.Info(TCPIP STATUS) = 3 Then"));
    QVERIFY(timerText.contains("Print \"Timer running at http://\" + MM.Info(IP ADDRESS) + \"/\""));
    QVERIFY(
        timerText.contains("Print \"Timer not on the network: no web pages. Check the Wi-Fi settings.\""));
}

void InstallPackTest::carriedPackIsReadWhenNoneIsGiven()
{
    // The fixture is given no pack, so its context must fall back on the carried one.
    ToolFixture f;
    InstallPack read;
    QVERIFY(ReadInstallPack(f.ctx.pack, read));
    QVERIFY(read.source.data == CarriedPack().data); // read in place, not copied
}

// The boot loader goes to flash, never to a file, so a file of its name on a board is not the pack's;
// FLASH LIST shows it by its first line, which identification looks for in slot 1.
void InstallPackTest::installFileNamesLeaveOutTheBootLoader()
{
    ToolFixture f;
    const PackFootprint footprint = InstallFootprint(f.ctx.pack);
    QStringList names;
    for (const PackFile &file : footprint.files)
        names << file.name;
    // The pack's 30 entries less the boot loader, still in manifest order, which the first and
    // last names confirm.
    QCOMPARE(names.size(), 29);
    QCOMPARE(names.first(), QString("updater.bas"));
    QCOMPARE(footprint.files.front().size, qint64(45824));
    QCOMPARE(names.last(), QString("timer.bas"));
    QCOMPARE(footprint.files.back().size, qint64(131456));
    QVERIFY(!names.contains("boot_Ver1.bas"));
    QCOMPARE(
        footprint.bootLoaderFirstLine,
        QString(
            "' Pico W timer boot loader: runs the updater when upd.flag is present, otherwise the timer"));

    // Two entries of 128 bytes claim 256, but 100 follow, so the pack is refused. The footprint
    // must then be empty and not hold the entries read before the refusal.
    const QByteArray damaged = MakePack(Entries(2), 100);
    const PackFootprint none = InstallFootprint({damaged.constData(), damaged.size()});
    QVERIFY(none.files.empty());
    QVERIFY(none.bootLoaderFirstLine.isEmpty());
}

// What MMBasic 6.03 on the Pico W refuses of a program file, as it loads it. RUN "file" keeps the
// low seven bits of each byte when they are printable, CR, LF or TAB, after a line of its own
// ("'#A:/name" CR LF), and stops when 84,480 characters are in its buffer before the file's end;
// XMODEM RECEIVE into program memory skips 0x1A and 0 and takes fewer than 87,040 bytes in all. The
// program saver then refuses a line that reaches 255 printable characters.
static QString ProgramFault(const QString &name, const QByteArray &file, bool intoProgramMemory)
{
    // The whole file counts here, padding included. As sizes go in steps of 128, the largest that
    // fits is 86,912 bytes (679 blocks); 680 blocks make 87,040 and are refused.
    if (intoProgramMemory && file.size() >= 87040)
        return QStringLiteral("%1 bytes do not fit program memory").arg(file.size());
    // Room taken by the line RUN puts first: five characters of "'#A:/", the name, then CR LF. For
    // a.bas that is 5 + 5 + 2 = 12.
    qint64 inBuffer = 5 + name.size() + 2;
    int line = 1;
    int length = 0;
    for (const char byte : file) {
        // Tested before the byte is looked at, so even a pad byte that would be dropped finds the
        // buffer full. Text followed by padding must therefore leave one place free.
        if (!intoProgramMemory && inBuffer >= 84480)
            return QStringLiteral("RUN's buffer is full in line %1").arg(line);
        // For RUN a byte such as 0xE9 becomes 0x69, the letter i, and so takes up room like other
        // text.
        const char c = intoProgramMemory ? byte : char(byte & 0x7F);
        if (c == '\n' || c == '\r') {
            // CR and LF both start the length afresh, but LF alone moves the line number on, so CR
            // LF counts as one line end.
            line += c == '\n';
            length = 0;
        } else if ((c >= 0x20 && c <= 0x7E) || c == '\t') {
            ++length;
        } else if (!intoProgramMemory || c == '\x1a' || c == 0) {
            // RUN drops the control characters not handled above. Program memory drops 0x1A and 0
            // alone; other bytes stay and take up room there, though they add nothing to the
            // line's length.
            continue; // dropped by the loader
        }
        ++inBuffer;
        // The longest line that passes has 254 characters; a TAB counts as one.
        if (length >= 255)
            return QStringLiteral("line %1 reaches 255 characters").arg(line);
    }
    return QString();
}

// Every program of the carried pack, padding included, as the board receives it: the boot loader
// into program memory, the others through RUN "file".
void InstallPackTest::carriedProgramsLoadInMMBasic()
{
    InstallPack read;
    QVERIFY(ReadInstallPack(CarriedPack(), read));
    int programs = 0;
    for (const PackEntry &entry : read.entries) {
        // Web pages and other files are not loaded as programs, so their line lengths and sizes
        // are not held to these limits.
        if (!entry.name.endsWith(".bas", Qt::CaseInsensitive))
            continue;
        ++programs;
        const QByteArray program(read.Data(entry), entry.size);
        // The kind chooses the rules: B goes into program memory, anything else through RUN.
        const QString fault = ProgramFault(entry.name, program, entry.kind == "B");
        QVERIFY2(fault.isEmpty(), qPrintable(entry.name + ": " + fault));
    }
    // Guards the loop itself: if no name ended in .bas, it would check nothing and the test would
    // still pass.
    QCOMPARE(programs, 3); // the boot loader, the updater and the timer
}

// Program text of exactly `characters` characters (line ends included) in lines of 100.
static QByteArray ProgramText(int characters)
{
    // An apostrophe, 98 fillers and LF make 100 characters: a BASIC comment well under the limit
    // for a line.
    const QByteArray line = "'" + QByteArray(98, 'x') + "\n";
    QByteArray text = line.repeated(characters / 100);
    const int rest = characters % 100;
    // The remainder becomes one shorter line of an apostrophe, rest - 2 fillers and LF, so it must
    // be 0 or at least 2. For 84,467 characters there are 844 full lines and a rest of 67, with 65
    // fillers.
    if (rest > 0)
        text += "'" + QByteArray(rest - 2, 'y') + "\n";
    return text;
}

void InstallPackTest::buildToolPadsAndRefuses_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // The exact bytes expected after the content, up to the entry's size. The refusal column holds
    // a part of the error text; when it is empty, the build must succeed.
    QTest::addColumn<QByteArray>("padding");
    QTest::addColumn<QString>("refusal");
    const QByteArray line80 = QByteArray(80, ' ') + "\n";
    auto pad = [](int bytes) { return QByteArray(bytes, '\x1a'); };
    // The page has 13 bytes, which leaves 256 - 13 = 243: exactly three lines of 80 spaces and an
    // LF.
    QTest::newRow("a web page is padded with lines of at most 80 spaces")
        << QByteArray("F|a.html|256\n") << "a.html" << QByteArray("<p>hello</p>\n") << line80.repeated(3)
        << QString();
    // Two bytes are left: the first LF ends the page's own line, the second is an empty line of
    // padding.
    QTest::newRow("a web page's last line is ended before its padding")
        << QByteArray("F|a.js|128\n") << "a.js" << QByteArray(126, 'z') << QByteArray("\n\n") << QString();
    // 384 - 301 leaves 83 bytes: one full padding line of 81, then a line of one space and its LF.
    QTest::newRow("a long line in a web page is no program line")
        << QByteArray("F|a.js|384\n") << "a.js" << QByteArray(300, 'x') + "\n"
        << line80 + " \n"
        << QString();
    QTest::newRow("a program is padded with the XMODEM pad byte, its last line as it is")
        << QByteArray("F|a.bas|128\n") << "a.bas" << QByteArray("Print 1") << pad(121) << QString();
    QTest::newRow("a file of exactly its size")
        << QByteArray("F|a.bas|128\n") << "a.bas" << QByteArray(127, 'z') + "\n"
        << QByteArray() << QString();
    // The apostrophe and the space count too: 2 + 252 = 254. With CR LF the file has 256 bytes, so
    // 128 are padded.
    QTest::newRow("a program line of 254 characters is taken") << QByteArray("F|a.bas|384\n") << "a.bas"
                                                               << "' " + QByteArray(252, 'x') + "\r\n"
                                                               << pad(128) << QString();
    // The short first line shows that the message counts lines from 1 and that the CR is not part
    // of the length.
    QTest::newRow("a program line of 255 characters is refused, naming file and line")
        << QByteArray("F|a.bas|384\n") << "a.bas"
        << "Print 1\r\n' " + QByteArray(253, 'x') + "\r\n"
        << QByteArray() << "a.bas line 2 is 255 characters long";
    QTest::newRow("a line of the boot loader is counted too")
        << QByteArray("B|boot.bas|384\n") << "boot.bas"
        << "' boot loader\n' " + QByteArray(253, 'x') + "\n"
        << QByteArray() << "boot.bas line 2 is 255 characters long";
    // RUN's buffer holds 84,480 characters: its own line "'#A:/a.bas" CR LF (12) and 84,467 of the
    // file leave it one short of full when the padding comes.
    const QByteArray atLimit = ProgramText(84467);
    // 12 + 84,467 = 84,479 characters are in the buffer when the first of the 13 pad bytes comes,
    // one below the limit.
    QTest::newRow("a program whose text fills RUN's buffer to the last character runs")
        << QByteArray("F|a.bas|84480\n") << "a.bas" << atLimit << pad(13) << QString();
    // The extra apostrophe brings the count to 84,480 with 12 pad bytes still to come, so RUN
    // would stop before the end of the file.
    QTest::newRow("one character more does not run, naming the file")
        << QByteArray("F|a.bas|84480\n") << "a.bas" << atLimit + "'" << QByteArray()
        << "a.bas is too long for RUN";
    QTest::newRow("a byte above 0x7F is text to RUN (its low seven bits)")
        << QByteArray("F|a.bas|84480\n") << "a.bas" << atLimit + "\xe9" << QByteArray()
        << "a.bas is too long for RUN";
    // The file is as long as in the two rows before, but 0x1A is dropped, so the buffer stays at
    // 84,479.
    QTest::newRow("a pad byte inside the text is no text to RUN")
        << QByteArray("F|a.bas|84480\n") << "a.bas" << atLimit + "\x1a" << pad(12) << QString();
    // The same text that RUN refuses above passes as kind B, here at 86,912 bytes, the largest
    // multiple of 128 below 87,040.
    QTest::newRow("the boot loader, received into program memory, is not held to RUN's buffer")
        << QByteArray("B|a.bas|86912\n") << "a.bas" << atLimit + "'" << pad(86912 - 84468) << QString();
    // The content is only 14 bytes long: the size in the manifest decides, since the padding is
    // sent to the board too.
    QTest::newRow("a boot loader of 87040 bytes does not fit program memory")
        << QByteArray("B|a.bas|87040\n") << "a.bas" << QByteArray("' boot loader\n") << QByteArray()
        << "a.bas is 87040 bytes; XMODEM RECEIVE into program memory takes fewer than 87040";
    QTest::newRow("a file longer than its size")
        << QByteArray("F|a.txt|128\n") << "a.txt" << QByteArray(129, 'z') << QByteArray() << "longer than";
    QTest::newRow("a size that is not a multiple of 128")
        << QByteArray("F|a.txt|200\n") << "a.txt" << QByteArray("hello\n") << QByteArray()
        << "multiple of 128";
    QTest::newRow("a size of 0") << QByteArray("F|a.txt|0\n") << "a.txt" << QByteArray() << QByteArray()
                                 << "multiple of 128";
    // The test writes a.txt while the manifest asks for b.txt, so the tool finds no such file.
    QTest::newRow("a missing file") << QByteArray("F|b.txt|128\n") << "a.txt" << QByteArray("hello\n")
                                    << QByteArray() << "cannot read b.txt";
}

// The build tool that makes the carried pack: its output must be a pack the reader accepts, and it
// must refuse files that would not go whole into XMODEM blocks.
void InstallPackTest::buildToolPadsAndRefuses()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, padding);
    QFETCH(QString, refusal);
    const bool builds = refusal.isEmpty();
#ifdef Q_OS_WIN
    const QString tool = qEnvironmentVariable("PICO_BIN_DIR") + QStringLiteral("/pico_build_pack.exe");
#else
    const QString tool = qEnvironmentVariable("PICO_BIN_DIR") + QStringLiteral("/pico_build_pack");
#endif
    // Skipped, not failed, so the rest of the tests can run where the tool is absent. PICO_BIN_DIR
    // has to name the directory that holds it.
    if (!QFileInfo::exists(tool))
        QSKIP("pico_build_pack is not built");
    QTemporaryDir dir;
    QFile m(dir.filePath("manifest.txt"));
    // Opened without the Text flag, as is the content file below; otherwise Windows would turn LF
    // into CR LF and the sizes worked out in the table would no longer hold.
    QVERIFY(m.open(QIODevice::WriteOnly));
    m.write(manifest);
    m.close();
    QFile a(dir.filePath(name));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write(content);
    a.close();
    QProcess p;
    p.start(tool, {m.fileName(), dir.path(), dir.filePath("pack.cpp")});
    QVERIFY(p.waitForFinished());
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    // Fails in both directions, also when the tool accepts what it should refuse; its error output
    // is shown either way.
    QVERIFY2((p.exitCode() == 0) == builds, qPrintable(errors));
    if (!builds) {
        QVERIFY2(errors.contains(refusal), qPrintable(errors));
        return;
    }
    QFile out(dir.filePath("pack.cpp"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray source = out.readAll();
    QByteArray bytes;
    // Reads the pack back out of the generated C++ source: the text after the first brace is split
    // at commas, and pieces starting with 0x are taken as hexadecimal bytes while others are
    // passed over. The last byte needs a comma after it as well, or toInt would fail on what
    // follows and give 0.
    const QByteArray body = source.mid(source.indexOf('{') + 1);
    for (const QByteArray &item : body.split(',')) {
        const QByteArray t = item.trimmed();
        if (t.startsWith("0x"))
            bytes += char(t.mid(2).toInt(nullptr, 16));
    }
    // The length constant in the source must agree with the number of bytes read back from the
    // array.
    QVERIFY(source.contains("CarriedPackLength = " + QByteArray::number(bytes.size()) + ";"));
    // The manifest already ends in LF, so the "\n" added after it forms the empty line that closes
    // the manifest.
    QCOMPARE(bytes, "PKG1\n" + manifest + "\n" + content + padding);
    InstallPack read;
    QVERIFY(ReadInstallPack({bytes.constData(), bytes.size()}, read));
}

QTEST_GUILESS_MAIN(InstallPackTest)
#include "tst_install_pack.moc"
