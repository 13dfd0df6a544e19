import QtQuick

// The status dot, the status text and, on the lock screen, the "测试" tag of a test activity.
Row {
    id: status

    required property var display
    // Whether it stands on the island (QML reads a name "on" + capital as a signal handler).
    required property bool island
    // The island is always dark; the card follows the colour scheme.
    required property bool dark
    required property string textFamily

    readonly property color tint: display.tint(dark)

    objectName: "lessonpeek.activity.status"
    spacing: 6
    height: Math.max(24, implicitHeight)

    Rectangle {
        objectName: "lessonpeek.activity.status.dot"
        anchors.verticalCenter: parent.verticalCenter
        width: 5
        height: 5
        radius: 2.5
        color: status.tint
    }

    Text {
        textFormat: Text.PlainText
        objectName: "lessonpeek.activity.status.text"
        anchors.verticalCenter: parent.verticalCenter
        text: status.display.statusText(status.island)
        font.family: status.textFamily
        font.pixelSize: 12
        font.weight: Font.Medium
        color: status.tint
    }

    Rectangle {
        objectName: "lessonpeek.activity.status.tag"
        anchors.verticalCenter: parent.verticalCenter
        visible: status.display.showsTestTag(status.island)
        width: tag.implicitWidth + 10
        height: tag.implicitHeight + 4
        radius: height / 2
        color: {
            const primary = status.display.primaryText(status.dark);
            return Qt.rgba(primary.r, primary.g, primary.b, 0.09);
        }

        Text {
            id: tag
            textFormat: Text.PlainText

            anchors.centerIn: parent
            text: "测试"
            font.family: status.textFamily
            font.pixelSize: 9
            font.weight: Font.Medium
            color: status.display.secondaryText(status.dark)
        }
    }
}
