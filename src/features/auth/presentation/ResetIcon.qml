pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// A line icon of the password-reset screens, drawn like the kit's icons on a 24-point grid and
// scaled to `size`. Decorative: the surrounding control carries the accessible text.
Item {
    id: icon

    /// One of: "person", "badge", "creditCard", "pin", "help", "lock", "lockReset", "phone",
    /// "mail", "timer", "eye", "eyeOff", "close".
    property string name
    property color color: "black"
    property real size: 24
    property real strokeWidth: 2

    readonly property var paths: ({
        "person": "M12 4 A4 4 0 1 1 11.99 4 Z M4.5 20 A7.5 6.5 0 0 1 19.5 20",
        "badge": "M4 6 L20 6 L20 19 L4 19 Z M8.6 9 A1.9 1.9 0 1 1 8.59 9 Z M5.8 16 A2.8 2.2 0 0 1 11.4 16 M13.5 11 L17.5 11 M13.5 14.5 L17.5 14.5 M10 3.5 L14 3.5",
        "creditCard": "M3 6 L21 6 L21 18 L3 18 Z M3 10 L21 10 M6.5 14.5 L10 14.5",
        "pin": "M3 7 L21 7 L21 17 L3 17 Z M7.5 12 L7.6 12 M12 12 L12.1 12 M16.5 12 L16.6 12",
        "help": "M12 3 A9 9 0 1 1 11.99 3 Z M9.6 9.6 A2.5 2.5 0 1 1 13 11.9 C12.3 12.3 12 12.8 12 13.6 M12 16.8 L12 16.9",
        "lock": "M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11",
        "lockReset": "M4.5 12 A7.5 7.5 0 1 0 6.7 6.7 M3.5 3.8 L3.5 7.8 L7.5 7.8 M9.5 12 L14.5 12 L14.5 16 L9.5 16 Z M10.6 12 L10.6 10.6 A1.4 1.4 0 0 1 13.4 10.6 L13.4 12",
        "phone": "M7.5 3 L16.5 3 L16.5 21 L7.5 21 Z M11 18 L13 18",
        "mail": "M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M4 6.5 L12 12.8 L20 6.5",
        "timer": "M12 6 A7.5 7.5 0 1 1 11.99 6 Z M12 9.5 L12 13.5 M9.5 2.5 L14.5 2.5 M18.2 6.3 L19.6 4.9",
        "eye": "M2.5 12 C4.8 7.6 8.2 5.5 12 5.5 C15.8 5.5 19.2 7.6 21.5 12 C19.2 16.4 15.8 18.5 12 18.5 C8.2 18.5 4.8 16.4 2.5 12 Z M12 9 A3 3 0 1 1 11.99 9 Z",
        "eyeOff": "M2.5 12 C4.8 7.6 8.2 5.5 12 5.5 C15.8 5.5 19.2 7.6 21.5 12 C19.2 16.4 15.8 18.5 12 18.5 C8.2 18.5 4.8 16.4 2.5 12 Z M12 9 A3 3 0 1 1 11.99 9 Z M3.5 3.5 L20.5 20.5",
        "close": "M6 6 L18 18 M18 6 L6 18"
    })

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Shape {
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            scale: Qt.size(icon.size / 24, icon.size / 24)
            strokeColor: icon.color
            strokeWidth: icon.strokeWidth * icon.size / 24
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.name] ?? "" }
        }
    }
}
