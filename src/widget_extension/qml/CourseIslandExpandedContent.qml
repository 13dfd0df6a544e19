import QtQuick

// The expanded Dynamic Island's content: the status and the countdown over the class's details,
// always on the island's black.
Column {
    id: content

    required property var display
    required property string digitsFamily
    required property string textFamily

    objectName: "lessonpeek.activity.expanded.content"
    spacing: 5

    Item {
        objectName: "lessonpeek.activity.expanded.header"
        width: parent.width
        height: Math.max(status.height, countdown.height)

        CourseActivityStatus {
            id: status

            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            display: content.display
            island: true
            dark: true
            textFamily: content.textFamily
        }

        CourseCountdown {
            id: countdown

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            // The frame of 72 points, less what the status needs with its 16-point gap.
            width: Math.max(0, Math.min(72, parent.width - status.width - 16))
            display: content.display
            family: content.digitsFamily
            pointSize: 20
            tint: content.display.tint(true)
        }
    }

    CourseActivityDetails {
        width: parent.width
        display: content.display
        dark: true
        digitsFamily: content.digitsFamily
        textFamily: content.textFamily
    }
}
