# C++ tests of the kit's navigation (its Qt Quick tests are qml/tst_*.qml, run by tst_widgets_qml).
# A route's progress on a manual animation clock, and a finger's speed.
qihe_add_test(tst_route_animation SOURCES tst_route_animation.cpp LIBRARIES qihe_shared_widgets)
qihe_add_test(tst_route_drag SOURCES tst_route_drag.cpp LIBRARIES qihe_shared_widgets)
# The expanding route's morph, its source rectangle and its back-drag.
qihe_add_test(tst_expand_route SOURCES tst_expand_route.cpp LIBRARIES qihe_shared_widgets)
