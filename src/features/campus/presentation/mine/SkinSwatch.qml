pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets

// One skin of the theme sheet ("theme.skin." and the skin's name): a 46-point circle in the
// skin's accent over its display name. Selected, the circle gets a 2.5-point ring in the
// on-surface colour, a soft shadow in the accent and a white check that scales in (250 ms, a
// slight overshoot); the name turns semi-bold. The whole swatch is one button that shrinks to
// 93 % while pressed.
PressScale {
    id: swatch

    /// One entry of ThemeSheetRules.skins.
    property var look
    property bool selected: false
    readonly property var theme: ThemeScope.theme

    signal tapped()

    objectName: swatch.look ? swatch.look.key : ""
    pressedScale: 0.93
    implicitWidth: 60
    implicitHeight: layout.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: swatch.look ? swatch.look.label : ""
    Accessible.selectable: true
    Accessible.selected: swatch.selected
    Accessible.onPressAction: swatch.tapped()

    ColumnLayout {
        id: layout
        width: swatch.width
        spacing: 6

        Item {
            implicitWidth: 46
            implicitHeight: 46
            Layout.alignment: Qt.AlignHCenter

            DropShadow {
                anchors.fill: dot
                source: dot
                verticalOffset: 4
                radius: 14
                samples: 29
                color: ThemeScope.theme.alpha(swatch.look ? swatch.look.accent : "black", 0.45)
                opacity: swatch.selected ? 1 : 0
                Behavior on opacity {
                    NumberAnimation { duration: AppMotion.reduced ? 0 : 250 }
                }
            }

            Rectangle {
                id: dot
                anchors.fill: parent
                radius: width / 2
                color: swatch.look ? swatch.look.accent : "transparent"
                border.width: 2.5
                border.color: swatch.selected ? swatch.theme.onSurface : "transparent"
                antialiasing: true
                Behavior on border.color {
                    ColorAnimation { duration: AppMotion.reduced ? 0 : 250 }
                }
            }

            AppIcon {
                objectName: "check"
                anchors.centerIn: parent
                name: "check"
                size: 22
                strokeWidth: 2.5
                color: "white"
                scale: swatch.selected ? 1 : 0
                Behavior on scale {
                    NumberAnimation {
                        duration: AppMotion.reduced ? 0 : 250
                        easing.type: Easing.OutBack
                        easing.overshoot: 1.2
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            text: swatch.look ? swatch.look.label : ""
            color: swatch.selected ? swatch.theme.onSurface : swatch.theme.onSurfaceVariant
            font.pixelSize: swatch.theme.bodySmall.size
            font.weight: swatch.selected ? 600 : 400
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.ignored: true
            Layout.fillWidth: true
        }
    }

    TapHandler {
        // Taken alone: what lies beneath (a sheet's barrier, the page) must not see it.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: swatch.tapped()
    }
}
