#include "foundation/tool_context.h"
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
    if (endManifest)
        pack += lineEnd;
    pack += QByteArray(contentBytes, 'x');
    return pack;
}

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
    void buildToolPadsAndRefuses_data();
    void buildToolPadsAndRefuses();
};

void InstallPackTest::readsPacks_data()
{
    QTest::addColumn<QByteArray>("pack");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("entries");
    QTest::addColumn<qint64>("total");

    QTest::newRow("LF ends") << MakePack({"B|boot.bas|256", "F|a.txt|128"}, 384) << true << 2LL << 384LL;
    QTest::newRow("CR LF ends read the same as LF")
        << MakePack({"B|boot.bas|256", "F|a.txt|128"}, 384, "\r\n") << true << 2LL << 384LL;
    QTest::newRow("80 entries are the most a pack holds")
        << MakePack(Entries(80), 80 * 128) << true << 80LL << 80LL * 128;
    QTest::newRow("an 81st entry is refused")
        << MakePack(Entries(81), 81 * 128) << false << 80LL << 80LL * 128;
    QTest::newRow("size 0") << MakePack({"F|a.txt|0"}, 0) << false << 1LL << 0LL;
    QTest::newRow("negative size") << MakePack({"F|a.txt|-128"}, 0) << false << 1LL << 0LL;
    QTest::newRow("size not a multiple of 128") << MakePack({"F|a.txt|100"}, 100) << false << 1LL << 0LL;
    QTest::newRow("size without digits reads as 0") << MakePack({"F|a.txt|big"}, 0) << false << 1LL << 0LL;
    QTest::newRow("size field missing") << MakePack({"F|a.txt"}, 0) << false << 1LL << 0LL;
    QTest::newRow("hexadecimal size is read as such")
        << MakePack({"F|a.txt|$80"}, 128) << true << 1LL << 128LL;
    QTest::newRow("a size beyond the pack cannot overflow the sums")
        << MakePack({"F|a.txt|9223372036854775680", "F|b.txt|9223372036854775680"}, 128) << false << 1LL
        << 0LL;
    QTest::newRow("no entries") << MakePack({}, 0) << false << 0LL << 0LL;
    QTest::newRow("one content byte too many") << MakePack({"F|a.txt|128"}, 129) << false << 1LL << 128LL;
    QTest::newRow("one content byte too few") << MakePack({"F|a.txt|128"}, 127) << false << 1LL << 128LL;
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
    ToolFixture f;
    f.ctx.pack = {pack.constData(), pack.size()};
    QCOMPARE(ReadInstallPack(f.ctx), valid);
    // After a refusal the table holds whatever was read; nothing uses it.
    if (valid) {
        QCOMPARE(f.ctx.state.packEntryCount, entries);
        QCOMPARE(f.ctx.state.packContentTotal, total);
    }
    QCOMPARE(f.ctx.state.packLength, qint64(pack.size()));
    QVERIFY(f.ctx.state.packData == pack.constData());
}

void InstallPackTest::offsetsFollowTheSizes()
{
    const QByteArray pack = "PKG1\nB|boot.bas|256\nF|a.txt|128\r\nF|b.txt|384\n\n" + QByteArray(256, 'b') +
                            QByteArray(128, 'a') + QByteArray(384, 'c');
    ToolFixture f;
    f.ctx.pack = {pack.constData(), pack.size()};
    QVERIFY(ReadInstallPack(f.ctx));
    const PackEntries &e = f.ctx.buffers->packEntries;
    const qint64 header = pack.indexOf("\n\n") + 2;
    QCOMPARE(e.offset[1], header);
    QCOMPARE(e.offset[2], header + 256);
    QCOMPARE(e.offset[3], header + 384);
    QCOMPARE(pack.at(e.offset[2]), 'a');
    QCOMPARE(pack.at(e.offset[3] - 1), 'a');
    QCOMPARE(e.name[2], QString("a.txt")); // the CR before its LF is not part of the size field or name
    QCOMPARE(e.size[2], 128);
}

void InstallPackTest::readPackLineDropsCrAndStopsAtTheEnd()
{
    const QByteArray pack = "a\rb\r\nlast";
    ToolFixture f;
    f.ctx.state.packData = pack.constData();
    f.ctx.state.packLength = pack.size();
    QCOMPARE(ReadPackLine(f.ctx), QString("ab"));
    QCOMPARE(f.ctx.state.packReadPos, 5);
    QCOMPARE(ReadPackLine(f.ctx), QString("last"));
    QCOMPARE(ReadPackLine(f.ctx), QString());
    QCOMPARE(f.ctx.state.packReadPos, qint64(pack.size()));
}

void InstallPackTest::fieldsAreTakenAsTheyStand()
{
    const QByteArray pack = "PKG1\nB |boot.bas| 128|extra\nF|a b.txt|128\n\n" + QByteArray(256, 'x');
    ToolFixture f;
    f.ctx.pack = {pack.constData(), pack.size()};
    QVERIFY(ReadInstallPack(f.ctx));
    const PackEntries &e = f.ctx.buffers->packEntries;
    QCOMPARE(e.kind[1], QString("B ")); // not the boot loader's kind: the install refuses it
    QCOMPARE(e.name[1], QString("boot.bas"));
    QCOMPARE(e.size[1], 128); // leading spaces of a number are skipped
    QCOMPARE(e.kind[2], QString("F"));
    QCOMPARE(e.name[2], QString("a b.txt"));
}

void InstallPackTest::carriedPack()
{
    ToolFixture f;
    f.ctx.pack = CarriedPack();
    QVERIFY(ReadInstallPack(f.ctx));
    QCOMPARE(f.ctx.state.packLength, 319898);
    QCOMPARE(f.ctx.state.packEntryCount, 30);
    QCOMPARE(f.ctx.state.packContentTotal, 319360);
    const PackEntries &e = f.ctx.buffers->packEntries;
    QCOMPARE(e.offset[1], 538);
    QCOMPARE(e.kind[1], QString("B"));
    QCOMPARE(e.name[1], QString("boot_Ver1.bas"));
    QCOMPARE(e.size[1], 768);
    QCOMPARE(e.name[2], QString("updater.bas"));
    QCOMPARE(e.name[30], QString("timer.bas"));
    QCOMPARE(e.size[30], 131456);
    for (int i = 2; i <= 30; ++i)
        QCOMPARE(e.kind[i], QString("F"));

    const char *data = f.ctx.state.packData;
    const QByteArray boot(data + e.offset[1], e.size[1]);
    QVERIFY(boot.left(boot.indexOf('\n')).contains("boot loader"));
    QVERIFY(boot.contains("upd.flag"));
    const QByteArray timer(data + e.offset[30], e.size[30]);
    QVERIFY(timer.contains("running at"));
    QVERIFY(timer.endsWith('\n'));
}

void InstallPackTest::carriedPackIsReadWhenNoneIsGiven()
{
    ToolFixture f;
    QVERIFY(ReadInstallPack(f.ctx));
    QVERIFY(f.ctx.state.packData == CarriedPack().data); // read in place, not copied
}

void InstallPackTest::buildToolPadsAndRefuses_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("builds");
    QTest::newRow("a short file is padded") << QByteArray("F|a.txt|128\n") << QByteArray("hello\n") << true;
    QTest::newRow("a file of exactly its size")
        << QByteArray("F|a.txt|128\n") << QByteArray(128, 'z') << true;
    QTest::newRow("a file longer than its size")
        << QByteArray("F|a.txt|128\n") << QByteArray(129, 'z') << false;
    QTest::newRow("a size that is not a multiple of 128")
        << QByteArray("F|a.txt|200\n") << QByteArray("hello\n") << false;
    QTest::newRow("a size of 0") << QByteArray("F|a.txt|0\n") << QByteArray() << false;
    QTest::newRow("a missing file") << QByteArray("F|b.txt|128\n") << QByteArray("hello\n") << false;
}

// The build tool that makes the carried pack: its output must be a pack the reader accepts, and it
// must refuse files that would not go whole into XMODEM blocks.
void InstallPackTest::buildToolPadsAndRefuses()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QByteArray, content);
    QFETCH(bool, builds);
    const QString tool = qEnvironmentVariable("PICO_BIN_DIR") + QStringLiteral("/pico_build_pack");
    if (!QFileInfo::exists(tool))
        QSKIP("pico_build_pack is not built");
    QTemporaryDir dir;
    QFile m(dir.filePath("manifest.txt"));
    QVERIFY(m.open(QIODevice::WriteOnly));
    m.write(manifest);
    m.close();
    QFile a(dir.filePath("a.txt"));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write(content);
    a.close();
    QProcess p;
    p.start(tool, {m.fileName(), dir.path(), dir.filePath("pack.cpp")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode() == 0, builds);
    if (!builds)
        return;
    QFile out(dir.filePath("pack.cpp"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray source = out.readAll();
    QByteArray bytes;
    const QByteArray body = source.mid(source.indexOf('{') + 1);
    for (const QByteArray &item : body.split(',')) {
        const QByteArray t = item.trimmed();
        if (t.startsWith("0x"))
            bytes += char(t.mid(2).toInt(nullptr, 16));
    }
    QVERIFY(source.contains("CarriedPackLength = " + QByteArray::number(bytes.size()) + ";"));
    const QByteArray expected =
        "PKG1\n" + manifest + "\n" + content +
        (content.size() < 128 ? QByteArray(127 - content.size(), ' ') + "\n" : QByteArray());
    QCOMPARE(bytes, expected);
    ToolFixture f;
    f.ctx.pack = {bytes.constData(), bytes.size()};
    QVERIFY(ReadInstallPack(f.ctx));
}

QTEST_GUILESS_MAIN(InstallPackTest)
#include "tst_install_pack.moc"
