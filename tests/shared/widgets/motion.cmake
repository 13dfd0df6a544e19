# C++ tests of the kit's motion (its Qt Quick tests are qml/tst_*.qml, run by tst_widgets_qml).
qihe_add_test(tst_motion_math SOURCES tst_motion_math.cpp LIBRARIES qihe_shared_widgets)
# The easing curves by name.
qihe_add_test(tst_motion_curves SOURCES tst_motion_curves.cpp LIBRARIES qihe_shared_widgets)
