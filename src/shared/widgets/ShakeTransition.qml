pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The error shake of a form: the content swings sideways three times and settles.
//
//   property real shake: 0
//   NumberAnimation { id: shakeRun; target: screen; property: "shake"; from: 0; to: 1; duration: 420 }
//   ShakeTransition { progress: screen.shake; amplitude: 8; Form { anchors.fill: parent } }
//
// Public: `progress` (the user's run, 0..1), `amplitude` (points, default 8).
// The content moves by sin(progress × 6π) × amplitude × (1 - progress) points: in place at 0
// and at 1. Its users do not run the shake under reduced motion. The content goes inside; its
// first child gives the implicit size.
Item {
    id: shake

    default property alias content: holder.data
    property real progress: 0
    property real amplitude: 8

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0
    transform: Translate {
        x: MotionMath.shakeOffset(shake.progress, shake.amplitude)
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
