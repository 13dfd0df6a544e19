import QtQuick

// A 4-point capsule track in the tint at 16 % and, from the leading edge, a capsule of the tint
// as wide as the share `progress` of the track (0 to 1), never narrower than 6 points.
Item {
    id: bar

    required property real progress
    required property color tint

    // A progress that is not a number compares false both ways and shows the least fill.
    readonly property real share: progress >= 1 ? 1 : (progress > 0 ? progress : 0)

    objectName: "lessonpeek.progress"
    implicitHeight: 4

    Rectangle {
        objectName: "lessonpeek.progress.track"
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(bar.tint.r, bar.tint.g, bar.tint.b, 0.16)
    }

    Rectangle {
        objectName: "lessonpeek.progress.fill"
        height: parent.height
        width: Math.max(6, bar.width * bar.share)
        radius: height / 2
        color: bar.tint
    }
}
