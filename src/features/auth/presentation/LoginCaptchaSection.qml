pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth

// The picture captcha of the login page: its answer field and the picture, which is also the
// button that asks for a new one.
//
//   LoginCaptchaSection {
//       model: loginModel                    // LoginPageModel: texts, picture, enablement
//       stacked: loginModel.captchaStacked(page.width, 14 * ThemeScope.theme.textScale)
//       showError: loginModel.showCaptchaError  // or once its field was typed into
//       onEdited: loginModel.fieldEdited()
//       onRefresh: loginModel.refreshCaptcha(...)
//       onSubmit: loginModel.submit(...)
//   }
//
// Side by side: the field fills the row, 12, then the 124 x 54 picture. Stacked: the picture
// (full width) over the field, 8 apart. The picture sits 4 inside a white tile of radius 14 with
// a 1-point outline in outline variant; a picture that does not decode shows a refresh icon.
// The answer is cut to 32 user-perceived characters.
GridLayout {
    id: section

    required property LoginPageModel model
    property bool stacked: false
    property bool showError: false
    readonly property alias field: answer
    readonly property alias text: answer.text

    signal edited()
    signal refresh()
    signal submit()

    function forceInputFocus() {
        answer.forceInputFocus();
    }

    columns: stacked ? 1 : 2
    rowSpacing: 8
    columnSpacing: 12
    enabled: model.captchaEnabled

    LoginTextField {
        id: answer
        objectName: "login.captcha"
        label: section.model.texts.captchaLabel
        icon: "shield"
        returnKeyDone: true
        error: section.showError || answer.typed ? section.model.captchaError(answer.text) : ""
        Layout.row: section.stacked ? 1 : 0
        Layout.column: 0
        Layout.alignment: Qt.AlignTop
        // Typed into at least once: from then on a blank answer is marked at once.
        property bool typed: false

        onEdited: text => {
            answer.typed = true;
            answer.text = section.model.clipCaptcha(text);
            section.edited();
        }
        onAccepted: section.submit()
    }

    T.AbstractButton {
        id: picture
        objectName: "login.captchaImage"
        implicitWidth: 124
        implicitHeight: 54
        Layout.row: 0
        Layout.column: section.stacked ? 0 : 1
        Layout.fillWidth: section.stacked
        Layout.preferredWidth: 124
        Layout.preferredHeight: 54
        // Level with the field's box, which is 56 high at least.
        Layout.topMargin: section.stacked ? 0 : 1
        Layout.alignment: Qt.AlignTop
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: section.model.texts.captchaImageLabel
        ToolTip.text: section.model.texts.captchaImageTooltip
        ToolTip.visible: hovered || pressed
        ToolTip.delay: 500
        onClicked: section.refresh()

        background: Rectangle {
            radius: 14
            color: "white"
            border.width: 1
            border.color: ThemeScope.theme.outlineVariant
            antialiasing: true
            opacity: section.enabled ? 1 : 0.5

            Image {
                objectName: "login.captchaPicture"
                anchors.fill: parent
                anchors.margins: 4
                visible: section.model.captchaImageUrl !== ""
                source: section.model.captchaImageUrl
                fillMode: Image.PreserveAspectFit
                smooth: true
                Accessible.ignored: true
            }

            AppIcon {
                anchors.centerIn: parent
                visible: section.model.captchaImageUrl === ""
                name: "refresh"
                size: 24
                color: ThemeScope.theme.onSurfaceVariant
            }
        }
    }
}
