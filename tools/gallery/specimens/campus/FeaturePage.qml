pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Campus
import Qihe.Gallery

// FeaturePage: at the top (the bar clear), scrolled by 14 points (half frosted) and by 60 (fully
// frosted), and refreshing (the spinner below the bar).
Column {
    spacing: 20

    component Page: FeaturePage {
        id: page
        property real scrolled: 0
        width: parent ? parent.width : 0
        height: 300
        title: "成绩"
        Component.onCompleted: page.scroller.contentY = page.scrolled
        SectionHeader { width: parent ? parent.width : 0; title: "2024-2025 第1学期"; trailing: "共 8 门" }
        Item { width: 1; height: 8 }
        RowGroup {
            width: parent ? parent.width : 0
            Repeater {
                model: ["高等数学", "大学英语", "线性代数", "程序设计", "大学物理", "体育"]
                delegate: Item {
                    id: row
                    required property string modelData
                    width: parent ? parent.width : 0
                    height: 52
                    Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: row.modelData; color: ThemeScope.theme.onSurface; font.pixelSize: 15 }
                }
            }
        }
    }

    StateBox {
        title: "at the top"
        Page {}
    }
    StateBox {
        title: "scrolled 14 points: glass progress 0.5"
        Page { scrolled: 14 }
    }
    StateBox {
        title: "scrolled 60 points: fully frosted"
        Page { scrolled: 60 }
    }
    StateBox {
        title: "refreshing"
        Page { refreshing: true }
    }
}
