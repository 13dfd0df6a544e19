pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// One week of the timetable as a grid, laid out by ScheduleTabModel.grid: the hint when it is
// wider than the screen, the grid in a sideways scroll view with the side margin at both ends
// (day heads, section rows, today's column, the class tiles and the present-time line), and the
// note on classes that cannot be placed.
Column {
    id: grid

    property int week
    /// ScheduleTabModel.grid of this week.
    property var layout: ({})
    /// ScheduleTabModel.texts.
    property var texts: ({})
    readonly property var theme: ThemeScope.theme
    readonly property bool dark: theme.dark
    readonly property real margin: layout.margin || 12

    signal tileTapped(int index)

    spacing: 8

    Column {
        objectName: "schedule.grid"
        width: grid.width
        spacing: 8

        Text {
            textFormat: Text.PlainText
            objectName: "schedule.gridHint"
            x: grid.margin
            visible: grid.layout.showsHint === true
            text: grid.texts.swipeHint
            color: grid.theme.onSurfaceVariant
            font.pixelSize: grid.theme.bodySmall.size
        }

        Flickable {
            objectName: "schedule.weekScroll"
            width: grid.width
            height: surface.height
            contentWidth: surface.width + 2 * grid.margin
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width + 0.5
            clip: true

            Rectangle {
                id: surface
                x: grid.margin
                width: grid.layout.totalWidth || 0
                height: grid.layout.totalHeight || 0
                radius: 14
                color: grid.theme.surface
                border.width: 1
                border.color: grid.theme.alpha(grid.theme.outline, 0.4)
                clip: true

                Rectangle {
                    objectName: "schedule.todayColumn"
                    visible: grid.layout.todayLeft !== undefined
                    x: grid.layout.todayLeft || 0
                    width: grid.layout.todayWidth || 0
                    height: parent.height
                    color: grid.theme.alpha(grid.theme.primary, 0.035)
                }

                Repeater {
                    model: grid.layout.heads || []
                    delegate: Item {
                        id: head
                        required property var modelData
                        x: modelData.left
                        width: modelData.width
                        height: surface.height

                        Rectangle {
                            width: 0.5
                            height: parent.height
                            color: grid.theme.alpha(grid.theme.outline, 0.22)
                        }
                        Column {
                            width: parent.width
                            height: 46
                            topPadding: 8
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: head.modelData.name
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 8
                                color: head.modelData.today ? grid.theme.primary : grid.theme.onSurface
                                font.pixelSize: 13 * ThemeScope.theme.textScale
                                font.weight: 600
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                visible: head.modelData.date !== ""
                                horizontalAlignment: Text.AlignHCenter
                                text: head.modelData.date
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 7
                                color: head.modelData.today ? grid.theme.primary : grid.theme.onSurfaceVariant
                                font.family: AppFonts.tabular
                                font.pixelSize: 10 * ThemeScope.theme.textScale
                            }
                        }
                    }
                }

                Repeater {
                    model: grid.layout.rows || []
                    delegate: Item {
                        id: row
                        required property var modelData
                        required property int index
                        y: modelData.top
                        width: surface.width
                        height: grid.layout.rowHeight

                        Rectangle {
                            x: 32
                            width: parent.width - 32
                            height: 0.5
                            color: grid.theme.alpha(grid.theme.outline, row.index % 2 === 0 ? 0.4 : 0.18)
                        }
                        Column {
                            width: 32
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: row.modelData.label
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 7
                                color: grid.theme.onSurface
                                font.pixelSize: 12 * ThemeScope.theme.textScale
                                font.weight: 600
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                visible: row.modelData.time !== ""
                                horizontalAlignment: Text.AlignHCenter
                                text: row.modelData.time
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 6
                                color: grid.theme.onSurfaceVariant
                                font.family: AppFonts.tabular
                                // Size 9.5 (pixel sizes are whole numbers; a pixel is 3/4 point).
                                font.pointSize: 9.5 * 0.75 * ThemeScope.theme.textScale
                            }
                        }
                    }
                }

                Repeater {
                    model: grid.layout.tiles || []
                    delegate: Rectangle {
                        id: tile
                        required property var modelData
                        readonly property color ink: CourseColors.ink(modelData.title, grid.dark)
                        objectName: modelData.key
                        x: modelData.x
                        y: modelData.y
                        width: modelData.width
                        height: modelData.height
                        radius: 8
                        color: Qt.tint(grid.theme.surface, CourseColors.fill(modelData.title, grid.dark))
                        border.width: modelData.inProgress ? 1.5 : 0
                        border.color: ink
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.spoken
                        Accessible.onPressAction: grid.tileTapped(tile.modelData.block)
                        Behavior on color {
                            ColorAnimation { duration: AppMotion.reduced ? 0 : 200 }
                        }

                        Column {
                            x: 4
                            y: 5
                            width: parent.width - 8
                            spacing: 5
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                text: tile.modelData.title
                                wrapMode: Text.Wrap
                                maximumLineCount: tile.modelData.titleLines
                                elide: Text.ElideRight
                                // Lines as tall as the layout counted them, whatever the font's
                                // own spacing.
                                lineHeightMode: Text.FixedHeight
                                lineHeight: grid.layout.titleLineHeight
                                color: tile.ink
                                // The sizes the layout counted the lines for: 11.5 and 10.5 (a
                                // pixel is 3/4 point; pixel sizes are whole numbers).
                                font.pointSize: 11.5 * 0.75 * ThemeScope.theme.textScale
                                font.weight: 600
                                Accessible.ignored: true
                            }
                            Text {
                                objectName: "schedule.blockPlace"
                                textFormat: Text.PlainText
                                width: parent.width
                                visible: tile.modelData.place !== ""
                                text: tile.modelData.place
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                lineHeightMode: Text.FixedHeight
                                lineHeight: grid.layout.placeLineHeight
                                color: Qt.rgba(tile.ink.r, tile.ink.g, tile.ink.b, 0.9)
                                font.pointSize: 10.5 * 0.75 * ThemeScope.theme.textScale
                                font.weight: 500
                                Accessible.ignored: true
                            }
                        }

                        TapHandler {
                            onTapped: grid.tileTapped(tile.modelData.block)
                        }
                    }
                }

                Item {
                    objectName: "schedule.nowLine"
                    visible: grid.layout.nowLineY !== undefined
                    x: (grid.layout.todayLeft || 0) - 3
                    y: (grid.layout.nowLineY || 0) - 3
                    width: (grid.layout.todayWidth || 0) + 3
                    height: 6
                    enabled: false

                    Rectangle {
                        width: 6
                        height: 6
                        radius: 3
                        color: grid.theme.error
                    }
                    Rectangle {
                        x: 3
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 3
                        height: 1.5
                        color: grid.theme.error
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "schedule.gridNote"
            x: grid.margin
            width: grid.width - 2 * grid.margin
            visible: (grid.layout.note || "") !== ""
            text: grid.layout.note || ""
            wrapMode: Text.Wrap
            color: grid.theme.status.warning
            font.pixelSize: grid.theme.bodySmall.size
        }
    }
}
