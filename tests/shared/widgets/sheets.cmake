# C++ tests of the kit's sheets (its Qt Quick tests are qml/tst_*.qml, run by tst_widgets_qml).
# The top sheet's drag rules, curves, sizes and fill.
qihe_add_test(tst_top_sheet SOURCES tst_top_sheet.cpp LIBRARIES qihe_shared_widgets)
