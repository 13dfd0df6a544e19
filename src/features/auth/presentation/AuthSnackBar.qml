pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// The 4-second message at the bottom of a sign-in page ("无法打开学校认证页面，请稍后重试",
// "已阻止不受支持的页面跳转" and the like): a dark bar across the foot of its parent, 16 from
// its edges, that a new message replaces and starts again.
//
//   AuthSnackBar {
//       id: snackBar
//       fadeDuration: 150                 // ms to fade in and out; 0 (the default): at once
//   }
//   ...  snackBar.show(text)
//
// Public: show(message), `text`, `fadeDuration` (at once under reduced motion). Its object name
// is "snackBar"; the text is plain text, handed to assistive technology as an alert.
Rectangle {
    id: snackBar

    property string text
    property int fadeDuration: 0

    function show(message: string) {
        snackBar.text = message;
        hideTimer.restart();
    }

    objectName: "snackBar"
    visible: opacity > 0
    opacity: hideTimer.running ? 1 : 0
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 16
    height: snackText.implicitHeight + 28
    radius: 12
    color: ThemeScope.theme.inverseSurface
    Accessible.role: Accessible.AlertMessage
    Accessible.name: snackBar.text

    Behavior on opacity {
        enabled: snackBar.fadeDuration > 0 && !AppMotion.reduced
        NumberAnimation {
            duration: snackBar.fadeDuration
        }
    }

    Text {
        id: snackText
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 16
        text: snackBar.text
        color: ThemeScope.theme.inverseOnSurface
        font.pixelSize: ThemeScope.theme.bodyMedium.size
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }

    Timer {
        id: hideTimer
        interval: 4000
    }
}
