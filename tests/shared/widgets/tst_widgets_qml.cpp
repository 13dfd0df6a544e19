/*
 * Runs the QML tests through Qt Quick Test with QuickTestSetup.
 */
#include "support/quick_test_setup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(widgets, qihe::testing::QuickTestSetup)
