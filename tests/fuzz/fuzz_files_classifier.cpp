// FILES replies of any shape: the classification is always one of the kinds a listing can give.
#include "discovery/board_identification.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const BoardKind kind =
        ClassifyFilesReply(reply, {QStringLiteral("timer.bas"), QStringLiteral("index.html")});
    if (kind == BoardKind::None)
        std::abort();
    return 0;
}
