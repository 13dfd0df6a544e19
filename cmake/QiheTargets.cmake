# qihe_add_library(NAME SOURCES ... [LIBRARIES ...]): one static library per source folder.
function(qihe_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LIBRARIES})
endfunction()

# qihe_add_test(NAME SOURCES ... [LIBRARIES ...] [LABELS ...] [TIMEOUT s] [ENVIRONMENT ...]
#               [FIXTURES ...] [DEFINITIONS ...] [DEPENDS target...]): one QtTest test registered
# with CTest as NAME. The tests of one folder share one executable, tests_<folder path with _>
# (see qihe_test_runner), so that the folder pays for one moc run, one set of template
# instantiations and one link instead of one per test: SOURCES and LIBRARIES join it, and the
# test's file names its class with QIHE_TEST_MAIN, QIHE_TEST_GUILESS_MAIN or QIHE_TEST_APPLESS_MAIN
# (tests/support/test_main.h) in place of QtTest's QTEST_*MAIN; CTest runs
# `<runner> <file name without .cpp>`, one process per test as before. DEFINITIONS (NAME=value)
# and DEPENDS therefore hold for the whole folder's executable: a name given two values in one
# folder stops the configuration. A target NAME builds the test's executable.
function(qihe_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT;FIXTURES;DEFINITIONS;DEPENDS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  qihe_test_runner(runner)
  # The test's key in the executable's table: its test file's name.
  set(main_source "")
  foreach(source IN LISTS ARG_SOURCES)
    if(source MATCHES "(^|/)tst_[^/]*\\.cpp$" AND NOT main_source)
      set(main_source ${source})
    endif()
  endforeach()
  if(NOT main_source)
    message(FATAL_ERROR "qihe_add_test(${name}): no tst_*.cpp among its sources")
  endif()
  get_filename_component(key ${main_source} NAME_WE)
  target_sources(${runner} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${runner} PRIVATE ${ARG_LIBRARIES})
  foreach(definition IN LISTS ARG_DEFINITIONS)
    string(REGEX REPLACE "=.*" "" macro "${definition}")
    get_property(known TARGET ${runner} PROPERTY QIHE_TEST_DEFINITION_${macro})
    if(DEFINED known AND NOT known STREQUAL definition)
      message(FATAL_ERROR "qihe_add_test(${name}): ${macro} has another value in ${runner} (${known})")
    endif()
    set_property(TARGET ${runner} PROPERTY QIHE_TEST_DEFINITION_${macro} "${definition}")
    if(NOT DEFINED known)
      target_compile_definitions(${runner} PRIVATE "${definition}")
    endif()
  endforeach()
  if(ARG_DEPENDS)
    add_dependencies(${runner} ${ARG_DEPENDS})
  endif()
  add_custom_target(${name})
  add_dependencies(${name} ${runner})
  add_test(NAME ${name} COMMAND ${runner} ${key})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ARG_ENVIRONMENT}")
  if(ARG_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
endfunction()

# qihe_test_runner(OUT): sets OUT to the current folder's test executable, made on first use.
function(qihe_test_runner out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" runner "${folder}")
  if(NOT TARGET ${runner})
    add_executable(${runner})
    set_property(TARGET ${runner} PROPERTY QIHE_TEST_RUNNER ON)
    target_link_libraries(${runner} PRIVATE qihe_test_main Qt6::Test qihe_test_support)
  endif()
  set(${out} ${runner} PARENT_SCOPE)
endfunction()

# qihe_add_qml_test(NAME SOURCES ... DIRECTORY dir... [LIBRARIES ...] [TIMEOUT s] [ENVIRONMENT ...]):
# one Qt Quick Test executable for the tst_*.qml files of each `dir`, registered as one CTest entry
# per file (NAME.<file>) so they run in parallel, labelled "qml". Run by hand without -input, it
# runs the first dir's files. LIBRARIES name the QML modules' plugin targets (and anything else the
# setup code needs).
function(qihe_add_qml_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT;DIRECTORY" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/quick_test_setup.h
    ${PROJECT_SOURCE_DIR}/tests/support/accessibility_probe.h)
  target_link_libraries(${name} PRIVATE Qt6::QuickTest Qt6::Quick Qt6::Test qihe_test_support ${ARG_LIBRARIES})
  list(GET ARG_DIRECTORY 0 first_directory)
  target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${first_directory}")
  list(TRANSFORM ARG_DIRECTORY APPEND /tst_*.qml OUTPUT_VARIABLE qml_patterns)
  file(GLOB qml_tests CONFIGURE_DEPENDS ${qml_patterns})
  foreach(qml_test IN LISTS qml_tests)
    get_filename_component(stem ${qml_test} NAME_WE)
    add_test(NAME ${name}.${stem} COMMAND ${name} -input ${qml_test})
    set_tests_properties(${name}.${stem} PROPERTIES
      LABELS qml
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ARG_ENVIRONMENT}")
  endforeach()
endfunction()

# qihe_finish_targets(): called once after every folder is added.
# - Test code (every target under tests/) compiles at -O0: its own code gains nothing from the
#   optimiser, which took a quarter of each test file's compile time; the app's libraries keep the
#   tree's level, and the sanitizers instrument both alike.
# - With GCC every C++ target (ours and the ones Qt's QML tooling adds) compiles against one of
#   two precompiled headers built once per tree, one at the tree's level and one at the tests'.
#   GCC checks each use against the header's flags and macros and falls back to plain parsing when
#   they differ (-Winvalid-pch says so), so a mismatch costs time, never correctness. Clang's
#   stricter checks would fail the fuzz tree, which stays without.
# - Each target's moc collection unit and its compiled-in resources compile without it: they are
#   small, and loading the 180 MB header cost several times what they parse.
# - The app's libraries (every target under src/) compile as unity units of QIHE_UNITY_BATCH
#   files each: their files share the same Qt, nlohmann and QCoro templates, which one unit
#   instantiates once instead of once per file. Only the hand-written files under src/ join a unit;
#   what Qt's tools generate (moc, resources, QML type registration and caches) stays apart. Files
#   of one library therefore must not define two file-local helpers of the same name.
# - Likewise each folder's test executable (qihe_add_test) compiles its test files as unity units
#   of QIHE_TEST_UNITY_BATCH files, in the order the folder adds them: test files of one folder
#   must not define two file-local helpers, constants or metatype declarations of the same name
#   (a metatype several files need goes into a header they share).
set(QIHE_TEST_COMPILE_OPTIONS -O0)

function(qihe_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qihe_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qihe_add_pch name)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/qihe_pch.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/qihe_pch.h)
endfunction()

function(qihe_unity_build target dir batch joining)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes the anonymous namespace of an included file for a header's and warns about every
    # coroutine frame that holds one of its types; each file is its own unit's main file in spirit.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${dir}/${source}")
    endif()
    if(NOT source MATCHES "${joining}")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    get_target_property(bindir ${target} BINARY_DIR)
    set_source_files_properties(${bindir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

function(qihe_finish_targets)
  set(pch OFF)
  if(QIHE_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(pch ON)
  endif()
  qihe_targets_below(${PROJECT_SOURCE_DIR} targets)
  if(pch)
    qihe_add_pch(qihe_pch)
    qihe_add_pch(qihe_test_pch)
    target_compile_options(qihe_test_pch PRIVATE ${QIHE_TEST_COMPILE_OPTIONS})
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    set(is_test OFF)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      set(is_test ON)
      set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS ${QIHE_TEST_COMPILE_OPTIONS})
    endif()
    if(QIHE_UNITY AND dir MATCHES "^${PROJECT_SOURCE_DIR}/src(/|$)")
      qihe_unity_build(${target} ${dir} ${QIHE_UNITY_BATCH} "^${PROJECT_SOURCE_DIR}/src/.*\\.cpp$")
    endif()
    get_target_property(runner ${target} QIHE_TEST_RUNNER)
    if(QIHE_TEST_UNITY AND runner)
      qihe_unity_build(${target} ${dir} ${QIHE_TEST_UNITY_BATCH} "^${PROJECT_SOURCE_DIR}/tests/.*\\.cpp$")
    endif()
    if(pch)
      get_target_property(bindir ${target} BINARY_DIR)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_source_files_properties(${bindir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${dir}/${source}")
        endif()
        if(source MATCHES "^${CMAKE_BINARY_DIR}/.*/qrc_[^/]*\\.cpp$")
          set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
      if(is_test)
        set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM qihe_test_pch)
      else()
        set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM qihe_pch)
      endif()
    endif()
  endforeach()
endfunction()
