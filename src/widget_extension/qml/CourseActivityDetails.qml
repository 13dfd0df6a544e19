import QtQuick

// The class's title over its room and start time.
Column {
    id: details

    required property var display
    required property bool dark
    required property string digitsFamily
    required property string textFamily

    objectName: "lessonpeek.activity.details"
    spacing: 9

    Text {
        textFormat: Text.PlainText
        objectName: "lessonpeek.activity.title"
        width: parent.width
        text: details.display.title
        color: details.display.primaryText(details.dark)
        font.family: details.textFamily
        font.pixelSize: 17
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Item {
        width: parent.width
        height: Math.max(room.y + room.height, start.y + start.height)

        SymbolGlyph {
            id: pin

            objectName: "lessonpeek.activity.pin"
            // Sits on the line of the room's text.
            y: room.y + room.baselineOffset - height + 1
            name: "mappin.and.ellipse"
            size: 10
            tint: details.display.secondaryText(details.dark)
        }

        Text {
            id: room
            textFormat: Text.PlainText

            objectName: "lessonpeek.activity.location"
            x: pin.width + 4
            width: Math.max(0, start.x - 12 - x)
            text: details.display.locationText
            color: details.display.secondaryText(details.dark)
            font.family: details.textFamily
            font.pixelSize: 12
            maximumLineCount: 1
            elide: Text.ElideMiddle
        }

        Text {
            id: start
            textFormat: Text.PlainText

            objectName: "lessonpeek.activity.start"
            anchors.right: parent.right
            anchors.baseline: room.baseline
            text: details.display.startLine
            color: details.display.secondaryText(details.dark)
            font.family: details.digitsFamily
            font.pixelSize: 12
        }
    }
}
