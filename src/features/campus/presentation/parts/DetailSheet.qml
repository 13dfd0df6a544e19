pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The content of the detail sheet (CampusParts.showDetailSheet): the title; with a value, 12
// below it the label and the value in large bold figures; 16 below, one row per detail whose
// value is not blank, its label in a column 76 wide and its value selectable. Padded 24 at the
// sides and the bottom; scrolls when taller than the sheet.
Flickable {
    id: sheet

    property string title
    property var rows: []
    property bool hasValue: false
    property string value
    property string label
    readonly property var shownRows: CampusPageRules.detailRows(sheet.rows)

    objectName: "detailSheet"
    implicitHeight: column.implicitHeight + 24
    contentWidth: width
    contentHeight: implicitHeight
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height
    clip: true

    Column {
        id: column
        x: 24
        width: Math.max(0, sheet.width - 48)

        Text {
            textFormat: Text.PlainText
            objectName: "detailSheet.title"
            width: parent.width
            text: sheet.title
            wrapMode: Text.Wrap
            color: ThemeScope.theme.onSurface
            font.pixelSize: ThemeScope.theme.titleLarge.size
            font.weight: ThemeScope.theme.titleLarge.weight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Column {
            objectName: "detailSheet.value"
            visible: sheet.hasValue
            topPadding: 12
            width: parent.width

            Text {
                textFormat: Text.PlainText
                visible: sheet.label !== ""
                text: sheet.label
                color: ThemeScope.theme.onSurfaceVariant
                font.pixelSize: ThemeScope.theme.bodySmall.size
            }
            Text {
                textFormat: Text.PlainText
                objectName: "detailSheet.valueText"
                width: parent.width
                // A time range stays on one line: a word joiner after each dash between figures
                // (a line may break after a dash otherwise).
                text: CampusPageRules.unbrokenRanges(sheet.value)
                wrapMode: Text.Wrap
                color: ThemeScope.theme.onSurface
                font.family: AppFonts.tabular
                font.pixelSize: ThemeScope.theme.headlineSmall.size
                font.bold: true
            }
        }

        Item {
            width: 1
            height: 16
        }

        Repeater {
            model: sheet.shownRows

            delegate: RowLayout {
                id: row
                required property var modelData
                required property int index
                objectName: "detailSheet.row." + index
                width: column.width
                spacing: 0

                Text {
                    textFormat: Text.PlainText
                    Layout.preferredWidth: 76
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    text: row.modelData.label
                    wrapMode: Text.Wrap
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodyMedium.size
                }
                TextEdit {
                    textFormat: TextEdit.PlainText
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    text: row.modelData.value
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: ThemeScope.theme.onSurface
                    selectionColor: ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.3)
                    font.pixelSize: ThemeScope.theme.bodyMedium.size
                }
            }
        }
    }
}
