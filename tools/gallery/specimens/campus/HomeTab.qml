pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Campus
import Qihe.Gallery

// HomeTab over plain view data: the greeting, the sign-in warning, the course card with the
// stale note under it, the entries and today's timeline, at the end of the entrance.
Column {
    spacing: 20

    QtObject {
        id: view
        property string greeting: "早上好"
        property string salutation: "林同学"
        property string greetingLead: "早上好，"
        property string greetingSpoken: "早上好，林同学"
        property string dateLine: "3月10日 周一 · 第 3 周"
        property var banners: null
        property bool signInWarning: true
        property string signInWarningTitle: "登录状态暂未刷新"
        property string signInWarningMessage: "网络连接失败，请检查网络后重试\n当前登录仍然有效，可继续使用。"
        property var card: ({ key: "class:1", kind: "course", label: "正在上课", trailing: "还剩 1 小时 10 分钟",
                              title: "高等数学A(下)", progress: 0.3, progressLabel: "本节课已进行 30%", note: "",
                              metas: [{ icon: "schedule", text: "08:00–09:40" }, { icon: "place", text: "致远楼301" },
                                      { icon: "agenda", text: "1-2节" }, { icon: "person", text: "王建国" }] })
        property bool stale: true
        property string staleText: "更新于 3月9日 22:10 · 刷新失败，下拉重试"
        property var entries: [
            { key: "entry.grades", feature: "campus.grades", icon: "school", hue: 0, title: "成绩", grows: true,
              subtitle: "", value: { kind: "caption", text: "成绩与绩点" } },
            { key: "entry.exams", feature: "campus.exams", icon: "editCalendar", hue: 1, title: "考试", grows: true,
              subtitle: "", value: { kind: "emphasis", text: "2", suffix: " 场待考" } },
            { key: "entry.card", feature: "campus.card", icon: "wallet", hue: 2, title: "校园卡", grows: true,
              subtitle: "", value: { kind: "number", number: 56.78, fallback: "56.78", prefix: "¥", suffix: "", badge: "" } },
            { key: "entry.electricity", feature: "campus.electricity", icon: "bolt", hue: 3, title: "宿舍电量",
              grows: false, subtitle: "B3-0512",
              value: { kind: "number", number: 35.5, fallback: "35.5", prefix: "", suffix: " 度", badge: "" } }
        ]
        property bool hasTimeline: true
        property string timelineTitle: "今日课程"
        property string timelineTrailing: "共 2 节"
        property var timelineRows: [
            { start: "08:00", end: "09:40", title: "高等数学A(下)", meta: "致远楼301 · 1-2节 · 王建国", state: "current", tag: "进行中" },
            { start: "10:00", end: "11:40", title: "大学英语(二)", meta: "博学楼205 · 3-4节 · 李芳", state: "upcoming", tag: "" }
        ]
        function gate(feature) { return { enabled: true, title: "", notice: null }; }
        function openElectricity() {}
        function retry() {}
        function clearSignInFailure() {}
    }

    StateBox {
        title: "signed in, a failed background refresh, older timetable after a failed refresh"
        HomeTab {
            width: parent.width
            height: 1060
            model: view
        }
    }
}
