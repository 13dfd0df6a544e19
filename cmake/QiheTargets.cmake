# qihe_add_library(NAME SOURCES ... [LIBRARIES ...]): one static library per source folder.
function(qihe_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES})
endfunction()

# qihe_add_test(NAME SOURCES ... [LIBRARIES ...] [LABELS ...] [TIMEOUT s] [ENVIRONMENT ...]
#               [FIXTURES ...]): one QtTest executable registered with CTest.
function(qihe_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT;FIXTURES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test qihe_test_support ${ARG_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ARG_ENVIRONMENT}")
  if(ARG_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
endfunction()

# qihe_add_qml_test(NAME SOURCES ... DIRECTORY dir [LIBRARIES ...] [TIMEOUT s] [ENVIRONMENT ...]):
# one Qt Quick Test executable running every tst_*.qml of `dir`, labelled "qml". LIBRARIES name
# the QML modules' plugin targets (and anything else the setup code needs).
function(qihe_add_qml_test name)
  cmake_parse_arguments(ARG "" "DIRECTORY;TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/quick_test_setup.h)
  target_link_libraries(${name} PRIVATE Qt6::QuickTest Qt6::Quick Qt6::Test qihe_test_support ${ARG_LIBRARIES})
  target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${ARG_DIRECTORY}")
  add_test(NAME ${name} COMMAND ${name} -input ${ARG_DIRECTORY})
  set_tests_properties(${name} PROPERTIES
    LABELS qml
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ARG_ENVIRONMENT}")
endfunction()
