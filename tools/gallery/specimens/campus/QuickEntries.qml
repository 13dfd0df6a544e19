pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Campus
import Qihe.Gallery

// QuickEntries: figures (upcoming exams, a balance, a low reading with its badge), then the
// placeholders, the captions, a balance that is no number and the invitation to set a room.
Column {
    id: specimen
    spacing: 20

    function entries(exams, balance, electricity, subtitle) {
        return [
            { key: "entry.grades", feature: "campus.grades", icon: "school", hue: 0, title: "成绩", grows: true,
              subtitle: "", value: { kind: "caption", text: "成绩与绩点" } },
            { key: "entry.exams", feature: "campus.exams", icon: "editCalendar", hue: 1, title: "考试", grows: true,
              subtitle: "", value: exams },
            { key: "entry.card", feature: "campus.card", icon: "wallet", hue: 2, title: "校园卡", grows: true,
              subtitle: "", value: balance },
            { key: "entry.electricity", feature: "campus.electricity", icon: "bolt", hue: 3, title: "宿舍电量",
              grows: false, subtitle: subtitle, value: electricity }
        ];
    }

    StateBox {
        title: "figures; electricity low"
        QuickEntries {
            width: parent.width
            entries: specimen.entries(
                { kind: "emphasis", text: "2", suffix: " 场待考" },
                { kind: "number", number: 56.78, fallback: "56.78", prefix: "¥", suffix: "", badge: "" },
                { kind: "number", number: 8.26, fallback: "8.26", prefix: "", suffix: " 度", low: true, badge: "偏低" },
                "B3-0512")
        }
    }
    StateBox {
        title: "loading"
        QuickEntries {
            width: parent.width
            entries: specimen.entries({ kind: "placeholder" }, { kind: "placeholder" },
                                                  { kind: "placeholder" }, "B3-0512")
        }
    }
    StateBox {
        title: "captions, a balance that is no number, no room"
        QuickEntries {
            width: parent.width
            entries: specimen.entries(
                { kind: "caption", text: "2 场时间待定" },
                { kind: "number", fallback: "暂无", prefix: "¥", suffix: "", badge: "" },
                { kind: "action", text: "设置宿舍" }, "")
        }
    }
}
