# sheets of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
set(QIHE_WIDGETS_SHEETS_SOURCES)
set(QIHE_WIDGETS_SHEETS_QML)
