pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme

// One school detail of the mine tab: the label in a 64-point column, the value at the end.
RowLayout {
    id: row

    property string label
    property string value

    spacing: 12
    height: 48

    Text {
        textFormat: Text.PlainText
        text: row.label
        color: ThemeScope.theme.onSurfaceVariant
        font.pixelSize: ThemeScope.theme.bodyMedium.size
        Layout.leftMargin: 16
        Layout.preferredWidth: 64
    }
    Text {
        textFormat: Text.PlainText
        text: row.value
        color: ThemeScope.theme.onSurface
        font.pixelSize: ThemeScope.theme.bodyMedium.size
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        Layout.rightMargin: 16
        Layout.fillWidth: true
    }
}
