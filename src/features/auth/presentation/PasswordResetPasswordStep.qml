pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Widgets
import Qihe.Auth

// Step 3 of the password-reset page, from plain values: the school's password rules (an info
// banner keyed "reset.passwordTips", when there are any), the new password and its confirmation
// in the column keyed "reset.passwordForm", each with its show/hide toggle, and "确认重置密码"
// (key "reset.completeSubmit").
//
//   PasswordResetPasswordStep {
//       tipsTitle: form.tipsTitle; tips: form.tips
//       newPasswordLabel: ...; newPassword: ...; newPasswordError: ...; newPasswordHidden: ...
//       newPasswordToggleTooltip: ...; confirmPassword...: (the same for the confirmation)
//       fieldsEnabled: ...
//       onNewPasswordEdited: ...; onConfirmPasswordEdited: ...; onNewPasswordToggled: ...
//       onConfirmPasswordToggled: ...
//       ... and the shared values of ResetStepLayout
//   }
ResetStepLayout {
    id: step

    property string tipsTitle
    property string tips
    property string newPasswordLabel
    property string newPassword
    property string newPasswordError
    property bool newPasswordHidden: true
    property string newPasswordToggleTooltip
    property string confirmPasswordLabel
    property string confirmPassword
    property string confirmPasswordError
    property bool confirmPasswordHidden: true
    property string confirmPasswordToggleTooltip
    property bool fieldsEnabled: true
    // A keyboard without suggestions or capitals that still shows what is typed.
    readonly property int passwordHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData

    signal newPasswordEdited(string text)
    signal confirmPasswordEdited(string text)
    signal newPasswordToggled()
    signal confirmPasswordToggled()

    step: 3
    submitKey: "reset.completeSubmit"

    leading: StatusBanner {
        objectName: "reset.passwordTips"
        visible: step.tips !== ""
        tone: StatusTone.Info
        title: step.tipsTitle
        message: step.tips
        Layout.fillWidth: true
    }

    ColumnLayout {
        objectName: "reset.passwordForm"
        spacing: 14
        Layout.fillWidth: true

        ResetTextField {
            id: newField
            objectName: "reset.newPassword"
            label: step.newPasswordLabel
            icon: "lock"
            text: step.newPassword
            error: step.newPasswordError
            hidden: step.newPasswordHidden
            enabled: step.fieldsEnabled
            returnKeyDone: false
            inputHints: step.passwordHints
            onEdited: text => step.newPasswordEdited(text)
            onAccepted: confirmField.forceInputFocus()

            ResetIconButton {
                objectName: "reset.toggleNewPassword"
                iconName: step.newPasswordHidden ? "eye" : "eyeOff"
                tooltip: step.newPasswordToggleTooltip
                enabled: step.fieldsEnabled
                onClicked: step.newPasswordToggled()
            }
        }

        ResetTextField {
            id: confirmField
            objectName: "reset.confirmPassword"
            label: step.confirmPasswordLabel
            icon: "lockReset"
            text: step.confirmPassword
            error: step.confirmPasswordError
            hidden: step.confirmPasswordHidden
            enabled: step.fieldsEnabled
            returnKeyDone: true
            inputHints: step.passwordHints
            onEdited: text => step.confirmPasswordEdited(text)
            onAccepted: step.submitted()

            ResetIconButton {
                objectName: "reset.toggleConfirmPassword"
                iconName: step.confirmPasswordHidden ? "eye" : "eyeOff"
                tooltip: step.confirmPasswordToggleTooltip
                enabled: step.fieldsEnabled
                onClicked: step.confirmPasswordToggled()
            }
        }
    }
}
