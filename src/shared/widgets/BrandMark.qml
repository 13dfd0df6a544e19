pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets

// The app's logo tile.
//
//   BrandMark { size: 56 }
//
// Public: `size` (the tile's edge in points, default 56). A square with corners of 0.3 × size
// and a soft shadow (the shadow colour at 0.1, 0.14 × size down, blur 0.4 × size); the logo is
// decoded at the pixel size it is drawn at. Hidden from accessibility.
Item {
    id: mark

    property real size: 56

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    RectangularGlow {
        x: 0
        y: 0.14 * mark.size
        width: mark.size
        height: mark.size
        glowRadius: 0.4 * mark.size
        cornerRadius: 0.3 * mark.size + glowRadius
        spread: 0
        color: ThemeScope.theme.alpha(ThemeScope.theme.shadow, 0.1)
    }

    Image {
        id: logo

        readonly property int decodeWidth: KitMetrics.decodeWidth(mark.size, Screen.devicePixelRatio)

        width: mark.size
        height: mark.size
        source: "assets/branding/qihe_duvu_app_icon_1024.png"
        sourceSize.width: decodeWidth
        sourceSize.height: decodeWidth
        fillMode: Image.PreserveAspectCrop
        smooth: true
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: tileShape
        }
    }

    Rectangle {
        id: tileShape
        width: mark.size
        height: mark.size
        radius: 0.3 * mark.size
        antialiasing: true
        visible: false
    }
}
