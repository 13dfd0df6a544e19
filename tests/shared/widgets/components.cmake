# C++ tests of the kit's components (its Qt Quick tests are qml/tst_*.qml, run by tst_widgets_qml).
