# The resources each Windows program carries: its icon, its version information (Properties >
# Details in Explorer) and its application manifest, from package/windows/program.rc.in and
# program.manifest.in, compiled by CMake's RC language (windres with MinGW, rc with MSVC).
enable_language(RC)

set(PICO_WINDOWS_ICON ${CMAKE_SOURCE_DIR}/package/windows/pico-wifi-setup.ico)

# pico_windows_resources(TARGET DESCRIPTION [WINDOW]): DESCRIPTION is the file's description;
# WINDOW marks a program with a window, whose manifest declares it aware of each monitor's scale
# (PerMonitorV2, and per-monitor for Windows before version 1703, which reads only dpiAware).
function(pico_windows_resources target description)
    cmake_parse_arguments(PARSE_ARGV 2 arg "WINDOW" "" "")
    set(PICO_RC_NAME ${target})
    set(PICO_RC_DESCRIPTION ${description})
    set(PICO_RC_VERSION_COMMAS
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    set(PICO_MANIFEST_DPI "")
    if(arg_WINDOW)
        string(CONCAT PICO_MANIFEST_DPI
            "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>\n"
            "      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>\n")
    endif()
    set(dir ${CMAKE_BINARY_DIR}/resources/${target})
    set(PICO_RC_ICON ${PICO_WINDOWS_ICON})
    set(PICO_RC_MANIFEST ${dir}/${target}.manifest)
    configure_file(${CMAKE_SOURCE_DIR}/package/windows/program.manifest.in ${PICO_RC_MANIFEST} @ONLY)
    configure_file(${CMAKE_SOURCE_DIR}/package/windows/program.rc.in ${dir}/${target}.rc @ONLY)
    # The resource compiler reads the icon and the manifest: a change to either rebuilds the resources.
    set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS
                                "${PICO_WINDOWS_ICON};${PICO_RC_MANIFEST}")
    target_sources(${target} PRIVATE ${dir}/${target}.rc)
endfunction()
