# What a Windows user downloads: a zip with the window, the command-line tool, the Qt DLLs and plugins
# they load, the MinGW runtime and a short README (./run package-windows runs cpack -G ZIP). The demo
# window is in it too, under a name of its own (pico-wifi-setup.exe --demo opens it as well): a user
# can try every button before the board arrives.
install(TARGETS pico-wifi-setup pico-wifi-setup-demo pico-wifi-setup-cli RUNTIME DESTINATION .)
install(FILES ${PICO_QT_DLLS} ${PICO_MINGW_RUNTIME_DLLS} DESTINATION .)
foreach(plugin ${PICO_QT_PLUGINS})
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES ${PICO_QT_PLUGIN_DIR}/${plugin} DESTINATION ${folder})
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README-windows.txt DESTINATION . RENAME README.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pico-wifi-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME pico-wifi-setup-${PROJECT_VERSION}-windows-x64)
# One folder inside the zip, named like the zip: unpacking never spills files beside others.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
