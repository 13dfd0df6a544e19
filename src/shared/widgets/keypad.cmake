# keypad of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
set(QIHE_WIDGETS_KEYPAD_SOURCES
  keypad_rules.cpp keypad_rules.h)
set(QIHE_WIDGETS_KEYPAD_QML
  DrawnKeypad.qml
  DrawnField.qml
  PinCells.qml
  BlinkingCaret.qml
  KeypadInk.qml)
# The tappable area with its ripple is the kit's own detail, not for screens.
set_source_files_properties(KeypadInk.qml PROPERTIES QT_QML_INTERNAL_TYPE TRUE)
