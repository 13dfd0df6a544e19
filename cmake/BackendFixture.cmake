# qihe_add_backend_fixture(NAME [ARGS ...])
#
# Defines the CTest fixture NAME: one local backend (tools/dev_backend) for the tests that require
# it, started on an ephemeral loopback port with --test-control by the setup test NAME_backend_start
# and stopped by the cleanup test NAME_backend_stop (which also fails when the backend's log shows a
# sanitizer report). ARGS are passed on to the backend (e.g. --data <dir>).
#
# Sets NAME_BACKEND_DIR in the caller's scope: the fixture's folder, which holds
#   port               the port number (the backend serves https://127.0.0.1:<port> and [::1])
#   certs/ca.pem       the CA that signed the backend's certificate (trust it)
#   other-ca/ca.pem    an unrelated CA (for the untrusted-certificate tests)
#   backend.log        the backend's console
#
# A test uses it like this:
#   qihe_add_backend_fixture(tst_v2_transport)
#   qihe_add_test(tst_v2_transport SOURCES ... LABELS integration FIXTURES tst_v2_transport
#                 ENVIRONMENT QIHE_BACKEND_DIR=${tst_v2_transport_BACKEND_DIR})
include_guard(GLOBAL)

function(qihe_add_backend_fixture name)
  cmake_parse_arguments(ARG "" "" "ARGS" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/backend-fixtures/${name})
  set(script ${PROJECT_SOURCE_DIR}/tools/dev_backend/fixture.sh)

  add_test(NAME ${name}_backend_start
           COMMAND bash ${script} start ${dir} $<TARGET_FILE:dev_backend> ${ARG_ARGS})
  add_test(NAME ${name}_backend_stop COMMAND bash ${script} stop ${dir})
  # The backend inherits the sanitizer settings of the tests (it is built in the same tree).
  set_tests_properties(${name}_backend_start PROPERTIES
    FIXTURES_SETUP ${name}
    LABELS integration
    TIMEOUT 60
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  set_tests_properties(${name}_backend_stop PROPERTIES
    FIXTURES_CLEANUP ${name}
    LABELS integration
    TIMEOUT 30)
  set(${name}_BACKEND_DIR ${dir} PARENT_SCOPE)
endfunction()
