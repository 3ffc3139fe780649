# Helpers shared by every folder's CMakeLists.txt.

# jov_library(NAME [SHARED] SOURCES... [DEPS targets...])
# A static library for one folder; its headers are included by path from the repository root.
# SHARED makes it libjov_NAME.so beside the programs instead, for a layer whose state a process
# must hold once however many of our libraries it loads: its symbols are hidden unless a header
# marks them with the library's export macro.
function(jov_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
      OUTPUT_NAME jov_${name}
      C_VISIBILITY_PRESET hidden
      CXX_VISIBILITY_PRESET hidden)
    # clang links its sanitizer runtimes into programs only: an instrumented shared library
    # leaves their symbols for the program that loads it.
    if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize"))
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  jov_check_headers(${name} ${ARG_SOURCES})
endfunction()

# Every header compiles on its own, included twice: one generated translation unit per header of
# the folders that a library's sources are in, compiled with that library's include paths and
# definitions (the first library of a folder takes its headers). A folder lists in
# JOV_HEADERS_NOT_ON_THEIR_OWN the headers that are only text for their includers to expand. The
# sanitizer build leaves the check to the plain build, whose compiler sees the same text.
option(JOV_HEADER_CHECK "Compile every library header on its own" ON)
function(jov_check_headers name)
  if(NOT JOV_HEADER_CHECK OR JOV_SANITIZE)
    return()
  endif()
  set(units)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(folder ${path} DIRECTORY)
    get_property(claimed GLOBAL PROPERTY JOV_HEADER_FOLDERS)
    if(folder IN_LIST claimed OR NOT folder MATCHES "^${PROJECT_SOURCE_DIR}/")
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY JOV_HEADER_FOLDERS ${folder})
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    foreach(header ${headers})
      get_filename_component(header_name ${header} NAME)
      if(header_name IN_LIST JOV_HEADERS_NOT_ON_THEIR_OWN)
        continue()
      endif()
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
      string(MAKE_C_IDENTIFIER ${relative} unit)
      set(unit_file ${CMAKE_BINARY_DIR}/header_check/${unit}.cpp)
      file(CONFIGURE OUTPUT ${unit_file} CONTENT "#include \"${relative}\"\n#include \"${relative}\"\n")
      list(APPEND units ${unit_file})
    endforeach()
  endforeach()
  if(units)
    add_library(${name}_header_check OBJECT ${units})
    target_link_libraries(${name}_header_check PRIVATE ${name})
  endif()
endfunction()

# jov_tests(NAME SOURCES... [DEPS targets...] [PROPERTIES name value...])
# One test executable per folder, each test registered with CTest; PROPERTIES are added to every
# test's own, after those a folder sets for all its tests in JOV_FOLDER_TEST_PROPERTIES.
function(jov_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} jov_test_support GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ${JOV_FOLDER_TEST_PROPERTIES} ${ARG_PROPERTIES})
  jov_discovered_tests_environment(${name})
endfunction()

# jov_benchmark(NAME SOURCES... [DEPS targets...])
# A Google Benchmark program; built with everything, run by hand (bench/ or tools/).
function(jov_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# The test properties of the tests that run the GUI toolkit: its libraries' deliberate leaks are
# suppressed under LeakSanitizer. The toolkit and the web engine are loaded with dlopen, so their
# thread-local blocks are dynamic ones, which GCC 12's LeakSanitizer records from __tls_get_addr
# with bounds it misreads on this glibc: its scan then faults and the check dies. Without the
# interception those blocks are no roots, which can only report more leaks, never hide one.
set(JOV_TOOLKIT_TEST_PROPERTIES
  ENVIRONMENT_MODIFICATION
  "LSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/support/desktop/lsan_toolkit.supp:intercept_tls_get_addr=0")
