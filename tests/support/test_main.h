// The test files of one folder share one executable; each file names its test class with one of
// the macros below, in place of QtTest's QTEST_*MAIN. The executable's main (test_main.cpp) runs
// the class its first argument names (the file's name without .cpp) in a process of its own, with
// the rest of the command line passed on as QtTest reads it:
//   tests_core_async tst_detached -functions
// Run without a name, it lists the names it holds.
#pragma once

#include <QTest>
#ifdef QT_GUI_LIB
#include <QGuiApplication>
#endif

namespace qihe::testing {

using TestMain = int (*)(int argc, char *argv[]);

/// Adds the test of `file` (its __FILE__) to the executable's table, run by `main`.
class TestRegistration
{
public:
    TestRegistration(const char *file, TestMain main);
};

} // namespace qihe::testing

// What QtTest's QTEST_MAIN_WRAPPER does, in a function the table calls instead of main().
#define QIHE_TEST_MAIN_WRAPPER(TestObject, ...)                                                    \
    static int qiheTestMain_##TestObject(int argc, char *argv[])                                   \
    {                                                                                              \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                    \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    static const ::qihe::testing::TestRegistration qiheTestRegistration_##TestObject(             \
        __FILE__, &qiheTestMain_##TestObject);

// QTEST_MAIN: a QGuiApplication (what QTEST_MAIN makes wherever QtGui is linked, as it is for
// every test that uses it), with QtTest's 96 DPI.
#define QIHE_TEST_MAIN(TestObject)                                                                 \
    QIHE_TEST_MAIN_WRAPPER(TestObject, QGuiApplication app(argc, argv);                            \
                           app.setAttribute(Qt::AA_Use96Dpi, true);)

// QTEST_GUILESS_MAIN: a QCoreApplication.
#define QIHE_TEST_GUILESS_MAIN(TestObject)                                                         \
    QIHE_TEST_MAIN_WRAPPER(TestObject, QCoreApplication app(argc, argv);                           \
                           app.setAttribute(Qt::AA_Use96Dpi, true);)

// QTEST_APPLESS_MAIN: no application object.
#define QIHE_TEST_APPLESS_MAIN(TestObject) QIHE_TEST_MAIN_WRAPPER(TestObject)
