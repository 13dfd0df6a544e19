pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// A pulsing placeholder block for content that is still loading.
//
//   Skeleton { height: 28; radius: 8 }                  // fills the parent's width
//   Skeleton { width: 120; height: 16; radius: 6; color: onAccentAt22 }
//
// Public: `width` (the parent's width unless set), `height`, `radius`, `color` (on surface at
// opacity 0.08 unless set). Read-only: `pulse` (the block's opacity), `pulsing`.
// The block's opacity runs 0.45 → 1 → 0.45, 1100 ms each way, forever; under reduced motion the
// pulse is stopped and the block stands still at 0.7. While hidden the pulse is paused.
Rectangle {
    id: skeleton

    readonly property real pulse: d.pulse
    readonly property bool pulsing: pulseRun.running && !pulseRun.paused

    width: parent ? parent.width : 0
    color: ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.08)
    opacity: d.pulse
    Accessible.ignored: true

    onVisibleChanged: {
        if (pulseRun.running)
            pulseRun.paused = !visible;
    }
    Component.onCompleted: d.settle()

    Connections {
        target: AppMotion
        function onReducedChanged() {
            d.settle();
        }
    }

    QtObject {
        id: d

        property real pulse: 0.45

        function settle() {
            if (AppMotion.reduced) {
                pulseRun.stop();
                pulse = 0.7;
            } else if (!pulseRun.running) {
                pulseRun.start();
                pulseRun.paused = !skeleton.visible;
            }
        }
    }

    SequentialAnimation {
        id: pulseRun
        loops: Animation.Infinite

        NumberAnimation {
            target: d
            property: "pulse"
            to: 1
            duration: 1100
        }
        NumberAnimation {
            target: d
            property: "pulse"
            to: 0.45
            duration: 1100
        }
    }
}
