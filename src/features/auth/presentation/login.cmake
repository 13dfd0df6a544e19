# The login screens of the sign-in module: C++ view models and QML files, added by CMakeLists.txt.
# The login page shows the service operations' banners and opens their announcement center.
set(QIHE_AUTH_LOGIN_SOURCES
  login_page_parts.cpp login_page_parts.h)
set(QIHE_AUTH_LOGIN_QML
  LoginPage.qml
  LoginGreeting.qml
  LoginTextField.qml
  LoginCaptchaSection.qml
  LoginFailureArea.qml
  AuthSnackBar.qml)
target_link_libraries(qihe_auth_presentation PUBLIC qihe_ops_presentation)
