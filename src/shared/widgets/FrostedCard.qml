pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets

// A rounded card of frosted glass: blur of the backdrop, a flat glass fill, the content clipped
// to the rounded shape, and a 1-point edge drawn over the content.
//
//   FrostedCard {
//       radius: 20                     // the screens use 20, 18, 16, 14 and 12
//       backdrop: pageContent          // optional: without it there is no blur, only the fill
//       color: ...                     // fill; default glassFill
//       borderColor: ...               // edge; default glassEdge, width `borderWidth` (1), inside
//       ColumnLayout { anchors.fill: parent; anchors.margins: 16; ... }
//   }
//
// Public: `radius`, `backdrop`, `color`, `borderColor`, `borderWidth`; the content goes inside
// (its first child gives the implicit size). Colours follow the nearest theme scope.
Item {
    id: card

    default property alias content: clipper.data
    property real radius: 0
    property Item backdrop: null
    property color color: ThemeScope.theme.glassFill(1)
    property color borderColor: ThemeScope.theme.glassEdge(1)
    property real borderWidth: 1

    implicitWidth: clipper.children.length > 0 ? clipper.children[0].implicitWidth : 0
    implicitHeight: clipper.children.length > 0 ? clipper.children[0].implicitHeight : 0

    Frosted {
        anchors.fill: parent
        radius: card.radius
        backdrop: card.backdrop

        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: card.color
            antialiasing: true
        }

        Item {
            id: clipper
            anchors.fill: parent
            layer.enabled: card.radius > 0
            layer.effect: OpacityMask {
                maskSource: clipShape
            }
        }

        Rectangle {
            id: clipShape
            anchors.fill: parent
            radius: card.radius
            antialiasing: true
            visible: false
        }

        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: "transparent"
            border.color: card.borderColor
            border.width: card.borderWidth
            antialiasing: true
        }
    }
}
