#include "install/xmodem_sender.h"
#include "link/board_console.h"
#include "support/tool_fixture.h"

#include <QtTest>

// A receiver that asks with one byte and accepts everything, recording each write: enough to see
// the packets as they go on the wire.
class AcceptingReceiver : public SerialDevice {
public:
    AcceptingReceiver(VirtualClock &clock, char askWith, QList<QByteArray> &writes)
        : clock_(clock), askWith_(askWith), writes_(writes)
    {
    }
    qint64 BytesWaiting() override { return pending_.size(); }
    qint64 Read(char *buffer, qint64 count) override
    {
        const qint64 n = qMin<qint64>(count, pending_.size());
        memcpy(buffer, pending_.constData(), size_t(n));
        pending_.remove(0, n);
        return n;
    }
    qint64 Write(const char *buffer, qint64 count) override
    {
        const QByteArray bytes(buffer, count);
        writes_.append(bytes);
        if (bytes == "\r")
            pending_ += askWith_;
        else if (bytes.startsWith('\x01') || bytes == "\x04")
            pending_ += '\x06';
        return count;
    }
    void SetLine(SerialLine, bool) override {}
    void WaitForInput(qint64 milliseconds) override
    {
        if (pending_.isEmpty())
            clock_.Advance(milliseconds);
    }

private:
    VirtualClock &clock_;
    char askWith_;
    QList<QByteArray> &writes_;
    QByteArray pending_;
};

class Crc16Test : public QObject {
    Q_OBJECT

private slots:
    void crc16Xmodem_data();
    void crc16Xmodem();
    void packetLayout_data();
    void packetLayout();
};

void Crc16Test::crc16Xmodem_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("crc");
    QTest::newRow("check value of CRC-16/XMODEM") << QByteArray("123456789") << qint64(0x31C3);
    QTest::newRow("nothing gives the initial value 0, no final XOR") << QByteArray() << qint64(0);
    QTest::newRow("a reflected CRC would differ on a single byte") << QByteArray("A") << qint64(0x58E5);
    QTest::newRow("bytes above 127 are not sign-extended") << QByteArray("\xff\x80") << qint64(0x9277);
}

void Crc16Test::crc16Xmodem()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, crc);
    QCOMPARE(Crc16Xmodem(reinterpret_cast<const unsigned char *>(data.constData()), data.size()), crc);
}

void Crc16Test::packetLayout_data()
{
    QTest::addColumn<char>("askWith");
    QTest::addColumn<int>("packetLength");
    QTest::newRow("C asks for CRC-16: 133-byte packets") << 'C' << 133;
    QTest::newRow("NAK asks for the checksum: 132-byte packets") << '\x15' << 132;
}

void Crc16Test::packetLayout()
{
    QFETCH(char, askWith);
    QFETCH(int, packetLength);
    QList<QByteArray> writes;
    TableSerialProvider provider;
    ToolFixture f(&provider);
    provider.Add("COM3", [&](const SerialSettings &) {
        return std::make_unique<AcceptingReceiver>(f.clock, askWith, writes);
    });
    QVERIFY(f.ctx.console.Open("COM3", 0));

    QByteArray data(2 * 128, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + 3);
    QVERIFY(XmodemSend(f.ctx.console, "XMODEM RECEIVE \"a.txt\"", data.constData(), data.size()));

    // The command typed without a line end, the CR alone, two packets, one EOT.
    QCOMPARE(writes.size(), 5);
    QCOMPARE(writes[0], QByteArray("XMODEM RECEIVE \"a.txt\""));
    QCOMPARE(writes[1], QByteArray("\r"));
    QCOMPARE(writes[4], QByteArray("\x04"));
    for (int block = 1; block <= 2; ++block) {
        const QByteArray packet = writes[1 + block];
        QCOMPARE(packet.size(), packetLength);
        QCOMPARE(packet.at(0), '\x01');
        QCOMPARE(uchar(packet.at(1)), uchar(block));
        QCOMPARE(uchar(packet.at(2)), uchar(255 - block));
        const QByteArray payload = packet.mid(3, 128);
        QCOMPARE(payload, data.mid((block - 1) * 128, 128));
        if (packetLength == 133) {
            const qint64 crc = Crc16Xmodem(reinterpret_cast<const unsigned char *>(payload.constData()), 128);
            QCOMPARE(uchar(packet.at(131)), uchar(crc >> 8)); // high byte first
            QCOMPARE(uchar(packet.at(132)), uchar(crc & 0xFF));
        } else {
            int sum = 0;
            for (char c : payload)
                sum += uchar(c);
            QCOMPARE(uchar(packet.at(131)), uchar(sum % 256));
        }
    }
}

QTEST_GUILESS_MAIN(Crc16Test)
#include "tst_crc16.moc"
