# What the Windows build needs beyond the sources: the DLLs its programs load, the programs'
# resources (icon, version, manifest), and, when cross-built on Linux, Wine to run the build's own
# tools.
include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)

# The MinGW runtime: the C++ library, the unwinder and the posix threads library.
set(PICO_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
        # libwinpthread sits in the MinGW sysroot rather than beside the compiler's own libraries.
        find_file(PICO_DLL_${dll} ${dll} PATHS ${CMAKE_FIND_ROOT_PATH} PATH_SUFFIXES lib bin
                  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
        set(path ${PICO_DLL_${dll}})
    endif()
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "The MinGW runtime ${dll} was not found")
    endif()
    list(APPEND PICO_MINGW_RUNTIME_DLLS ${path})
endforeach()

# Qt's DLLs and the plugins the programs load: the windows platform (minimal too, for the tests
# without a display) and the native style.
get_target_property(PICO_QT_CORE_DLL Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(PICO_QT_BIN_DIR ${PICO_QT_CORE_DLL} DIRECTORY)
get_filename_component(PICO_QT_PLUGIN_DIR ${PICO_QT_BIN_DIR}/../plugins ABSOLUTE)
set(PICO_QT_DLLS)
foreach(module Core Gui Widgets SerialPort)
    list(APPEND PICO_QT_DLLS ${PICO_QT_BIN_DIR}/Qt6${module}.dll)
endforeach()
set(PICO_QT_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll)

# Beside the programs in the build folder, as windeployqt would put them, so that they and the tests
# start from there without a PATH.
file(COPY ${PICO_MINGW_RUNTIME_DLLS} ${PICO_QT_DLLS} ${PICO_QT_BIN_DIR}/Qt6Test.dll
     DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
foreach(plugin ${PICO_QT_PLUGINS} platforms/qminimal.dll)
    get_filename_component(folder ${plugin} DIRECTORY)
    file(COPY ${PICO_QT_PLUGIN_DIR}/${plugin} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder})
endforeach()

if(CMAKE_CROSSCOMPILING)
    # Everything of this build runs in one Wine prefix of its own, made by tools/wine_prefix.sh.
    set(PICO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The Wine prefix of this build and its tests")
    find_program(PICO_WINE wine)
    if(PICO_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
        # The install pack's generator is built for Windows (its test runs it there) and runs under
        # Wine during the build.
        set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${PICO_WINE_PREFIX} WINEDEBUG=-all
                                          WINEDLLOVERRIDES=mscoree,mshtml= ${PICO_WINE})
    endif()
endif()
