pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The classes of one day (ScheduleTabModel.dayView) in a box of fixed height that scrolls inside:
// the title with the number of rows, the banner of a day off or a day swap, then the class cards
// (time column, course bar, tags, meta line, the progress of the class in progress; past classes
// faded) or, in their place, the notice under a coffee cup.
Item {
    id: list

    property int week
    property int day
    property real boxHeight: 320
    property var view: ({})
    /// ScheduleTabModel.texts.
    property var texts: ({})
    readonly property var theme: ThemeScope.theme

    signal rowTapped(int index)

    implicitHeight: boxHeight

    Flickable {
        id: box
        objectName: "schedule.dayViewport"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 8
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            objectName: "schedule.dayScroll." + list.week + "." + list.day
            width: box.width
            height: content.implicitHeight

            Column {
                id: content
                objectName: "schedule.dayList"
                width: parent.width
                spacing: 10

                SectionHeader {
                    width: parent.width
                    title: list.view.title || ""
                    trailing: list.view.trailing || ""
                }

                StatusBanner {
                    objectName: "schedule.dayBanner"
                    width: parent.width
                    visible: (list.view.banner || "") !== ""
                    tone: StatusTone.Info
                    message: list.view.banner || ""
                }

                Column {
                    objectName: "schedule.dayNotice"
                    width: parent.width
                    visible: (list.view.notice || "") !== ""
                    topPadding: 36
                    spacing: 10
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "coffee"
                        size: 40
                        color: list.theme.alpha(list.theme.onSurfaceVariant, 0.6)
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: list.view.notice || ""
                        color: list.theme.onSurfaceVariant
                        font.pixelSize: list.theme.bodyMedium.size
                    }
                }

                Repeater {
                    model: (list.view.notice || "") === "" ? (list.view.rows || []) : []
                    delegate: ClassRowView {
                        width: content.width
                    }
                }
            }
        }
    }

    component ClassRowView: Row {
        id: row
        required property var modelData
        required property int index
        readonly property bool current: modelData.state === "current"
        readonly property color ink: CourseColors.ink(modelData.title, list.theme.dark)

        objectName: "schedule.classRow." + index
        spacing: 8
        opacity: modelData.state === "past" ? 0.5 : 1
        Behavior on opacity {
            NumberAnimation { duration: AppMotion.reduced ? 0 : 400 }
        }

        Column {
            visible: row.modelData.startText !== ""
            width: 50
            topPadding: 14
            Text {
                textFormat: Text.PlainText
                text: row.modelData.startText
                color: row.current ? list.theme.primary : list.theme.onSurface
                font.family: AppFonts.tabular
                font.pixelSize: 15 * ThemeScope.theme.textScale
                font.weight: 600
            }
            Text {
                textFormat: Text.PlainText
                visible: row.modelData.endText !== ""
                text: row.modelData.endText
                color: list.theme.onSurfaceVariant
                font.family: AppFonts.tabular
                font.pixelSize: list.theme.bodySmall.size
            }
        }

        FrostedCard {
            id: card
            width: row.width - (row.modelData.startText !== "" ? 58 : 0)
            height: body.implicitHeight + 24
            radius: 16
            borderColor: row.current ? list.theme.alpha(list.theme.primary, 0.7) : list.theme.glassEdge()
            borderWidth: row.current ? 1.5 : 1
            Accessible.role: Accessible.Button
            Accessible.name: row.modelData.spoken
            Accessible.onPressAction: list.rowTapped(row.index)

            Item {
                anchors.fill: parent

                Rectangle {
                    width: 4
                    height: parent.height
                    color: row.ink
                }

                Column {
                    id: body
                    x: 16
                    y: 12
                    width: parent.width - 28
                    spacing: 4

                    Flow {
                        width: parent.width
                        spacing: 6
                        Text {
                            textFormat: Text.PlainText
                            text: row.modelData.title
                            width: Math.min(implicitWidth, parent.width)
                            wrapMode: Text.Wrap
                            color: list.theme.onSurface
                            font.pixelSize: list.theme.titleSmall.size
                            font.weight: 600
                        }
                        TagChip {
                            visible: row.current
                            label: list.texts.current
                            color: list.theme.primary
                        }
                        TagChip {
                            visible: row.modelData.unresolved === true
                            label: list.texts.undated
                            color: list.theme.status.warning
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: row.modelData.meta !== ""
                        text: row.modelData.meta
                        wrapMode: Text.Wrap
                        color: list.theme.onSurfaceVariant
                        font.pixelSize: list.theme.bodySmall.size
                    }
                    Item {
                        visible: row.modelData.showsProgress === true
                        width: parent.width
                        height: 10
                        Rectangle {
                            objectName: "schedule.progress"
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 4
                            radius: 2
                            color: list.theme.alpha(list.theme.primary, 0.16)
                            Accessible.role: Accessible.ProgressBar
                            Accessible.name: row.modelData.progressLabel || ""
                            Rectangle {
                                width: parent.width * (row.modelData.progress || 0)
                                height: parent.height
                                radius: 2
                                color: list.theme.primary
                            }
                        }
                    }
                }
            }

            TapHandler {
                onTapped: list.rowTapped(row.index)
            }
        }
    }
}
