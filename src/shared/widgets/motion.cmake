# motion of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
set(QIHE_WIDGETS_MOTION_SOURCES)
set(QIHE_WIDGETS_MOTION_QML)
