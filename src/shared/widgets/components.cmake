# components of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
set(QIHE_WIDGETS_COMPONENTS_SOURCES)
set(QIHE_WIDGETS_COMPONENTS_QML
  AppIcon.qml
  AppFonts.qml)
set_source_files_properties(AppFonts.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
