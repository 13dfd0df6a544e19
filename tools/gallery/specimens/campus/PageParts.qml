pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Campus
import Qihe.Gallery

// The small shared campus parts: section header, grouped rows with their dividers, tags, pills,
// the inline failure, the stale note, sheet headers with and without a back button, and the
// accent card with its figures.
Column {
    spacing: 20

    StateBox {
        title: "SectionHeader, with and without a trailing text"
        SectionHeader { width: parent.width; title: "今日课程"; trailing: "3 节" }
        SectionHeader { width: parent.width; title: "考试安排" }
    }
    StateBox {
        title: "RowGroup of three rows, TagChip"
        RowGroup {
            width: parent.width
            Repeater {
                model: [["食堂消费", "消费", "-¥12.50"], ["校园卡充值", "充值", "+¥100"], ["浴室", "消费", "-¥3"]]
                delegate: Item {
                    id: row
                    required property var modelData
                    width: parent ? parent.width : 0
                    height: 56
                    Text {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData[0]
                        color: ThemeScope.theme.onSurface
                        font.pixelSize: 15
                    }
                    TagChip {
                        x: 110
                        anchors.verticalCenter: parent.verticalCenter
                        label: row.modelData[1]
                        color: row.modelData[1] === "充值" ? ThemeScope.theme.status.success : ThemeScope.theme.primary
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData[2]
                        color: ThemeScope.theme.onSurface
                        font.pixelSize: 15
                    }
                }
            }
        }
    }
    StateBox {
        title: "RowGroup of one row"
        RowGroup {
            width: parent.width
            Item {
                width: parent ? parent.width : 0
                height: 56
                Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "暂无更多"; color: ThemeScope.theme.onSurfaceVariant }
            }
        }
    }
    StateBox {
        title: "ChoicePills, the second selected"
        ChoicePills { width: parent.width; options: ["近一周", "近一月", "近三月", "全部"]; selected: "近一月" }
    }
    StateBox {
        title: "InlineFailure"
        InlineFailure { width: parent.width; message: "余额加载失败，请检查网络" }
    }
    StateBox {
        title: "StaleNote"
        StaleNote { width: parent.width; text: "更新于 9月3日 07:40 · 刷新失败，下拉重试" }
    }
    StateBox {
        title: "SheetHeader with a back button, and without (slot kept)"
        SheetHeader { width: parent.width; title: "确认充值"; backAction: () => {} }
        SheetHeader { width: parent.width; title: "校园卡充值" }
    }
    StateBox {
        title: "AccentPanel with AccentStat figures"
        AccentPanel {
            width: parent.width
            height: 130
            Column {
                spacing: 12
                Text {
                    text: "成绩概览"
                    color: CampusParts.onAccent(ThemeScope.theme, 1)
                    font.pixelSize: ThemeScope.theme.titleMedium.size
                    font.weight: 600
                }
                Row {
                    spacing: 28
                    AccentStat { label: "平均绩点"; value: "3.62"; unit: "" }
                    AccentStat { label: "已修学分"; value: "86.5"; unit: "分" }
                    AccentStat { label: "课程"; value: "32"; unit: "门" }
                }
            }
        }
    }
}
