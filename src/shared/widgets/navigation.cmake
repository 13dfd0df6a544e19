# navigation of the shared kit: C++ sources and QML files, added to the module by CMakeLists.txt.
# The navigator with its routes (pages, dialogs) and the expanding route with its card.
set(QIHE_WIDGETS_NAVIGATION_SOURCES
  route_animation.cpp route_animation.h
  route_drag.cpp route_drag.h
  app_route.cpp app_route.h
  app_navigator.cpp app_navigator.h
  expand_route.cpp expand_route.h)
set(QIHE_WIDGETS_NAVIGATION_QML
  PageRoute.qml
  DialogRoute.qml
  ExpandRoute.qml
  ExpandOnTap.qml)
