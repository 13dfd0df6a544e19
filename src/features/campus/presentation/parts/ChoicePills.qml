pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// Single-choice pills in a row that scrolls sideways (card ranges, grade terms). A tap on any
// pill, the selected one included, reports its option; the screen decides what changes.
//
//   ChoicePills {
//       objectName: "grades.terms"
//       options: model.terms                    // any values
//       selected: model.selectedTerm
//       labelOf: term => term.label             // the text of an option
//       onChosen: option => model.selectTerm(option)
//   }
//
// Pills are keyed objectName + "." + index.
Flickable {
    id: pills

    property var options: []
    property var selected
    property var labelOf: option => String(option)
    /// Whether two options are the same (values by default; pass one for records).
    property var sameOption: (a, b) => a === b

    signal chosen(var option)

    implicitHeight: 40
    contentWidth: row.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row

        Repeater {
            model: pills.options

            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                readonly property bool isSelected: pills.sameOption(slot.modelData, pills.selected)

                // Each pill is followed by an 8-point gap.
                width: pill.width + 8
                height: pills.height

                Rectangle {
                    id: pill
                    objectName: pills.objectName + "." + slot.index
                    width: label.implicitWidth + 28
                    height: Math.max(40, label.implicitHeight)
                    anchors.verticalCenter: parent.verticalCenter
                    radius: height / 2
                    color: slot.isSelected ? ThemeScope.theme.primary : ThemeScope.theme.surfaceContainerHigh
                    Accessible.role: Accessible.Button
                    Accessible.name: label.text
                    Accessible.checkable: true
                    Accessible.selected: slot.isSelected
                    Accessible.onPressAction: pills.chosen(slot.modelData)

                    Behavior on color {
                        ColorAnimation { duration: AppMotion.reduced ? 0 : 250; easing.type: Easing.OutCubic }
                    }

                    Text {
                        id: label
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: pills.labelOf(slot.modelData)
                        color: slot.isSelected ? ThemeScope.theme.onPrimary : ThemeScope.theme.onSurfaceVariant
                        // Size 13.5: Qt Quick's pixel sizes are whole numbers, its point sizes
                        // are not (at the 96 dpi it lays text out at, a pixel is 3/4 point).
                        font.pointSize: 13.5 * 0.75 * ThemeScope.theme.textScale
                        font.weight: ThemeScope.theme.labelLarge.weight
                        Behavior on color {
                            ColorAnimation { duration: AppMotion.reduced ? 0 : 250 }
                        }
                    }

                    TapHandler {
                        onTapped: pills.chosen(slot.modelData)
                    }
                }
            }
        }
    }
}
