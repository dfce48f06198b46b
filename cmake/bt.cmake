# Helpers shared by every folder's CMakeLists.

# bt_library(NAME SOURCES... [LINK targets...])
# One static library per folder; include paths are rooted at the repository.
function(bt_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LINK})
endfunction()

# bt_test(NAME SOURCES... [LINK targets...])
# One GoogleTest executable per library. Tests run offscreen with private
# settings folders so that no test touches the user's files.
function(bt_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LINK} GTest::gtest GTest::gmock bt_testsupport)
  target_compile_definitions(${name} PRIVATE
    BT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    BT_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(${name} resources)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp;ASAN_OPTIONS=detect_leaks=1"
               TIMEOUT 300)
endfunction()

# bt_fuzz(NAME SOURCES... LINK targets...)
# A libFuzzer target fuzz_NAME. In the GCC test build it links a replay driver
# instead and ctest runs it over fuzz/corpus/NAME/ (every input that once
# crashed stays there). With BT_LIBFUZZER (clang, scripts/fuzz) it links libFuzzer.
function(bt_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  add_executable(fuzz_${name} ${A_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE ${A_LINK})
  if(BT_LIBFUZZER)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz_replay_${name}
      COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
      TIMEOUT 600)
  endif()
endfunction()

# bt_link_check(LIBRARY)
# Links every object of LIBRARY into a program of its own, with only the
# libraries LIBRARY names: a call into a library it does not link (one higher
# up) fails the build here, and not first in some program that links both.
function(bt_link_check lib)
  set(main ${CMAKE_BINARY_DIR}/link_check_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(${lib}_link_check ${main})
  target_link_libraries(${lib}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  set_target_properties(${lib}_link_check PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_check)
endfunction()
