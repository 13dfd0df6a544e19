pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Campus
import Qihe.Gallery

// CourseCard: a class in progress (with the note about unplaced courses), the next class, a
// message with its button, a message without one, and the loading bars.
Column {
    id: specimen
    spacing: 20

    readonly property var metas: [
        { icon: "schedule", text: "08:00–09:40" }, { icon: "place", text: "致远楼301" },
        { icon: "agenda", text: "第1-2节" }, { icon: "person", text: "王建国" }
    ]

    StateBox {
        title: "in class, 30 %, with unplaced courses"
        CourseCard {
            width: parent.width
            card: ({ key: "class:1", kind: "course", label: "正在上课", trailing: "还剩 1 小时 10 分钟",
                     title: "高等数学A(下)", metas: specimen.metas, progress: 0.3,
                     progressLabel: "本节课已进行 30%", note: "另有 1 门课程时间无法确定" })
        }
    }
    StateBox {
        title: "next class, start time"
        CourseCard {
            width: parent.width
            card: ({ key: "next:1", kind: "course", label: "下一节", trailing: "14:00 开始",
                     title: "数据结构与算法分析课程设计（含上机实验与课堂讨论环节）", metas: specimen.metas,
                     note: "" })
        }
    }
    StateBox {
        title: "needs a calendar (button)"
        CourseCard {
            width: parent.width
            card: ({ key: "needsCalendar", kind: "message", icon: "eventNote", title: "暂未配置校历",
                     message: "已同步本学期 5 门课程。校历确认后，这里会显示下一节课与倒计时。",
                     actionLabel: "查看课表", action: "timetable",
                     spoken: "暂未配置校历，已同步本学期 5 门课程。校历确认后，这里会显示下一节课与倒计时。" })
        }
    }
    StateBox {
        title: "no classes (no button)"
        CourseCard {
            width: parent.width
            card: ({ key: "noClasses", kind: "message", icon: "sunny", title: "今天没有课",
                     message: "第 3 周 · 今日没有课程安排", actionLabel: "", action: "",
                     spoken: "今天没有课，第 3 周 · 今日没有课程安排" })
        }
    }
    StateBox {
        title: "loading"
        CourseCard {
            width: parent.width
            card: ({ key: "loading", kind: "loading", loadingLabel: "正在加载今日课程" })
        }
    }
}
