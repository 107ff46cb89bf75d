# The fuzz targets, read by both the libFuzzer build (fuzz/CMakeLists.txt) and the replay tests
# of the ordinary build (tests/fuzz/CMakeLists.txt). A target <name> is fuzz/<name>.cpp with its
# seed corpus in fuzz/corpus/<name>/ and its kept crash files in tests/fuzz/regressions/<name>/.
set(ZELMORA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZELMORA_FUZZ_TARGETS parse_number format_general biff_sheet clipboard_grid picture_load
  fit_arithmetic bmp_decode work_file)
set(ZELMORA_FUZZ_SUPPORT ${ZELMORA_FUZZ_DIR}/FuzzCheck.cpp ${ZELMORA_FUZZ_DIR}/RangeCheck.cpp
  ${ZELMORA_FUZZ_DIR}/SheetCheck.cpp ${ZELMORA_FUZZ_DIR}/TableText.cpp)

# The library a target exercises.
function(zelmora_fuzz_library name out)
  if(name STREQUAL "picture_load" OR name STREQUAL "bmp_decode")
    set(${out} zelmora_platform PARENT_SCOPE)
  else()
    set(${out} zelmora_core PARENT_SCOPE)
  endif()
endfunction()

# Builds fuzz/<name>.cpp with the given main (none: libFuzzer's) as the executable <executable>.
function(zelmora_fuzz_executable executable name)
  add_executable(${executable} ${ZELMORA_FUZZ_DIR}/${name}.cpp ${ZELMORA_FUZZ_SUPPORT} ${ARGN})
  target_include_directories(${executable} PRIVATE ${ZELMORA_FUZZ_DIR})
  zelmora_fuzz_library(${name} library)
  target_link_libraries(${executable} PRIVATE ${library} zelmora_options)
endfunction()
