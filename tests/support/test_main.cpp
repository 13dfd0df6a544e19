// The shared main of a folder's test executable: runs the one test its first argument names.
#include "support/test_main.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace qihe::testing {
namespace {

std::map<std::string, TestMain> &registeredTests()
{
    static std::map<std::string, TestMain> tests;
    return tests;
}

// "…/tests/core/async/tst_detached.cpp" -> "tst_detached"
std::string testName(const char *file)
{
    std::string name(file);
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

TestRegistration::TestRegistration(const char *file, TestMain main)
{
    registeredTests().emplace(testName(file), main);
}

} // namespace qihe::testing

int main(int argc, char *argv[])
{
    // Qt's network threads may still be winding down when the process exits: OpenSSL's own exit
    // handler would free their thread-local state under them (a double free at exit). The
    // process's end frees everything anyway.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    const auto &tests = qihe::testing::registeredTests();
    const auto test = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (test == tests.end()) {
        if (argc > 1)
            std::fprintf(stderr, "%s: no test named %s\n", argv[0], argv[1]);
        std::fprintf(argc > 1 ? stderr : stdout, "Usage: %s TEST [QtTest options]\nTests:\n", argv[0]);
        for (const auto &[name, run] : tests)
            std::fprintf(argc > 1 ? stderr : stdout, "  %s\n", name.c_str());
        return argc > 1 ? 2 : 0;
    }
    // The test runs as if it were its own executable: the program name (from which Qt takes the
    // application's name) is the test's, beside this executable; its options follow.
    std::string program(argv[0]);
    const auto slash = program.find_last_of('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + test->first;
    std::vector<char *> arguments {program.data()};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return test->second(argc - 1, arguments.data());
}
