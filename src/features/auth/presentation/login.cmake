# The login screens of the sign-in module: C++ view models and QML files, added by CMakeLists.txt.
set(QIHE_AUTH_LOGIN_SOURCES)
set(QIHE_AUTH_LOGIN_QML)
