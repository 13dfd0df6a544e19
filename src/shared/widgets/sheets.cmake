# sheets of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
# The top sheet: its route (AppNavigator.showTopSheet) and the rules of its drag and layout.
set(QIHE_WIDGETS_SHEETS_SOURCES
  top_sheet.cpp top_sheet.h)
set(QIHE_WIDGETS_SHEETS_QML
  TopSheetRoute.qml)
