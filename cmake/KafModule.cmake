# kaf_module(NAME DEPS lib...): the static library kaf_NAME from src/NAME/*.cpp.
# Include paths are rooted at src/, so code writes #include "services/error.h".
# Static libraries may depend on each other in cycles (the engine calls hooks
# that the tile module supplies); CMake repeats them on the link line.
function(kaf_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(srcs)
    add_library(kaf_${name} STATIC ${srcs})
    target_include_directories(kaf_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kaf_${name} PUBLIC ${M_DEPS})
  else()
    add_library(kaf_${name} INTERFACE)
    target_include_directories(kaf_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kaf_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# kaf_test(NAME DEPS lib...): the test program test_NAME from tests/NAME/*.cpp,
# registered with CTest test by test. Tests run in their build folder.
function(kaf_test name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE KAF_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KAF_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The editor's recovery files of test runs stay in the build folder.
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name}
                       ENVIRONMENT "XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state")
endfunction()

# kaf_bench(NAME SOURCES... DEPS lib...): a Google Benchmark program bench_NAME.
function(kaf_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(bench_${name} PRIVATE ${B_DEPS} benchmark::benchmark)
endfunction()

# kaf_fuzz(NAME SOURCES... DEPS lib...): a libFuzzer program fuzz_NAME.
function(kaf_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${F_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(fuzz_${name} PRIVATE ${F_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
