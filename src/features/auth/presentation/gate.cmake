# The sign-in gate and its restoring screen: C++ view model and QML files, added by CMakeLists.txt.
set(QIHE_AUTH_GATE_SOURCES
  auth_gate_model.cpp auth_gate_model.h)
set(QIHE_AUTH_GATE_QML
  AuthGate.qml
  RestoringPage.qml)
