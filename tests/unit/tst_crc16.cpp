/*
 * Checks the CRC and the packets of the XMODEM sender without a board. Crc16Xmodem is first held
 * to known values; packetLayout() then runs a whole XmodemSend over a ByteLink made of two lambdas
 * and takes the recorded writes apart. The lambdas share the answer queue, so a write by the
 * sender queues the reply that its next read takes.
 */
#include "foundation/stop_token.h"
#include "install/xmodem_sender.h"
#include "support/virtual_clock.h"

#include <QtTest>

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
    // Where char is signed, FF and 80 would enter the calculation as negative numbers if they were
    // widened without going through unsigned char.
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
    // A receiver that asks with one byte and accepts everything, recording each write: enough to
    // see the packets as they go on the wire.
    VirtualClock clock;
    QList<QByteArray> writes;
    QByteArray answers(1, askWith);
    const ByteLink link{[&](qint64 ms) -> std::optional<unsigned char> {
                            if (answers.isEmpty()) {
                                // An empty queue stands for a timeout: the clock moves on by the
                                // full wait, so the sender's time limits can run out.
                                clock.Advance(ms);
                                return std::nullopt;
                            }
                            const char byte = answers.at(0);
                            answers.remove(0, 1);
                            return static_cast<unsigned char>(byte);
                        },
                        [&](const char *bytes, qint64 count) {
                            writes.append(QByteArray(bytes, count));
                            // Packets and the EOT are all answered with ACK (0x06), so nothing is
                            // sent again and the number of writes is exact.
                            answers += '\x06';
                            return count;
                        },
                        clock};

    // Two full blocks, so no padding comes in. The filler starts block 1 with 3 and block 2 with
    // 131 (899 mod 256), which shows up swapped or repeated blocks.
    QByteArray data(2 * 128, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + 3);
    QCOMPARE(
        XmodemSend(link, LineBefore::Quiet, data.constData(), data.size(), XmodemProgress(), StopToken()).end,
        XmodemEnd::Sent);

    // Two packets, one EOT.
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes[2], QByteArray("\x04"));
    for (int block = 1; block <= 2; ++block) {
        const QByteArray packet = writes[block - 1];
        QCOMPARE(packet.size(), packetLength);
        QCOMPARE(packet.at(0), '\x01');
        QCOMPARE(uchar(packet.at(1)), uchar(block));
        // The complement of the block number: 254 for block 1, 253 for block 2.
        QCOMPARE(uchar(packet.at(2)), uchar(255 - block));
        const QByteArray payload = packet.mid(3, 128);
        QCOMPARE(payload, data.mid((block - 1) * 128, 128));
        if (packetLength == 133) {
            // The CRC covers the 128 data bytes and not the 3 header bytes, so it stands at 3 +
            // 128 = 131.
            const qint64 crc = Crc16Xmodem(reinterpret_cast<const unsigned char *>(payload.constData()), 128);
            QCOMPARE(uchar(packet.at(131)), uchar(crc >> 8)); // high byte first
            QCOMPARE(uchar(packet.at(132)), uchar(crc & 0xFF));
        } else {
            // The older check is one byte, the sum of the data bytes modulo 256, which makes the
            // packet one byte shorter.
            int sum = 0;
            for (char c : payload)
                sum += uchar(c);
            QCOMPARE(uchar(packet.at(131)), uchar(sum % 256));
        }
    }
}

QTEST_GUILESS_MAIN(Crc16Test)
#include "tst_crc16.moc"
