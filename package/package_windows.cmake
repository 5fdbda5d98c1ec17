# What a Windows user downloads: a zip with the window, the command-line tool, the Qt DLLs and plugins
# they load, the MinGW runtime and a short README (./run package-windows runs cpack -G ZIP). The demo
# window is in it too, under a name of its own (pico-wifi-setup.exe --demo opens it as well): a user
# can try every button before the board arrives.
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
include(CPack)
