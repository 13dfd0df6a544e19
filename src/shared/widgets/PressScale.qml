pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// Shrinks its content a little while a pointer is down on it: the press feedback of tiles,
// keys and buttons.
//
//   PressScale {
//       pressedScale: 0.97                 // the uses pass 0.97, 0.94, 0.93
//       pressEnabled: tile.enabled         // off: never scales (input still reaches the content)
//       Tile { id: tile; anchors.fill: parent }
//   }
//
// Public: `pressedScale` (default 0.97), `pressEnabled` (default true); read-only `pressed`.
// The content goes inside (its first child gives the implicit size). A pointer going down sets
// the pressed flag, but only while `pressEnabled`; going up or being cancelled clears it. The
// watcher only looks: presses and taps still reach the content. The whole item scales about
// its centre to `pressedScale` while pressed and enabled, over 150 ms with ease-out cubic; under
// reduced motion it stays at 1.
Item {
    id: press

    default property alias content: holder.data
    property real pressedScale: 0.97
    /// Whether presses scale. Item.enabled would also cut the content off from input.
    property bool pressEnabled: true
    readonly property bool pressed: d.pressed

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0
    scale: d.pressed && pressEnabled && !AppMotion.reduced ? pressedScale : 1

    Behavior on scale {
        NumberAnimation {
            duration: 150
            easing.type: Easing.Bezier
            easing.bezierCurve: AppMotion.easeOutCubic
        }
    }

    QtObject {
        id: d
        property bool pressed: false
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    // Above the content so that it sees every press first; a point handler only ever takes a
    // passive grab, so the press goes on to the content below.
    Item {
        anchors.fill: parent
        z: 1

        PointHandler {
            onActiveChanged: {
                if (!active)
                    d.pressed = false;
                else if (press.pressEnabled)
                    d.pressed = true;
            }
        }
    }
}
