# The carried install pack: a host tool turns the board-side files and their manifest into a C++
# source holding the pack's bytes, compiled into the core uncompressed and read in place.
set(PICO_PACK_DIR ${CMAKE_SOURCE_DIR}/src/install/pack)
set(PICO_PACK_SOURCE ${CMAKE_BINARY_DIR}/generated/carried_pack_data.cpp)

add_executable(pico_build_pack ${PICO_PACK_DIR}/build_pack_main.cpp)

file(GLOB PICO_PACK_FILES CONFIGURE_DEPENDS ${PICO_PACK_DIR}/*)
list(FILTER PICO_PACK_FILES EXCLUDE REGEX "(build_pack_main\\.cpp|README\\.md)$")

add_custom_command(
    OUTPUT ${PICO_PACK_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND pico_build_pack ${PICO_PACK_DIR}/manifest.txt ${PICO_PACK_DIR} ${PICO_PACK_SOURCE}
    DEPENDS pico_build_pack ${PICO_PACK_FILES}
    COMMENT "Building the install pack"
    VERBATIM)
target_sources(pico_install PRIVATE ${PICO_PACK_SOURCE})
