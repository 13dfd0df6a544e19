pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Ops

// The severity of an announcement as a small capsule: the look's pill text ("通知", "恢复",
// "维护", "紧急") in small text of weight 600 in the severity's foreground, on its background.
//
//   SeverityPill { look: announcement.look }
Rectangle {
    id: pill

    /// The announcement's severity look (background, foreground, statusRoles, pill).
    required property var look

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: OpsLook.severityBackground(ThemeScope.theme, pill.look)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: pill.look ? pill.look.pill : ""
        color: OpsLook.severityForeground(ThemeScope.theme, pill.look)
        font.pixelSize: ThemeScope.theme.labelSmall.size
        font.weight: 600
        Accessible.ignored: true
    }
}
