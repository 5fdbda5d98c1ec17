// FILES, FLASH LIST and MEMORY replies of any shape: the classification is always one of the kinds
// the answers can give, and a board whose answers hold anything of the user's is never one the
// install may go over unasked.
#include "discovery/board_identification.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    // The input is cut in three at its first two NUL bytes: FILES, the memory and flash reply, OPTION LIST.
    const QStringList parts = text.split(QChar(0));
    Identification found;
    found.answered = true;
    found.files = ReadFilesListing(parts.value(0));
    found.contents = ReadContents(parts.value(1));
    found.options = ReadOptions(parts.value(2));
    PackFootprint pack;
    pack.files = {{QStringLiteral("timer.bas"), 1024}, {QStringLiteral("index.html"), 256}};
    pack.bootLoaderFirstLine = QStringLiteral("' boot loader");
    const BoardFindings findings = ClassifyBoard(found, pack);
    if (findings.kind == BoardKind::None)
        std::abort();
    const BoardHoldings &h = findings.holdings;
    const bool usersThings =
        !h.otherFiles.isEmpty() || (h.programInMemory && !h.programIsPacks) || !UsersSlots(h).isEmpty();
    if (usersThings && findings.kind != BoardKind::HasFiles && findings.kind != BoardKind::Unrecognised)
        std::abort();
    return 0;
}
