pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// A line icon of the sign-in screens that the kit's AppIcon does not draw, on the same 24-point
// grid, scaled to `size`. Decorative: the surrounding control carries the accessible text.
//
//   LoginIcon { name: "shield"; size: 24; color: ThemeScope.theme.primary }
Item {
    id: icon

    /// One of: "person", "lock", "shield", "qrScanner", "qrCode", "timer", "timerOff", "password".
    property string name
    property color color: "black"
    property real size: 24
    property real strokeWidth: 2

    readonly property var paths: ({
        "person": "M12 4 A4 4 0 1 1 11.99 4 Z M4.5 20 A7.5 6.5 0 0 1 19.5 20",
        "lock": "M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11",
        "shield": "M12 3 L19.5 6 L19.5 11.5 C19.5 16 16.4 19.4 12 21 C7.6 19.4 4.5 16 4.5 11.5 L4.5 6 Z M8.8 12 L11.2 14.4 L15.4 9.8",
        "qrScanner": "M3.5 8 L3.5 3.5 L8 3.5 M16 3.5 L20.5 3.5 L20.5 8 M20.5 16 L20.5 20.5 L16 20.5 M8 20.5 L3.5 20.5 L3.5 16 M7.5 7.5 L10.5 7.5 L10.5 10.5 L7.5 10.5 Z M13.5 7.5 L16.5 7.5 L16.5 10.5 L13.5 10.5 Z M7.5 13.5 L10.5 13.5 L10.5 16.5 L7.5 16.5 Z M13.5 13.5 L13.6 13.5 M16.5 16.5 L16.6 16.5 M13.5 16.5 L13.6 16.5 M16.5 13.5 L16.6 13.5",
        "qrCode": "M4 4 L10 4 L10 10 L4 10 Z M14 4 L20 4 L20 10 L14 10 Z M4 14 L10 14 L10 20 L4 20 Z M6.9 6.9 L7.1 6.9 M16.9 6.9 L17.1 6.9 M6.9 16.9 L7.1 16.9 M14 14 L14.1 14 M17 14 L20 14 M14 17 L14 20 M17 17 L17.1 17 M20 17 L20 20 L17 20",
        "timer": "M12 6 A7.5 7.5 0 1 1 11.99 6 Z M12 9.5 L12 13.5 M9.5 2.5 L14.5 2.5 M18.2 6.3 L19.6 4.9",
        "timerOff": "M8.3 7 A7.5 7.5 0 0 1 19.2 15.6 M17.2 18.2 A7.5 7.5 0 0 1 6.4 8.2 M12 9.5 L12 10.5 M9.5 2.5 L14.5 2.5 M3 3 L21 21",
        "password": "M2.5 7 L21.5 7 L21.5 17 L2.5 17 Z M6.5 12 L6.6 12 M10 12 L10.1 12 M13.5 12 L13.6 12 M17 14.5 L19 14.5"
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
