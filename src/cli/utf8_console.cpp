/*
 * The constructor remembers a code page only after switching it succeeded, so the destructor
 * restores just what was changed.
 */
#include "cli/utf8_console.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

Utf8Console::Utf8Console()
{
#ifdef Q_OS_WIN
    const UINT output = GetConsoleOutputCP();
    // 0 means the query failed, as with no console attached; a console on 437 is switched and 437
    // saved.
    if (output != 0 && output != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        savedOutput_ = output;
    const UINT input = GetConsoleCP();
    if (input != 0 && input != CP_UTF8 && SetConsoleCP(CP_UTF8))
        savedInput_ = input;
#endif
}

Utf8Console::~Utf8Console()
{
#ifdef Q_OS_WIN
    if (savedOutput_ != 0)
        SetConsoleOutputCP(savedOutput_);
    if (savedInput_ != 0)
        SetConsoleCP(savedInput_);
#endif
}
