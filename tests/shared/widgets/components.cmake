# C++ tests of the kit's components (its Qt Quick tests are qml/tst_*.qml, run by tst_widgets_qml).
qihe_add_test(tst_kit_rules SOURCES tst_kit_rules.cpp LIBRARIES qihe_shared_widgets)

# The logo and the header, in Qt Quick. They load an image, whose texture Qt 6.4's software scene
# graph keeps past exit; with full stack unwinding the leak checker sees that the allocation is
# Qt's own and the shared suppressions apply. Kept apart so the other Qt Quick tests unwind fast.
add_test(NAME tst_widgets_qml_brand
         COMMAND tst_widgets_qml -input ${CMAKE_CURRENT_SOURCE_DIR}/qml_brand)
set_tests_properties(tst_widgets_qml_brand PROPERTIES
  LABELS qml
  TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
# The one icon table, and the icon names the screens' QML writes (read from the sources).
qihe_add_test(tst_app_icons SOURCES tst_app_icons.cpp LIBRARIES qihe_shared_widgets
  DEFINITIONS QIHE_SOURCE_DIR="${PROJECT_SOURCE_DIR}/src")
# The character limit and counter of the multi-line field.
qihe_add_test(tst_text_limit SOURCES tst_text_limit.cpp LIBRARIES qihe_shared_widgets)
