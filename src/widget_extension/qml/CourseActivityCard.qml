import QtQuick

// The lock-screen card: the status and the countdown over the class's details, on the system's
// secondary background.
Rectangle {
    id: card

    required property var display
    required property string digitsFamily
    required property string textFamily

    objectName: "lessonpeek.activity.card"
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 28
    color: display.cardBackground()
    radius: 22

    Column {
        id: column

        x: 18
        y: 14
        width: card.width - 36
        spacing: 8

        Item {
            objectName: "lessonpeek.activity.card.header"
            width: parent.width
            height: Math.max(status.height, countdown.height)

            CourseActivityStatus {
                id: status

                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                display: card.display
                island: false
                dark: card.display.darkScheme
                textFamily: card.textFamily
            }

            CourseCountdown {
                id: countdown

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                // The frame of 78 points, less what the status needs with its 12-point gap.
                width: Math.max(0, Math.min(78, parent.width - status.width - 12))
                display: card.display
                family: card.digitsFamily
                pointSize: 22
                tint: card.display.tint(card.display.darkScheme)
            }
        }

        CourseActivityDetails {
            width: parent.width
            display: card.display
            dark: card.display.darkScheme
            digitsFamily: card.digitsFamily
            textFamily: card.textFamily
        }
    }
}
