pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets

// The text button of the password-reset screens: at least 48 x 48, 12 points of side padding,
// radius 8, label large at 15 points in the primary colour; `busy` shows a 16-point spinner in
// the label's place.
//
//   ResetTextButton { objectName: "reset.sendCode"; label: "发送验证码"; busy: false; onClicked: ... }
T.AbstractButton {
    id: button

    property string label
    property bool busy: false

    implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    // Reached by Tab, never taken by a tap (a tap leaves the text field its keyboard). Space
    // presses a focused button by itself; Enter too.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: Rectangle {
        radius: 8
        color: button.pressed ? ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.1) : "transparent"

        FocusRing {
            shown: button.visualFocus
            controlRadius: 8
        }
    }

    // The spinner takes the label's place; the button keeps the label's size.
    contentItem: Text {
        textFormat: Text.PlainText
        text: button.label
        color: button.busy ? "transparent"
                           : button.enabled ? ThemeScope.theme.primary
                                            : ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.38)
        font.pixelSize: 15 * ThemeScope.theme.textScale
        font.weight: ThemeScope.theme.labelLarge.weight
        lineHeight: ThemeScope.theme.labelLarge.height
        lineHeightMode: Text.ProportionalHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true

        Spinner {
            anchors.centerIn: parent
            visible: button.busy
            size: 16
            strokeWidth: 2
            color: ThemeScope.theme.primary
        }
    }
}
