# Read by cpack for each generator of the Windows package (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "NSIS")
    # Named so that it is not taken for the program itself; its files go straight into the
    # installation folder, not into a folder named like the zip.
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-installer")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
