# The Windows build's own test programs, run under wine64 by the Winelib
# build's ctest (see the end of tests/CMakeLists.txt).

# googletest from the sources Debian's libgtest-dev installs, built with MinGW.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Every unit test but the single-image ones, which need ImageMagick and Linux
# processes; the conversion of every corpus image is compared with the Linux
# build's instead (convert_corpus, scripts/compare-corpus-builds).
file(GLOB WINDOWS_UNIT_TESTS CONFIGURE_DEPENDS unit/*.cpp)
list(REMOVE_ITEM WINDOWS_UNIT_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/unit/convert_image_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/unit/source_look_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/unit/gif_animation_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/unit/gif_stills_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/unit/gif_bounds_test.cpp)
# And the kept blocks of FreeImage.dll, through FreeImage's own allocations.
add_executable(unit_tests ${WINDOWS_UNIT_TESTS} memory/kept_blocks_dll_test.cpp images/exif_description.cpp
  images/crafted_jpegs.cpp ${PIXMERE_RES})
target_link_libraries(unit_tests PRIVATE pixmere_core gtest_main)
target_include_directories(unit_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(convert_corpus native/convert_corpus.cpp ${PIXMERE_RES})
target_link_libraries(convert_corpus PRIVATE pixmere_core)
