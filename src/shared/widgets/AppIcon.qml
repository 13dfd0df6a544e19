pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// A line icon of the kit, drawn on a 24-point grid and scaled to `size`. Decorative: screens
// give the surrounding control its accessible text.
Item {
    id: icon

    /// One of: "close", "info", "error", "wifiOff", "backspace", "chevronDown", "check",
    /// "chevronRight", "chevronLeft", "refresh", "download", "megaphone", "wrench", "lock",
    /// "home", "calendar", "person", "checkCircle", "megaphoneFilled", "cloudOff", "engineering",
    /// "pin", "update", "openInBrowser", "copy"; and those of `campusPartIcons` below.
    property string name
    property color color: "black"
    property real size: 24
    property real strokeWidth: 2

    readonly property var paths: ({
        "close": "M6 6 L18 18 M18 6 L6 18",
        "info": "M12 3 A9 9 0 1 1 11.99 3 Z M12 11 L12 17 M12 7.5 L12 7.6",
        "error": "M12 3 A9 9 0 1 1 11.99 3 Z M12 7 L12 13 M12 16.5 L12 16.6",
        "wifiOff": "M2.5 8.5 A14 14 0 0 1 21.5 8.5 M5.5 12 A9.5 9.5 0 0 1 18.5 12 M8.5 15.5 A5 5 0 0 1 15.5 15.5 M12 19 L12 19.1 M3 3 L21 21",
        "backspace": "M8 5 L20 5 A1.5 1.5 0 0 1 21.5 6.5 L21.5 17.5 A1.5 1.5 0 0 1 20 19 L8 19 L2.5 12 Z M11 9 L17 15 M17 9 L11 15",
        "chevronDown": "M6 9 L12 15 L18 9",
        "chevronRight": "M9 6 L15 12 L9 18",
        "chevronLeft": "M15 6 L9 12 L15 18",
        "check": "M5 12.5 L10 17.5 L19 7",
        "refresh": "M19 12 A7 7 0 1 1 16.95 7.05 M17 3 L17 7.2 L12.8 7.2",
        "download": "M12 4 L12 15 M7 10.5 L12 15.5 L17 10.5 M5 20 L19 20",
        "megaphone": "M4 10 L4 14 L8 14 L16 18.5 L16 5.5 L8 10 Z M19 9.5 A3.5 3.5 0 0 1 19 14.5",
        "wrench": "M14.5 6.5 A4 4 0 0 0 19.5 11.5 L13 18 A2 2 0 0 1 10 15 L16.5 8.5 M14.5 6.5 A4 4 0 0 1 19.5 4.5 L17 7 L17.5 8.5 L19 9 L21.5 6.5",
        "lock": "M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11",
        "home": "M4 10.5 L12 4 L20 10.5 L20 20 L14.5 20 L14.5 14.5 L9.5 14.5 L9.5 20 L4 20 Z",
        "calendar": "M4.5 6 L19.5 6 L19.5 20 L4.5 20 Z M4.5 10 L19.5 10 M8.5 3.5 L8.5 7.5 M15.5 3.5 L15.5 7.5 M8 13.5 L8.1 13.5 M12 13.5 L12.1 13.5 M16 13.5 L16.1 13.5 M8 16.5 L8.1 16.5 M12 16.5 L12.1 16.5",
        "person": "M12 4 A4 4 0 1 1 11.99 4 Z M4.5 20 A7.5 6.5 0 0 1 19.5 20",
        "checkCircle": "M12 3 A9 9 0 1 1 11.99 3 Z M8 12.5 L11 15.5 L16.5 9.5",
        "megaphoneFilled": "M4 10 L4 14 L8 14 L16 18.5 L16 5.5 L8 10 Z M6 11 L6 13 M8 11 L8 13 M10 10.5 L10 13.5 M12 9.5 L12 14.5 M14 8.5 L14 15.5 M19 9.5 A3.5 3.5 0 0 1 19 14.5",
        "cloudOff": "M7 18 A4 4 0 0 1 6.5 10 A5.5 5.5 0 0 1 16.5 8.5 A4.5 4.5 0 0 1 18 18 Z M3 3 L21 21",
        "engineering": "M12 3 L14 5.5 L17 5 L17.5 8 L20 10 L18.5 12.5 L20 15 L17.5 16.5 L17 19.5 L14 19 L12 21 L10 19 L7 19.5 L6.5 16.5 L4 15 L5.5 12.5 L4 10 L6.5 8 L7 5 L10 5.5 Z M12 9 A3 3 0 1 1 11.99 9 Z",
        "pin": "M9 4 L15 4 M10 4 L10 10 L7 14 L17 14 L14 10 L14 4 M12 14 L12 20",
        "update": "M19 12 A7 7 0 1 1 16.95 7.05 M17 3 L17 7.2 L12.8 7.2 M12 8.5 L12 12.5 L14.5 14",
        "openInBrowser": "M4 5 L20 5 L20 19 L4 19 Z M4 9 L20 9 M12 17 L12 12 M9.5 14 L12 11.5 L14.5 14",
        "copy": "M8 8 L19 8 L19 20 L8 20 Z M5 16 L5 4 L15 4"
    })

    // ---- The shared campus page parts' icons: "arrowBack" (page and sheet back buttons) and
    // "construction" (the placeholder page of features still being built).
    readonly property var campusPartIcons: ({
        "arrowBack": "M20 12 L4.5 12 M11 5 L4 12 L11 19",
        "construction": "M3 20 L21 20 M5 20 L9 7 L15 7 L19 20 M7.3 13 L16.7 13 M8.5 9.5 L15.5 9.5 M12 7 L12 3.5"
    })
    // ---- end of the campus page parts' icons.

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    // The path is scaled, not the drawing, so the icon is sharp at any size.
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
            PathSvg { path: icon.paths[icon.name] ?? icon.campusPartIcons[icon.name] ?? "" }
        }
    }
}
