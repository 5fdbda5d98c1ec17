# Checks of the Windows build that run its programs under Wine, beside the QtTest programs.
# Label "wine"; each runs alone, as they map COM ports in the build's Wine prefix.
add_test(NAME wine_com_ports
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/test_com_ports.sh ${PICO_WINE_PREFIX}
                 $<TARGET_FILE:pico-wifi-setup-cli>)
set_tests_properties(wine_com_ports PROPERTIES LABELS wine RUN_SERIAL ON)
