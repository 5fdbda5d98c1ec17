// pico-bench-xmodem: the tool's XMODEM sender on a real pty, one pack entry at a time, driven by
// bench/run over standard input so that process start-up stays out of the timings.
//
//   entries DIR          writes every pack entry's bytes to DIR/<n> and prints "@ entry n name size"
//   send N PATH          opens PATH as the board port, sends entry N as the install does (its own
//                        receive command typed, then XmodemSend), closes; prints
//                        "@ sent N ok|fail ms first-block-ms open-ms" (open-ms: the port's open with
//                        its settle after DTR, which an install has once, not once a transfer)
//   quit
// Without a carried pack (not built yet) the entries are the carried pack's names and sizes with
// fixed pseudo-random bytes: the sender's time depends on the sizes only.
#include "bench/bench_clock.h"
#include "bench/fixed_port_names.h"
#include "tests/support/fake_page_fetch.h"

#include "bench/quiet_reporter.h"
#include "foundation/log_text.h"
#include "foundation/text_rules.h"
#include "foundation/tool_context.h"
#include "install/console_transfer.h"
#include "install/install_pack.h"
#include "link/board_console.h"
#include "link/qt_serial_device.h"
#include "link/real_clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <vector>

namespace {

struct Entry {
    QString name;
    QByteArray bytes;
};

const std::pair<const char *, int> CarriedSizes[] = {
    {"boot_Ver1.bas", 768},  {"updater.bas", 45824},     {"upload.html", 19072}, {"zc.js", 6400},
    {"zippw.txt", 128},      {"busy.html", 384},         {"denied.html", 384},   {"dev.html", 4864},
    {"forbidden.html", 384}, {"globallocked.html", 512}, {"index.html", 4864},   {"ix.js", 13312},
    {"lock.js", 384},        {"locked.html", 512},       {"loggedon.html", 640}, {"login.html", 1152},
    {"logout.html", 384},    {"recipes.html", 2688},     {"recipes.js", 12928},  {"recipes2.js", 3072},
    {"setup.html", 2688},    {"status.html", 8960},      {"styles.css", 10112},  {"tapo.html", 2816},
    {"tapo.js", 10240},      {"tm1.js", 12160},          {"tm2.js", 11776},      {"tm3.js", 7424},
    {"users.html", 3072},    {"timer.bas", 131456},
};

std::vector<Entry> PackEntriesOf(bool &carried)
{
    std::vector<Entry> entries;
    InstallPack pack;
    carried = CarriedPack().data && ReadInstallPack(CarriedPack(), pack);
    if (carried) {
        for (const PackEntry &entry : pack.entries)
            entries.push_back({entry.name, QByteArray(pack.Data(entry), int(entry.size))});
        return entries;
    }
    QRandomGenerator random(20240601);
    for (const auto &[name, size] : CarriedSizes) {
        QByteArray bytes(size, '\0');
        for (char &c : bytes)
            c = char(random.bounded(256));
        entries.push_back({QString::fromLatin1(name), bytes});
    }
    return entries;
}

// Notes when the first packet leaves, to split the handshake from the blocks.
class TimedDevice : public SerialDevice {
public:
    TimedDevice(std::unique_ptr<SerialDevice> inner, qint64 &firstBlockNs)
        : inner_(std::move(inner)), firstBlockNs_(firstBlockNs)
    {
    }
    qint64 BytesWaiting() override { return inner_->BytesWaiting(); }
    qint64 Read(char *buffer, qint64 count) override { return inner_->Read(buffer, count); }
    qint64 Write(const char *buffer, qint64 count) override
    {
        if (firstBlockNs_ == 0 && count >= 132 && buffer[0] == 0x01)
            firstBlockNs_ = MonotonicNs();
        return inner_->Write(buffer, count);
    }
    void SetLine(SerialLine line, bool on) override { inner_->SetLine(line, on); }
    void WaitForInput(qint64 milliseconds) override { inner_->WaitForInput(milliseconds); }

private:
    std::unique_ptr<SerialDevice> inner_;
    qint64 &firstBlockNs_;
};

class TimedProvider : public SerialDeviceProvider {
public:
    qint64 firstBlockNs = 0;
    std::unique_ptr<SerialDevice> Open(const QString &deviceName, const SerialSettings &settings,
                                       const OpenWait &wait) override
    {
        std::unique_ptr<SerialDevice> device = real_.Open(deviceName, settings, wait);
        if (!device)
            return nullptr;
        return std::make_unique<TimedDevice>(std::move(device), firstBlockNs);
    }
    OpenFailure LastOpenFailure() const override { return real_.LastOpenFailure(); }

private:
    QtSerialDeviceProvider real_;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RealClock clock;
    QuietReporter reporter;
    TimedProvider serial;
    FixedPortNames portNames({});
    FakePageFetch pages(clock);
    ToolContext ctx(reporter, clock, serial, portNames, pages);
    BoardConsole console(ctx);
    bool carried = false;
    const std::vector<Entry> entries = PackEntriesOf(carried);
    std::printf("@ pack %s %zu\n", carried ? "carried" : "synthetic", entries.size());
    std::fflush(stdout);

    QTextStream in(stdin);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        const QString command = words.value(0);
        if (command == "quit")
            break;
        if (command == "entries" && words.size() == 2) {
            for (size_t n = 0; n < entries.size(); ++n) {
                QFile file(words[1] + "/" + QString::number(n + 1));
                if (!file.open(QIODevice::WriteOnly) ||
                    file.write(entries[n].bytes) != entries[n].bytes.size())
                    return 1;
                std::printf("@ entry %zu %s %lld\n", n + 1, qPrintable(entries[n].name),
                            (long long)entries[n].bytes.size());
            }
        } else if (command == "send" && words.size() == 3) {
            const size_t n = size_t(words[1].toInt());
            if (n < 1 || n > entries.size())
                return 1;
            const Entry &entry = entries[n - 1];
            // The boot loader goes without a file name, every other entry under its own.
            const QString commandLine = n == 1 ? QStringLiteral("XMODEM RECEIVE")
                                               : QStringLiteral("XMODEM RECEIVE ") + QuoteText(entry.name);
            serial.firstBlockNs = 0;
            const qint64 t0 = MonotonicNs();
            bool ok = console.port.Open(words[2], 0);
            const qint64 t1 = MonotonicNs();
            ok = ok &&
                 SendOverConsole(console, commandLine, entry.bytes.constData(), entry.bytes.size()).end ==
                     XmodemEnd::Sent;
            const qint64 t2 = MonotonicNs();
            console.port.Close();
            std::printf("@ sent %zu %s %.1f %.1f %.1f\n", n, ok ? "ok" : "fail", (t2 - t1) / 1e6,
                        serial.firstBlockNs ? (t2 - serial.firstBlockNs) / 1e6 : -1.0, (t1 - t0) / 1e6);
        } else {
            std::fputs("usage: entries DIR | send N PATH | quit\n", stderr);
        }
        std::fflush(stdout);
    }
    return 0;
}
