pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// A block of the recharge form that grows in and shrinks away (250 ms, emphasised, anchored at
// the top) as `shown` changes; its children stack in a column.
Item {
    id: reveal

    property bool shown: false
    property real spacing: 12
    default property alias content: column.data

    implicitHeight: shown ? column.implicitHeight : 0
    height: implicitHeight
    clip: true
    visible: height > 0

    Behavior on height {
        NumberAnimation {
            duration: AppMotion.reduced ? 0 : 250
            easing.type: Easing.Bezier
            easing.bezierCurve: AppMotion.emphasized
        }
    }

    Column {
        id: column
        width: reveal.width
        spacing: reveal.spacing
    }
}
