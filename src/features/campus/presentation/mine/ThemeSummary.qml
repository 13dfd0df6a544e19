pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Campus

// The current skin at a glance (the mine tab's theme row): its display name and a 14-point dot
// in its accent with a thin frosted edge; announced as "当前皮肤 " and the name. Nothing outside
// a theme scope.
RowLayout {
    id: summary

    readonly property ThemeSettings settings: ThemeScope.settings
    readonly property int skin: summary.settings ? summary.settings.skin : 0
    readonly property var look: ThemeSheetRules.skins[summary.skin]

    objectName: "theme.summary"
    visible: summary.settings !== null
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: ThemeSheetRules.summaryName(summary.skin)

    Text {
        textFormat: Text.PlainText
        objectName: "theme.summary.label"
        text: summary.look.label
        color: ThemeScope.theme.onSurfaceVariant
        font.pixelSize: ThemeScope.theme.bodyMedium.size
        font.weight: 500
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
        Layout.fillWidth: true
    }
    Rectangle {
        objectName: "theme.summary.dot"
        implicitWidth: 14
        implicitHeight: 14
        radius: 7
        color: summary.look.accent
        border.width: 1
        border.color: ThemeScope.theme.glassEdge(1)
        antialiasing: true
    }
}
