pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// The kit's circular busy indicator: an arc that turns and breathes.
//
//   Spinner { size: 18; strokeWidth: 2.2; color: look.spinner }
//
// Public: `size` (points, default 18), `strokeWidth` (default 2.2), `color`. Decorative: the
// surrounding control says what is busy.
Item {
    id: spinner

    property real size: 18
    property real strokeWidth: 2.2
    property color color: "black"

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Shape {
        id: arc
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                id: sweep
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: Math.max(0, (spinner.width - spinner.strokeWidth) / 2)
                radiusY: Math.max(0, (spinner.height - spinner.strokeWidth) / 2)
                startAngle: -90
                sweepAngle: 40
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1100
            loops: Animation.Infinite
            running: spinner.visible
        }
    }

    SequentialAnimation {
        running: spinner.visible
        loops: Animation.Infinite

        NumberAnimation {
            target: sweep
            property: "sweepAngle"
            from: 40
            to: 270
            duration: 700
            easing.type: Easing.InOutCubic
        }
        NumberAnimation {
            target: sweep
            property: "sweepAngle"
            from: 270
            to: 40
            duration: 700
            easing.type: Easing.InOutCubic
        }
    }
}
