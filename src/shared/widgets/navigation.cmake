# navigation of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
set(QIHE_WIDGETS_NAVIGATION_SOURCES)
set(QIHE_WIDGETS_NAVIGATION_QML)
