pragma ComponentBehavior: Bound

import QtQuick

// The medium home-screen widget: the current or next class with its pill, title, meta items,
// location and progress, or the two-line empty state. A tap anywhere opens `widgetUrl`.
Rectangle {
    id: view

    // The LessonPeekContent of the entry (its type lives in the plug-in, not in a QML module).
    required property var content

    // The system opens the host app with this address wherever the widget is tapped.
    readonly property url widgetUrl: content.url
    // Figures of the countdown and time texts keep one width (DejaVu's digits are tabular).
    readonly property string digitsFamily: "DejaVu Sans"
    readonly property string textFamily: "Noto Sans CJK SC"
    // Sizes are written in points, which take fractions: Qt's point is 4/3 of a logical pixel
    // (96 logical dots per inch), so a size of n points is drawn at n * 0.75 of Qt's points.
    readonly property real pointScale: 0.75

    objectName: "lessonpeek.view"
    implicitWidth: 338
    implicitHeight: 158
    color: content.background

    Column {
        id: full

        objectName: "lessonpeek.full"
        visible: view.content.full
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Item {
            objectName: "lessonpeek.header"
            width: parent.width
            height: Math.max(pill.height, trailing.height)

            Rectangle {
                id: pill

                objectName: "lessonpeek.pill"
                anchors.verticalCenter: parent.verticalCenter
                width: pillRow.implicitWidth + 16
                height: pillRow.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(view.content.accent.r, view.content.accent.g, view.content.accent.b, 0.14)

                Row {
                    id: pillRow

                    anchors.centerIn: parent
                    spacing: 5

                    Rectangle {
                        objectName: "lessonpeek.pill.dot"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: view.content.accent
                    }

                    Text {
                        textFormat: Text.PlainText
                        objectName: "lessonpeek.pill.label"
                        text: view.content.pillLabel
                        color: view.content.accent
                        font.family: view.textFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
            }

            Text {
                id: trailing
                textFormat: Text.PlainText

                objectName: "lessonpeek.trailing"
                visible: view.content.trailing !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                // At least 8 points stay between the pill and the trailing text.
                width: Math.min(implicitWidth, parent.width - pill.width - 8)
                elide: Text.ElideRight
                text: view.content.trailing
                color: view.content.secondaryText
                font.family: view.digitsFamily
                font.pointSize: 12.5 * view.pointScale
                font.weight: Font.DemiBold
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "lessonpeek.title"
            width: parent.width
            text: view.content.title
            color: view.content.primaryText
            font.family: view.textFamily
            font.pixelSize: 21
            font.bold: true
            // Shrinks to 80 % before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 17
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        Row {
            objectName: "lessonpeek.meta"
            visible: metaItems.count > 0
            spacing: 10

            Repeater {
                id: metaItems

                model: view.content.metaItems

                Row {
                    id: metaItem

                    required property var modelData

                    objectName: "lessonpeek.meta.item"
                    spacing: 3

                    SymbolGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: metaItem.modelData.symbol
                        size: 11
                        tint: view.content.secondaryText
                    }

                    Text {
                        textFormat: Text.PlainText
                        objectName: "lessonpeek.meta.text"
                        text: metaItem.modelData.text
                        color: view.content.secondaryText
                        font.family: view.digitsFamily
                        font.pointSize: 12.5 * view.pointScale
                        maximumLineCount: 1
                    }
                }
            }
        }

        Row {
            objectName: "lessonpeek.location"
            visible: view.content.location !== ""
            width: parent.width
            spacing: 4

            SymbolGlyph {
                id: pin

                y: 2
                name: "mappin.and.ellipse"
                size: 11.5
                tint: view.content.secondaryText
            }

            Text {
                textFormat: Text.PlainText
                objectName: "lessonpeek.location.text"
                width: parent.width - pin.width - parent.spacing
                text: view.content.location
                color: view.content.secondaryText
                font.family: view.textFamily
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        ProgressBar {
            visible: view.content.hasProgress
            width: parent.width
            progress: view.content.progress
            tint: view.content.accent
        }
    }

    Column {
        objectName: "lessonpeek.empty"
        visible: !view.content.full
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            textFormat: Text.PlainText
            objectName: "lessonpeek.empty.title"
            text: view.content.emptyTitle
            color: view.content.primaryText
            font.family: view.textFamily
            font.pixelSize: 18
            font.bold: true
            maximumLineCount: 1
        }

        Text {
            textFormat: Text.PlainText
            objectName: "lessonpeek.empty.subtitle"
            text: view.content.emptySubtitle
            color: view.content.secondaryText
            font.family: view.textFamily
            font.pointSize: 12.5 * view.pointScale
            maximumLineCount: 1
        }
    }
}
