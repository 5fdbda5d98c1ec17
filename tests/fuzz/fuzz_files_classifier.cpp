// FILES replies of any shape: the classification is always one of the three kinds.
#include "discovery/board_identification.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const qint64 kind = ClassifyFilesReply(reply);
    if (kind < 1 || kind > 3)
        std::abort();
    return 0;
}
