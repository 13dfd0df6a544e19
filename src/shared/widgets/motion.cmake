# motion of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
set(QIHE_WIDGETS_MOTION_SOURCES
  motion_math.cpp motion_math.h)
set(QIHE_WIDGETS_MOTION_QML
  ContentSwitcher.qml
  Skeleton.qml
  FadeIndexedStack.qml
  PressScale.qml
  StaggeredReveal.qml
  ShakeTransition.qml
  CountUpText.qml)
