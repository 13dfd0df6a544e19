# The password-reset page of the sign-in module: its view models (the page and its three step
# forms over the page's controller) and the QML of the page, its step forms and panels.
set(QIHE_AUTH_RESET_SOURCES
  password_reset_view_rules.cpp password_reset_view_rules.h
  password_reset_step_form.cpp password_reset_step_form.h
  password_reset_identity_form.cpp password_reset_identity_form.h
  password_reset_verify_form.cpp password_reset_verify_form.h
  password_reset_password_form.cpp password_reset_password_form.h
  password_reset_page_model.cpp password_reset_page_model.h)
set(QIHE_AUTH_RESET_QML
  PasswordResetPage.qml
  PasswordResetIdentityStep.qml
  PasswordResetVerifyStep.qml
  PasswordResetPasswordStep.qml
  ResetStepLayout.qml
  ResetStepHeader.qml
  ResetFailureBanner.qml
  ResetOfficialFooter.qml
  ResetPanelView.qml
  ResetTextField.qml
  ResetTextButton.qml
  ResetIconButton.qml)
