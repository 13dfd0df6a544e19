pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Qihe.Widgets

// An icon of the kit, drawn from its one table (AppIcons) on a 24-point grid and scaled to `size`:
// a line drawing, with a filled part for the filled forms. Decorative: screens give the
// surrounding control its accessible text. A name the kit does not draw shows nothing.
//
//   AppIcon { name: "qrCode"; size: 32; color: ThemeScope.theme.primary }
Item {
    id: icon

    /// A name of the kit's table (app_icons.cpp).
    property string name
    property color color: "black"
    property real size: 24
    property real strokeWidth: 2

    readonly property string strokePath: AppIcons.stroke(icon.name)
    readonly property string fillPath: AppIcons.fill(icon.name)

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
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: icon.fillPath === "" ? "transparent" : icon.color
            fillRule: ShapePath.OddEvenFill
            PathSvg { path: icon.fillPath }
        }

        ShapePath {
            scale: Qt.size(icon.size / 24, icon.size / 24)
            strokeColor: icon.color
            strokeWidth: icon.strokeWidth * icon.size / 24
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.strokePath }
        }
    }
}
