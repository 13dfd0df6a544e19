pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Campus
import Qihe.Gallery

// TodayTimeline: a past, a current and an upcoming class, an unplaced course, and a row without
// meta line.
Column {
    spacing: 20

    StateBox {
        title: "past, current, upcoming, unplaced, no meta"
        TodayTimeline {
            width: parent.width
            title: "今日课程"
            trailing: "已识别 3 节"
            rows: [
                { start: "08:00", end: "09:40", title: "高等数学A(下)", meta: "致远楼301 · 第1-2节 · 王建国", state: "past", tag: "" },
                { start: "10:00", end: "11:40", title: "大学英语(二)", meta: "博学楼205 · 第3-4节 · 李芳", state: "current", tag: "进行中" },
                { start: "14:00", end: "17:40", title: "数据结构", meta: "信息楼B102 · 第5-8节 · 陈明", state: "upcoming", tag: "" },
                { start: "19:00", end: "20:40", title: "形势与政策", meta: "", state: "upcoming", tag: "" },
                { start: "待定", end: "", title: "创新创业实践", meta: "创客空间 · 第11-12节 · 1-16周 · 周敏", state: "unknown", tag: "时间待定" }
            ]
        }
    }
}
