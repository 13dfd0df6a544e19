pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Campus
import Qihe.Gallery

// The detail sheet's content (CampusParts.showDetailSheet), on the bottom sheet's colour: with a
// value under its label, and without (the rows 16 below the title); blank rows left out.
Column {
    spacing: 20

    component Sheet: Rectangle {
        default property alias content: holder.data
        width: parent ? parent.width : 0
        height: holder.childrenRect.height + 24
        radius: 28
        color: ThemeScope.theme.surfaceContainerLow
        Item {
            id: holder
            y: 24
            width: parent.width
        }
    }

    StateBox {
        title: "with a value"
        Sheet {
            DetailSheet {
                width: parent.width
                height: implicitHeight
                title: "高等数学"
                hasValue: true
                value: "92"
                label: "总评成绩"
                rows: [{ label: "学分", value: "4" }, { label: "绩点", value: "4.2" }, { label: "教师", value: " " },
                       { label: "考核方式", value: "考试" }, { label: "备注", value: "期末考试成绩占总评的百分之六十，平时成绩占百分之四十" }]
            }
        }
    }
    StateBox {
        title: "without a value"
        Sheet {
            DetailSheet {
                width: parent.width
                height: implicitHeight
                title: "食堂消费"
                rows: [{ label: "时间", value: "2024-09-03 12:05" }, { label: "地点", value: "一食堂" }, { label: "余额", value: "¥87.50" }]
            }
        }
    }
}
