/*
 * Keeps the caller's line in a file-level pointer, because a Qt message handler is a plain
 * function that can carry no state.
 */
#include "window/display_check.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char *noDisplayLine = "";

void StartUpMessages(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type != QtFatalMsg)
        return;
    std::fputs(noDisplayLine, stderr);
    std::fputc('\n', stderr);
    // std::_Exit may leave buffered output unwritten.
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

QtMessageHandler ExitOneLineWithoutDisplay(const char *oneLine)
{
    noDisplayLine = oneLine;
    return qInstallMessageHandler(StartUpMessages);
}
