pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Campus

// Today's classes as a vertical timeline: the times on the left, a dot on a rail, the course on
// the right; the current class highlighted, past ones dimmed, unplaced courses last as "待定".
// `rows` are the home tab model's timeline rows.
//
//   TodayTimeline {
//       width: parent.width
//       title: model.timelineTitle             // "今日课程"
//       trailing: model.timelineTrailing       // "共 4 节" / "已识别 2 节"
//       rows: model.timelineRows               // [{start, end, title, meta, state, tag}]
//   }
Column {
    id: timeline

    property string title
    property string trailing
    /// state: "upcoming", "current", "past" or "unknown"; tag: "进行中", "时间待定" or "".
    property var rows: []
    readonly property var theme: ThemeScope.theme

    objectName: "home.timeline"

    SectionHeader {
        width: timeline.width
        title: timeline.title
        trailing: timeline.trailing
    }

    Item { width: 1; height: 8 }

    // A count, not the list: each minute brings a new list, and the rows must stay to animate
    // from one state to the next.
    Repeater {
        model: timeline.rows.length

        delegate: Item {
            id: frame
            required property int index
            readonly property var modelData: timeline.rows[index] ?? ({})
            readonly property bool current: modelData.state === "current"
            readonly property bool unknown: modelData.state === "unknown"
            readonly property bool last: index === timeline.rows.length - 1

            objectName: "home.timeline.row." + index
            width: timeline.width
            height: Math.max(times.implicitHeight, content.implicitHeight) + (last ? 0 : 16)
            opacity: modelData.state === "past" ? 0.5 : 1
            Behavior on opacity {
                NumberAnimation { duration: AppMotion.reduced ? 0 : 400 }
            }

            Column {
                id: times
                width: 52
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: frame.modelData.start
                    color: frame.current ? timeline.theme.primary : timeline.theme.onSurface
                    font.family: AppFonts.tabular
                    font.pixelSize: timeline.theme.bodyMedium.size
                    font.weight: 600
                }
                Text {
                    textFormat: Text.PlainText
                    visible: frame.modelData.end !== ""
                    width: parent.width
                    text: frame.modelData.end
                    color: timeline.theme.onSurfaceVariant
                    font.family: AppFonts.tabular
                    font.pixelSize: timeline.theme.bodySmall.size
                }
            }

            // The rail: a dot 6 from the top, and a line down to the next row.
            Item {
                id: rail
                x: 52
                width: 24
                height: frame.height

                Rectangle {
                    visible: !frame.last
                    x: (rail.width - width) / 2
                    y: dot.y + dot.height + 4
                    width: 1.5
                    height: Math.max(0, rail.height - y - 4)
                    color: timeline.theme.outlineVariant
                }
                RectangularGlow {
                    visible: frame.current
                    anchors.fill: dot
                    glowRadius: 8
                    spread: 0
                    cornerRadius: dot.radius + glowRadius
                    color: timeline.theme.alpha(timeline.theme.primary, 0.3)
                }
                Rectangle {
                    id: dot
                    objectName: "home.timeline.dot"
                    readonly property real size: frame.current ? 12 : 8
                    x: (rail.width - size) / 2
                    y: 6 + (12 - size) / 2
                    width: size
                    height: size
                    radius: size / 2
                    color: frame.current ? timeline.theme.primary : timeline.theme.surface
                    border.width: frame.current ? 3 : 1.5
                    border.color: frame.current ? timeline.theme.primary : timeline.theme.outline
                    Behavior on width { NumberAnimation { duration: AppMotion.reduced ? 0 : 250 } }
                    Behavior on height { NumberAnimation { duration: AppMotion.reduced ? 0 : 250 } }
                    Behavior on color { ColorAnimation { duration: AppMotion.reduced ? 0 : 250 } }
                }
            }

            Column {
                id: content
                x: 52 + 24 + 8
                width: frame.width - x
                spacing: 2

                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        id: courseTitle
                        textFormat: Text.PlainText
                        width: Math.min(implicitWidth, content.width - (tag.visible ? tag.width + 8 : 0))
                        text: frame.modelData.title
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: timeline.theme.onSurface
                        font.pixelSize: timeline.theme.titleSmall.size
                        font.weight: timeline.theme.titleSmall.weight
                    }
                    Rectangle {
                        id: tag
                        readonly property color tone: frame.current ? timeline.theme.primary
                                                                    : timeline.theme.status.warning
                        objectName: "home.timeline.tag"
                        visible: frame.modelData.tag !== ""
                        anchors.top: parent.top
                        anchors.topMargin: 1
                        width: tagLabel.implicitWidth + 14
                        height: tagLabel.implicitHeight + 4
                        radius: height / 2
                        color: timeline.theme.alpha(tone, 0.12)
                        Text {
                            id: tagLabel
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: frame.modelData.tag
                            color: tag.tone
                            font.pixelSize: timeline.theme.labelSmall.size
                            font.weight: 600
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: frame.modelData.meta !== ""
                    width: parent.width
                    text: frame.modelData.meta
                    wrapMode: Text.Wrap
                    color: timeline.theme.onSurfaceVariant
                    font.pixelSize: timeline.theme.bodySmall.size
                }
            }
        }
    }
}
