import QtQuick
import QtQuick.Shapes

// The widget's own drawings of the system symbols it uses, on a 24-unit grid scaled to `size`:
// "person", "clock", "mappin.and.ellipse" and "graduationcap.fill".
Item {
    id: glyph

    required property string name
    required property real size
    required property color tint

    // Solid shapes are filled; line drawings are stroked.
    readonly property bool solid: name === "person" || name === "graduationcap.fill"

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
            strokeColor: glyph.solid ? "transparent" : glyph.tint
            strokeWidth: glyph.solid ? 0 : 2.2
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
                    case "graduationcap.fill":
                        // The board seen at an angle, the cap under it, and the tassel.
                        return "M 12 3.5 L 23.5 9 L 12 14.5 L 0.5 9 Z "
                            + "M 5.5 12.2 L 12 15.3 L 18.5 12.2 L 18.5 16.8 C 18.5 18.9 15.6 20.5 12 20.5 "
                            + "C 8.4 20.5 5.5 18.9 5.5 16.8 Z "
                            + "M 21.2 10.3 L 22.2 9.8 L 22.2 16.5 L 22.9 18.6 L 20.5 18.6 L 21.2 16.5 Z";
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
