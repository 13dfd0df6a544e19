pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets

// The login page's greeting: the logo tile, the heading "欢迎使用" + "栖禾Duvu" (one line when it
// fits, else one piece per line), announced as one header, and the subtitle.
//
//   LoginGreeting { texts: model.texts; compact: model.isCompact(page.height) }
//
// Compact: a 48-point tile, 16 to the heading at 24 points; else a 56-point tile, 28 to the
// heading at 28 points. The heading is bold (700) with 0.2 of letter spacing; 8 to the subtitle
// in the secondary text colour.
ColumnLayout {
    id: greeting

    /// The login page's LoginPageTexts.
    required property var texts
    property bool compact: false
    readonly property real headingSize: compact ? 24 : 28

    spacing: 0

    BrandMark {
        size: greeting.compact ? 48 : 56
        Layout.alignment: Qt.AlignHCenter
    }

    TextMetrics {
        id: oneLine
        font: heading.font
        text: greeting.texts.welcome + greeting.texts.productName
    }

    Text {
        id: heading
        textFormat: Text.PlainText
        objectName: "login.heading"
        // The two pieces share a line when they fit, else each takes its own.
        text: greeting.texts.welcome + (oneLine.advanceWidth <= greeting.width ? "" : "\n")
              + greeting.texts.productName
        color: ThemeScope.theme.onSurface
        font.pixelSize: greeting.headingSize
        font.weight: Font.Bold
        font.letterSpacing: 0.2
        lineHeight: ThemeScope.theme.headlineSmall.height
        lineHeightMode: Text.ProportionalHeight
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: greeting.compact ? 16 : 28
        Accessible.role: Accessible.Heading
        Accessible.name: greeting.texts.heading
    }

    Text {
        textFormat: Text.PlainText
        objectName: "login.subtitle"
        text: greeting.texts.subtitle
        color: ThemeScope.theme.onSurfaceVariant
        font.pixelSize: ThemeScope.theme.bodyMedium.size
        lineHeight: ThemeScope.theme.bodyMedium.height
        lineHeightMode: Text.ProportionalHeight
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 8
    }
}
