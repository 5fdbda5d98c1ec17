#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The files of the carried install pack after the boot loader, in the order they are sent, with
// their sizes in bytes (whole 128-byte XMODEM blocks, as the board stores them).
inline const QList<QPair<QString, int>> &PackFileSizes()
{
    static const QList<QPair<QString, int>> sizes{
        {"updater.bas", 45824},     {"upload.html", 19072}, {"zc.js", 6400},       {"zippw.txt", 128},
        {"busy.html", 384},         {"denied.html", 384},   {"dev.html", 4864},    {"forbidden.html", 384},
        {"globallocked.html", 512}, {"index.html", 4864},   {"ix.js", 13312},      {"lock.js", 384},
        {"locked.html", 512},       {"loggedon.html", 640}, {"login.html", 1152},  {"logout.html", 384},
        {"recipes.html", 2688},     {"recipes.js", 12928},  {"recipes2.js", 3072}, {"setup.html", 2688},
        {"status.html", 8960},      {"styles.css", 10112},  {"tapo.html", 2816},   {"tapo.js", 10240},
        {"tm1.js", 12160},          {"tm2.js", 11776},      {"tm3.js", 7424},      {"users.html", 3072},
        {"timer.bas", 131456},
    };
    return sizes;
}
