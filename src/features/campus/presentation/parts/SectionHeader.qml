pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme

// A section's title, with an optional trailing note ("共 5 门").
//
//   SectionHeader { width: parent.width; title: "今日课程"; trailing: "3 节" }
RowLayout {
    id: header

    property string title
    property string trailing

    spacing: 8

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: header.title
        elide: Text.ElideRight
        color: ThemeScope.theme.onSurface
        font.pixelSize: ThemeScope.theme.titleMedium.size
        font.weight: ThemeScope.theme.titleMedium.weight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        textFormat: Text.PlainText
        visible: header.trailing !== ""
        text: header.trailing
        color: ThemeScope.theme.onSurfaceVariant
        font.pixelSize: ThemeScope.theme.bodySmall.size
    }
}
