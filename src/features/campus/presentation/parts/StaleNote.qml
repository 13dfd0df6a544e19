pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// The note shown while older data stays on screen after a failed refresh ("更新于 08:05 ·
// 刷新失败，下拉重试"): a cloud-off icon and the text in the warning colour; announced when it
// appears or changes.
//
//   StaleNote { visible: model.stale; text: model.staleText }
Row {
    id: note

    property string text

    spacing: 6
    Accessible.role: Accessible.AlertMessage
    Accessible.name: note.text

    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: "cloudOff"
        size: 14
        color: ThemeScope.theme.status.warning
    }

    Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, note.width - 20))
        text: note.text
        wrapMode: Text.Wrap
        color: ThemeScope.theme.status.warning
        font.pixelSize: ThemeScope.theme.bodySmall.size
    }
}
