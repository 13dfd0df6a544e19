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
# one Qt Quick Test executable for the tst_*.qml files of `dir`, registered as one CTest entry per
# file (NAME.<file>) so they run in parallel, labelled "qml". LIBRARIES name the QML modules'
# plugin targets (and anything else the setup code needs).
function(qihe_add_qml_test name)
  cmake_parse_arguments(ARG "" "DIRECTORY;TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/quick_test_setup.h
    ${PROJECT_SOURCE_DIR}/tests/support/accessibility_probe.h)
  target_link_libraries(${name} PRIVATE Qt6::QuickTest Qt6::Quick Qt6::Test qihe_test_support ${ARG_LIBRARIES})
  target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${ARG_DIRECTORY}")
  file(GLOB qml_tests CONFIGURE_DEPENDS ${ARG_DIRECTORY}/tst_*.qml)
  foreach(qml_test IN LISTS qml_tests)
    get_filename_component(stem ${qml_test} NAME_WE)
    add_test(NAME ${name}.${stem} COMMAND ${name} -input ${qml_test})
    set_tests_properties(${name}.${stem} PROPERTIES
      LABELS qml
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ARG_ENVIRONMENT}")
  endforeach()
endfunction()
