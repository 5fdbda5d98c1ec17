# The installed tool and its Debian package (cpack -G DEB; ./run package runs it).
#
# The window, the command-line tool and the board simulator go to /usr/bin. The demo window stays
# out: `pico-wifi-setup-cli --demo` already lets a user try the tool without a board, and a second
# menu entry whose ports are simulated boards would be easy to take for the real one.
include(GNUInstallDirs)

install(TARGETS pico-wifi-setup pico-wifi-setup-cli pico-board-sim
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        BUNDLE DESTINATION .)
# The menu finds the program by its desktop entry, and the entry's Icon= by name in the hicolor theme.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/pico-wifi-setup.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/pico-wifi-setup.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(PICO_PACKAGE_MAINTAINER "Pico W Wi-Fi Setup maintainers <maintainers@users.noreply.c-seed-8620ea5a.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pico-wifi-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PICO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wi-Fi setup for a Raspberry Pi Pico W running MMBasic")
# One string: a CMake list would reach the control file with its semicolons.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop tool that prepares a Raspberry Pi Pico W running MMBasic over its USB serial console.\n"
    "It finds the board on the serial ports, reads and checks its Wi-Fi settings, sends new ones,\n"
    "asks the board to scan for networks and installs a timer program by XMODEM.\n"
    "The package holds the window (pico-wifi-setup), the same operations on the command line\n"
    "(pico-wifi-setup-cli) and a simulated board on a pseudo-terminal (pico-board-sim).\n"
    "The board's serial device belongs to the group dialout.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The Qt, C++ and C runtime packages come from the libraries the programs link (dpkg-shlibdeps, in
# dpkg-dev). Qt's X11 platform plugin is in libqt6gui6; on a Wayland session Qt uses qt6-wayland
# when it is there and X11 through Xwayland otherwise.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
