# What a Windows user downloads: a zip with the window, the command-line tool, the Qt DLLs and plugins
# they load, the MinGW runtime and a short README, and an installer of the same files (./run
# package-windows runs cpack -G ZIP and -G NSIS). The demo window is in both, under a name of its own
# (pico-wifi-setup.exe --demo opens it as well): a user can try every button before the board arrives.
install(TARGETS pico-wifi-setup pico-wifi-setup-demo pico-wifi-setup-cli RUNTIME DESTINATION .)
install(FILES ${PICO_QT_DLLS} ${PICO_MINGW_RUNTIME_DLLS} DESTINATION .)
set(installed_dlls)
foreach(dll ${PICO_QT_DLLS} ${PICO_MINGW_RUNTIME_DLLS})
    get_filename_component(name ${dll} NAME)
    list(APPEND installed_dlls ${name})
endforeach()
foreach(plugin ${PICO_QT_PLUGINS})
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES ${PICO_QT_PLUGIN_DIR}/${plugin} DESTINATION ${folder})
    list(APPEND installed_dlls ${plugin})
endforeach()
# CPACK_STRIP_FILES strips the programs only: the DLLs are copied as they come, and Qt's and the
# C++ library's debug data are two thirds of their size. The copies in the package lose it; the
# build folder's keep it for a debugger.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(dll ${installed_dlls})
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dll}\"
                            RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                message(FATAL_ERROR \"Stripping \${dll} failed\")
            endif()
        endforeach()
    endif()
")
# Notepad before Windows 10 1809 shows a README with bare line feeds as one long line.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README-windows.txt ${CMAKE_BINARY_DIR}/package/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pico-wifi-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME pico-wifi-setup-${PROJECT_VERSION}-windows-x64)
# One folder inside the zip, named like the zip: unpacking never spills files beside others.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# The values reach cpack as written here: the installer's script lines below hold quotes.
set(CPACK_VERBATIM_VARIABLES ON)
# What differs between the zip and the installer, read by cpack for each generator.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_windows_generators.cmake)

# The installer (NSIS): into Program Files\Pico W Wi-Fi Setup, a Start-menu folder with the window and
# the demo window, an entry in Add/Remove Programs with its uninstaller. Both take /S for a silent run.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Pico W Wi-Fi Setup")
set(CPACK_PACKAGE_VENDOR "Pico W Wi-Fi Setup")
set(CPACK_NSIS_PACKAGE_NAME "Pico W Wi-Fi Setup ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Pico W Wi-Fi Setup")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# The demo's entry says what it is: a window on simulated boards, not the real one.
set(CPACK_PACKAGE_EXECUTABLES
    pico-wifi-setup "Pico W Wi-Fi Setup"
    pico-wifi-setup-demo "Pico W Wi-Fi Setup demo (simulated boards, no Pico needed)")
set(CPACK_NSIS_INSTALLED_ICON_NAME pico-wifi-setup.exe)
set(CPACK_NSIS_MUI_ICON ${PICO_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${PICO_WINDOWS_ICON})
# The tool has no licence text of its own to show; without this CPack shows CMake's.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# A newer version replaces an installed one: its uninstaller runs first (silently with /S).
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit installer for a 64-bit program: it sees the 64-bit Program Files and registry without
# redirection, and runs where only 64-bit Windows programs do (Wine without its 32-bit part). The
# Start-menu folder is named like the tool, without the version the installer's title shows.
string(CONCAT CPACK_NSIS_DEFINES
    "Target amd64-unicode\n"
    "!define MUI_STARTMENUPAGE_DEFAULTFOLDER \"Pico W Wi-Fi Setup\"")
include(CPack)
