pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// The tappable area of the drawn keys and fields: a tap, optionally a long press, and an ink
// ripple spreading from the press point. Place it inside a clipped card.
//
// A press held past the long-press threshold is never a tap, whether or not a long press is
// taken, so holding a key does not type it.
Item {
    id: ink

    /// Whether a long press is reported; otherwise holding and letting go does nothing.
    property bool longPressEnabled: false
    property color color: ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.12)
    readonly property bool pressed: tap.pressed

    signal tapped()
    signal longPressed()

    TapHandler {
        id: tap

        // Taken alone: what lies beneath the key (a sheet's barrier, the page) must not see it.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: ink.tapped()
        onLongPressed: {
            if (ink.longPressEnabled)
                ink.longPressed();
        }
        onPressedChanged: {
            if (pressed)
                wave.spread(point.position);
            else
                wave.fade();
        }
    }

    Rectangle {
        id: wave

        function spread(at) {
            // Large enough to cover the farthest corner from the press point.
            const reach = Math.hypot(Math.max(at.x, ink.width - at.x), Math.max(at.y, ink.height - at.y));
            width = 2 * reach;
            height = 2 * reach;
            x = at.x - reach;
            y = at.y - reach;
            fading.stop();
            growing.restart();
        }

        function fade() {
            // A quick tap still shows the whole ripple, fading out.
            growing.complete();
            fading.restart();
        }

        radius: width / 2
        color: ink.color
        opacity: 0
        scale: 0

        ParallelAnimation {
            id: growing
            NumberAnimation { target: wave; property: "opacity"; to: 1; duration: 75 }
            NumberAnimation {
                target: wave
                property: "scale"
                from: 0.2
                to: 1
                duration: 300
                easing.type: Easing.Bezier
                easing.bezierCurve: AppMotion.easeOut
            }
        }

        NumberAnimation {
            id: fading
            target: wave
            property: "opacity"
            to: 0
            duration: 200
        }
    }
}
