# Helpers shared by every folder's CMakeLists.txt.

# jov_library(NAME SOURCES... [DEPS targets...])
# A static library for one folder; its headers are included by path from the repository root.
function(jov_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# jov_tests(NAME SOURCES... [DEPS targets...])
# One test executable per folder, each test registered with CTest.
function(jov_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} jov_test_support GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(properties TIMEOUT 120)
  if(JOV_TEST_ENVIRONMENT)
    # One list inside the list of properties: its separators are escaped to survive discovery.
    string(REPLACE ";" "\\;" environment "${JOV_TEST_ENVIRONMENT}")
    list(APPEND properties ENVIRONMENT "${environment}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# jov_benchmark(NAME SOURCES... [DEPS targets...])
# A Google Benchmark program; built with everything, run by hand (bench/ or tools/).
function(jov_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
