import QtQuick

// A 4-point capsule track in the tint at 16 % and, from the leading edge, a capsule of the tint
// as wide as the share `progress` of the track, never narrower than 6 points. `progress` comes
// limited to 0 to 1 (LessonPeekContent.progress).
Item {
    id: bar

    required property real progress
    required property color tint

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
        width: Math.max(6, bar.width * bar.progress)
        radius: height / 2
        color: bar.tint
    }
}
