# kaf_module(NAME DEPS lib...): the static library kaf_NAME from src/NAME/*.cpp.
# Include paths are rooted at src/, so code writes #include "services/error.h".
# DEPS names every module whose headers NAME includes, and only modules below
# it: the dependencies form no cycle (scripts/check_includes.sh checks both).
# The engine calls the program back through a table of hooks registered at
# run time (engineSetHooks), so it links nothing above it.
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

# The demo data folder that tests read: made once per test run, before them,
# by the CTest fixture "demo" (tests/CMakeLists.txt). Tests copy it before
# they change anything in it. The build's own build/demo is for people.
set(KAF_TEST_DEMO_DIR ${CMAKE_BINARY_DIR}/tests/demo)

# kaf_test(NAME [DEMO] [TILE_HOOKS] DEPS lib...): the test program test_NAME
# from tests/NAME/*.cpp, registered with CTest test by test. Tests run in their
# build folder. DEMO: the tests read the demo folder, named by KAF_DEMO_DIR.
# TILE_HOOKS: the program registers the tile module's engine hooks before its
# tests run (tests/tile_hooks.cpp), as the editor's start-up does.
function(kaf_test name)
  cmake_parse_arguments(T "DEMO;TILE_HOOKS" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  if(T_TILE_HOOKS)
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/tile_hooks.cpp)
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE KAF_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KAF_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    # gtest's threadsafe death tests start the test program again by its own
    # name (argv[0]): under qemu that name (-0) is the program's launcher.
    kaf_program_path(launcher test_${name})
    set_property(TARGET test_${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR} -0 ${launcher})
    # Tests that limit a program's address space skip themselves: the
    # emulator needs more of it than the program.
    target_compile_definitions(test_${name} PRIVATE KAF_EMULATED=1)
  endif()
  # The editor's recovery files and user settings of test runs stay in the build folder.
  set(properties LABELS ${name} ENVIRONMENT "XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state"
      ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${CMAKE_BINARY_DIR}/test-config")
  if(T_DEMO)
    target_compile_definitions(test_${name} PRIVATE KAF_DEMO_DIR="${KAF_TEST_DEMO_DIR}")
    list(APPEND properties FIXTURES_REQUIRED demo)
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# kaf_program_path(VAR TARGET): the command by which a test or a script starts
# the program TARGET itself. Natively that is the program's file; in a cross
# build it is a launcher script that runs the program under the emulator
# (CTest puts the emulator only before the commands it starts).
function(kaf_program_path var target)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(launcher ${CMAKE_BINARY_DIR}/launchers/${target})
  get_property(made GLOBAL PROPERTY KAF_LAUNCHERS)
  if(NOT target IN_LIST made)
    set_property(GLOBAL APPEND PROPERTY KAF_LAUNCHERS ${target})
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    file(GENERATE OUTPUT ${launcher}
         CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
  set(${var} ${launcher} PARENT_SCOPE)
endfunction()

# kaf_bench(NAME SOURCES... DEPS lib...): a Google Benchmark program bench_NAME
# (bench/ holds the headers benchmarks share).
function(kaf_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(bench_${name} PRIVATE ${B_DEPS} benchmark::benchmark)
endfunction()

# kaf_fuzz(NAME SOURCES... DEPS lib... [CORPUS FOLDER]): the fuzz target
# fuzz_NAME and its committed seed corpus (FOLDER in the fuzzer's source
# folder, corpus/ unless named). With KAF_FUZZ it is a libFuzzer program, and
# fuzz_NAME.seeds beside it names the seed folder for .ci/run; in the other
# builds it replays the seeds (fuzz/replay_main.cpp) as the test
# fuzz_NAME_seeds, so an input that once found a fault stays a test.
function(kaf_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(NOT F_CORPUS)
    set(F_CORPUS corpus)
  endif()
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS})
  if(KAF_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCES})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name}.seeds "${seeds}\n")
  else()
    add_executable(fuzz_${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz_${name}_seeds COMMAND fuzz_${name} ${seeds})
    set_tests_properties(fuzz_${name}_seeds PROPERTIES LABELS fuzz)
  endif()
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(fuzz_${name} PRIVATE ${F_DEPS})
endfunction()
