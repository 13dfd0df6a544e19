import QtQuick
import QtQuick.Shapes

// The widget's own drawings of the system symbols it uses, on a 24-unit grid scaled to `size`:
// "person", "clock" and "mappin.and.ellipse".
Item {
    id: glyph

    required property string name
    required property real size
    required property color tint

    objectName: "lessonpeek.symbol." + name
    implicitWidth: size
    implicitHeight: size

    Shape {
        width: 24
        height: 24
        scale: glyph.size / 24
        transformOrigin: Item.TopLeft
        antialiasing: true

        ShapePath {
            fillColor: glyph.name === "clock" ? "transparent" : glyph.tint
            strokeColor: glyph.name === "person" ? "transparent" : glyph.tint
            strokeWidth: glyph.name === "person" ? 0 : 2.2
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillRule: ShapePath.OddEvenFill

            PathSvg {
                path: {
                    switch (glyph.name) {
                    case "person":
                        // Head, then shoulders.
                        return "M 12 2.5 A 4.8 4.8 0 1 1 11.99 2.5 Z "
                            + "M 3 21.5 C 3 15.5 7.5 13.5 12 13.5 C 16.5 13.5 21 15.5 21 21.5 Z";
                    case "clock":
                        // Dial, then the hands at ten past twelve.
                        return "M 12 2.2 A 9.8 9.8 0 1 1 11.99 2.2 Z M 12 6.5 L 12 12 L 16 14";
                    default:
                        // A pin with its hole, over the ellipse of its shadow.
                        return "M 12 1.5 C 8.1 1.5 5.2 4.4 5.2 8.2 C 5.2 12.6 12 18.5 12 18.5 "
                            + "C 12 18.5 18.8 12.6 18.8 8.2 C 18.8 4.4 15.9 1.5 12 1.5 Z "
                            + "M 12 5.6 A 2.6 2.6 0 1 1 11.99 5.6 Z";
                    }
                }
            }
        }

        ShapePath {
            // The pin's ground ellipse, only drawn for the location symbol.
            fillColor: "transparent"
            strokeColor: glyph.name === "mappin.and.ellipse" ? glyph.tint : "transparent"
            strokeWidth: 1.8

            PathSvg {
                path: "M 2.5 20 A 9.5 2.8 0 1 0 21.5 20 A 9.5 2.8 0 1 0 2.5 20 Z"
            }
        }
    }
}
