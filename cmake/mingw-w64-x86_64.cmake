# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, the posix-threads variant (std::thread
# and std::mutex need it). Used by ./run windows; pass the Qt for Windows as QT_MINGW_PREFIX and
# CMAKE_PREFIX_PATH, and the host's Qt tools (moc, rcc, uic) as QT_HOST_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PICO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PICO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PICO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PICO_MINGW}-windres)
set(CMAKE_AR /usr/bin/${PICO_MINGW}-gcc-ar-posix)
set(CMAKE_RANLIB /usr/bin/${PICO_MINGW}-gcc-ranlib-posix)
# Libraries, headers and packages for the target come from the MinGW sysroot and the Qt prefix;
# programs (moc, rcc, uic) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${PICO_MINGW})
if(DEFINED QT_MINGW_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${QT_MINGW_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
