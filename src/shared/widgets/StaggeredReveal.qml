pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// One item of a staggered entrance: all items share one run of their screen's entrance.
//
//   property real entrance: 0              // the screen runs it 0 → 1, or sets 1 under reduced motion
//   StaggeredReveal {
//       progress: screen.entrance
//       index: 2; rise: 14; scaleFrom: 1
//       delay: 0.17142857142857143; step: 0.08   // span 0.45 by default
//       LoginForm { anchors.fill: parent }
//   }
//
// Public: `progress` (the shared run's value, 0..1), `index`, `rise` (points), `scaleFrom`,
// `delay`, `step`, `span` (shares of the run); read-only `shown` (the item's eased progress).
// The item starts at delay + index × step (never past 1 - span) and runs for `span` with
// ease-out cubic: opacity 0 → 1, scale scaleFrom → 1 about its centre, moved down by `rise` → 0.
// Input follows the drawn position. The content goes inside; its first child gives the
// implicit size.
Item {
    id: reveal

    default property alias content: holder.data
    property real progress: 1
    property int index: 0
    property real rise: 0
    property real scaleFrom: 1
    property real delay: 0
    property real step: 0
    property real span: 0.45
    readonly property real shown: MotionMath.staggerProgress(progress, delay, index, step, span)

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0
    opacity: shown
    scale: scaleFrom + (1 - scaleFrom) * shown
    transform: Translate {
        y: reveal.rise * (1 - reveal.shown)
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
