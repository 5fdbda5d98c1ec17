#!/usr/bin/env bash
# Makes (or refreshes) the Wine prefix in which the Windows build's tools and tests run:
#   tools/wine_prefix.sh [--no-qt-settings] PREFIX
# - Qt's settings for every program in it: Wine passes no QT_* variable from Linux, so they live in
#   the prefix's HKCU\Environment. The tests draw with the minimal platform (no display needed) and
#   QtTest reports on stderr. --no-qt-settings leaves them out: a prefix as a Windows user's
#   machine, for the zip's programs.
# - No COM port of the machine: Wine maps /dev/ttyS*, /dev/ttyUSB* and /dev/ttyACM* to the first free
#   COMn at every start. COM1 to COM99 are taken by empty entries in HKLM\Software\Wine\Ports, so a
#   device found on this machine lands at COM100 or above, where the tool never looks, and only what
#   a test maps itself is there.
set -euo pipefail
qt_settings=1
if [ "${1:-}" = "--no-qt-settings" ]; then
    qt_settings=0
    shift
fi
prefix=$(realpath -m "$1")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
if [ ! -f "$prefix/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
    # Wine's first start in a prefix runs its set-up in the background; let it finish.
    wineserver -w
fi
reg=$(mktemp --suffix=.reg)
{
    echo 'REGEDIT4'
    echo
    if [ "$qt_settings" = 1 ]; then
        echo '[HKEY_CURRENT_USER\Environment]'
        echo '"QT_QPA_PLATFORM"="minimal:enable_fonts"'
        echo '"QT_FORCE_STDERR_LOGGING"="1"'
        echo
    fi
    echo '[HKEY_LOCAL_MACHINE\Software\Wine\Ports]'
    for n in $(seq 1 99); do echo "\"COM$n\"=\"\""; done
} >"$reg"
wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1
wineserver -w
rm -f "$reg" "$prefix"/dosdevices/com*
