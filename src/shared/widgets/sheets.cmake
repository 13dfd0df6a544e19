# sheets of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
# The top sheet: its route (AppNavigator.showTopSheet) and the rules of its drag and layout; the
# modal bottom sheet (AppNavigator.showBottomSheet) drags by the same rules, upside down.
set(QIHE_WIDGETS_SHEETS_SOURCES
  top_sheet.cpp top_sheet.h)
set(QIHE_WIDGETS_SHEETS_QML
  SheetDragHandler.qml
  TopSheetRoute.qml
  BottomSheetRoute.qml)
# The sheets' drag is the kit's own detail, not for screens.
set_source_files_properties(SheetDragHandler.qml PROPERTIES QT_QML_INTERNAL_TYPE TRUE)
