pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Qihe.Theme
import Qihe.Widgets

// The soft, accent-tinted page background, drawn behind its content.
//
//   SoftBackdrop {
//       anchors.fill: parent
//       LoginForm { anchors.fill: parent }
//   }
//
// The content goes inside and is drawn on top. The accent is the skin's glow of the nearest
// theme scope (the primary colour outside any scope): a wash from the top fading out by 57.5 %
// of the height, a large glow off the top right corner and a small one off the left edge,
// stronger in a dark theme. The decorations ignore pointers and accessibility; everything is
// clipped to the item.
Item {
    id: backdrop

    default property alias content: holder.data
    readonly property var look: KitLooks.backdrop(ThemeScope.glow, ThemeScope.dark)

    clip: true

    Rectangle {
        anchors.fill: parent
        Accessible.ignored: true
        gradient: Gradient {
            GradientStop {
                position: 0
                color: backdrop.look.wash
            }
            GradientStop {
                position: 0.575
                color: ThemeScope.theme.alpha(backdrop.look.wash, 0)
            }
        }
    }

    Glow {
        x: backdrop.width - 360 + 120
        y: -140
        diameter: 360
        color: backdrop.look.largeGlow
    }

    Glow {
        x: -160
        y: 40
        diameter: 320
        color: backdrop.look.smallGlow
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    // A circle of `diameter` glowing from its centre in `color` out to transparent at its edge.
    component Glow: Shape {
        id: glow

        property real diameter
        property color color

        width: diameter
        height: diameter
        Accessible.ignored: true

        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: glow.diameter / 2
                centerY: glow.diameter / 2
                centerRadius: glow.diameter / 2
                focalX: centerX
                focalY: centerY
                GradientStop {
                    position: 0
                    color: glow.color
                }
                GradientStop {
                    position: 1
                    color: ThemeScope.theme.alpha(glow.color, 0)
                }
            }
            startX: 0
            startY: 0
            PathLine {
                x: glow.diameter
                y: 0
            }
            PathLine {
                x: glow.diameter
                y: glow.diameter
            }
            PathLine {
                x: 0
                y: glow.diameter
            }
            PathLine {
                x: 0
                y: 0
            }
        }
    }
}
