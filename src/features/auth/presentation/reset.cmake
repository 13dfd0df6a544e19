# The password-reset screens of the sign-in module: C++ view models and QML files, added by CMakeLists.txt.
set(QIHE_AUTH_RESET_SOURCES)
set(QIHE_AUTH_RESET_QML)
