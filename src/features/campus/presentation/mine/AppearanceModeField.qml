pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The theme sheet's appearance mode: the heading "外观" over the segmented choice "theme.mode"
// (跟随系统, 浅色, 深色). Choosing another mode gives the selection click and sets it; choosing the
// current one does nothing.
ColumnLayout {
    id: field

    required property ThemeSettings settings
    readonly property var theme: ThemeScope.theme

    spacing: 10

    Text {
        textFormat: Text.PlainText
        text: ThemeSheetRules.modeHeading
        color: field.theme.onSurface
        font.pixelSize: field.theme.titleSmall.size
        font.weight: field.theme.titleSmall.weight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    AppSegmented {
        objectName: "theme.mode"
        labels: ThemeSheetRules.modeLabels
        selected: field.settings ? field.settings.mode : -1
        onChanged: index => ThemeSheetRules.chooseMode(field.settings, index)
        Layout.fillWidth: true
    }
}
