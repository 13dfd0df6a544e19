# components of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
set(QIHE_WIDGETS_COMPONENTS_SOURCES)
set(QIHE_WIDGETS_COMPONENTS_QML
  AppIcon.qml)
