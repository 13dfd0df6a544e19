pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The theme sheet ("主题与外观"), the content of a top sheet that the mine tab drops with the
// barrier label "关闭主题设置": the
// header, a live preview of the skin, the ten skins, the appearance mode ("theme.mode"), a line
// of explanation and "恢复默认皮肤" ("theme.reset"). It holds nothing: every choice goes to the
// theme settings in force, and the sheet, the preview and the swatches follow them at once.
Item {
    id: sheet

    readonly property ThemeSettings settings: ThemeScope.settings
    readonly property var theme: ThemeScope.theme

    objectName: "theme.sheet"
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 8 + 20

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 8 + 20
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 20
            y: 8
            width: scroller.width - 40
            spacing: 0

            SheetHeader {
                objectName: "theme.header"
                title: ThemeSheetRules.title
                Layout.fillWidth: true
                Layout.leftMargin: -8
                Layout.rightMargin: -8
            }

            SkinPreview {
                Layout.topMargin: 8
                Layout.fillWidth: true
            }

            Flow {
                id: swatches
                objectName: "theme.skins"
                readonly property int columns: Math.max(1, Math.floor((width + 8) / (60 + 8)))
                readonly property real cell: (width - (columns - 1) * 8) / columns
                spacing: 8
                Layout.topMargin: 20
                Layout.fillWidth: true

                Repeater {
                    model: ThemeSheetRules.skins
                    delegate: SkinSwatch {
                        required property var modelData
                        width: swatches.cell
                        look: modelData
                        selected: sheet.settings !== null && sheet.settings.skin === modelData.index
                        onTapped: ThemeSheetRules.chooseSkin(sheet.settings, modelData.index)
                    }
                }
            }

            AppearanceModeField {
                settings: sheet.settings
                Layout.topMargin: 20
                Layout.fillWidth: true
            }

            Text {
                textFormat: Text.PlainText
                text: ThemeSheetRules.info
                color: sheet.theme.onSurfaceVariant
                font.pixelSize: sheet.theme.bodySmall.size
                lineHeight: 1.5
                lineHeightMode: Text.ProportionalHeight
                wrapMode: Text.Wrap
                Layout.topMargin: 14
                Layout.fillWidth: true
            }

            OpsTextButton {
                objectName: "theme.reset"
                label: ThemeSheetRules.resetLabel
                enabled: sheet.settings !== null && ThemeSheetRules.canReset(sheet.settings.skin)
                onClicked: ThemeSheetRules.reset(sheet.settings)
                Layout.topMargin: 8
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }
}
