pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Campus

// The accent headline card (course card, card balance, electricity, next exam, grade summary):
// a gradient of the primary colour, lighter at the top left, with a soft shadow in the same
// colour and a glow off the top right corner; the content is padded 20 on every side. Text on
// it takes CampusParts.onAccent(theme, opacity).
//
//   AccentPanel {
//       width: parent.width
//       Column { AccentStat { label: "平均绩点"; value: "3.62"; unit: "" } }
//   }
Item {
    id: panel

    default property alias content: holder.data
    readonly property color primary: ThemeScope.theme.primary

    implicitWidth: holder.childrenRect.width + 40
    implicitHeight: holder.childrenRect.height + 40

    // The shadow is cast by the rounded shape: cast by the card itself it drew the card's unmasked
    // layer, square corners and the glow's overhang included.
    DropShadow {
        anchors.fill: card
        source: cornerShape
        verticalOffset: 12
        radius: 28
        samples: 57
        color: ThemeScope.theme.alpha(panel.primary, 0.24)
    }

    Item {
        id: card
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: cornerShape
        }

        LinearGradient {
            anchors.fill: parent
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Gradient {
                GradientStop { position: 0; color: CampusPageRules.accentStart(panel.primary) }
                GradientStop { position: 1; color: panel.primary }
            }
        }

        // The decorative glow: 180 across, 60 above the top edge and 40 beyond the right one.
        RadialGradient {
            x: card.width - 180 + 40
            y: -60
            width: 180
            height: 180
            enabled: false
            Accessible.ignored: true
            gradient: Gradient {
                GradientStop { position: 0; color: ThemeScope.theme.alpha(ThemeScope.theme.onPrimary, 0.16) }
                GradientStop { position: 0.5; color: ThemeScope.theme.alpha(ThemeScope.theme.onPrimary, 0) }
            }
        }
    }

    // The rounded shape: the card's mask and the source of its shadow.
    Rectangle {
        id: cornerShape
        anchors.fill: card
        radius: 24
        color: panel.primary
        antialiasing: true
        visible: false
    }

    Item {
        id: holder
        x: 20
        y: 20
        width: Math.max(0, panel.width - 40)
        height: Math.max(0, panel.height - 40)
    }
}
