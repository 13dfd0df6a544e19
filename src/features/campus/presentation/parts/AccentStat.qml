pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// A figure on an accent panel: its label, then the value with an optional unit after a blank.
//
//   AccentStat { label: "已修学分"; value: "86.5"; unit: "分" }
Column {
    id: stat

    property string label
    property string value
    property string unit

    spacing: 2

    Text {
        textFormat: Text.PlainText
        text: stat.label
        color: CampusParts.onAccent(ThemeScope.theme, 0.78)
        font.pixelSize: ThemeScope.theme.bodySmall.size
    }

    Row {
        Text {
            textFormat: Text.PlainText
            id: valueText
            objectName: "accentStat.value"
            text: stat.value
            color: CampusParts.onAccent(ThemeScope.theme, 1)
            font.family: AppFonts.tabular
            font.pixelSize: ThemeScope.theme.titleMedium.size
            font.bold: true
        }
        Text {
            // The unit sits on the value's baseline; the value keeps its place with or without it.
            textFormat: Text.PlainText
            anchors.baseline: valueText.baseline
            visible: stat.unit !== ""
            text: " " + stat.unit
            color: CampusParts.onAccent(ThemeScope.theme, 0.78)
            font.pixelSize: ThemeScope.theme.bodySmall.size
        }
    }
}
