pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme

// The product header of the sign-in screens: the logo tile over the product title.
//
//   BrandHeader { Layout.alignment: Qt.AlignHCenter }
//
// No parameters. A column only as tall as it needs: a 56-point logo, 16 points, then "栖禾Duvu"
// in headline small, centred, marked as a heading for accessibility.
ColumnLayout {
    spacing: 0

    BrandMark {
        size: 56
        Layout.alignment: Qt.AlignHCenter
    }

    Text {
        textFormat: Text.PlainText
        text: "栖禾Duvu"
        color: ThemeScope.theme.onSurface
        font.pixelSize: ThemeScope.theme.headlineSmall.size
        font.weight: ThemeScope.theme.headlineSmall.weight
        lineHeight: ThemeScope.theme.headlineSmall.height
        lineHeightMode: Text.ProportionalHeight
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
        Accessible.name: text
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
    }
}
