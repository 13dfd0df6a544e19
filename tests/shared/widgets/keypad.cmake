# C++ tests of the kit's keypad (its Qt Quick tests are qml/tst_*.qml, run by tst_widgets_qml).
qihe_add_test(tst_keypad_rules SOURCES tst_keypad_rules.cpp LIBRARIES qihe_shared_widgets)
