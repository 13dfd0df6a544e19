import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The mine tab over the real controllers: a profile with its details, two unread announcements
// and an update offered; a profile that failed to load before any was read; the theme sheet; and
// the class-reminder sheet off and on.
Column {
    spacing: 20

    component Mine: PhoneFrame {
        id: frame
        property bool failing: false
        // A sheet opened over the tab: "theme" or "reminders".
        property string sheet
        property var reminders: null

        samples: "campus"
        prepare: () => {
            frame.sample.loadTimetable(true);
            if (frame.reminders)
                frame.sample.setReminderStatus(frame.reminders);
            if (frame.failing) {
                frame.sample.failProfile();
            } else {
                frame.sample.serveProfile({ studentId: "2023001", name: "王小明", college: "信息学院", major: "软件工程",
                                      className: "软工2301", grade: "2023" });
                frame.sample.serveOps(2, true, "");
            }
        }
        shown: navigator => {
            frame.sample.loadProfile();
            frame.sample.settle();
            const tab = navigator.currentRoute.content;
            if (frame.sheet === "theme")
                tab.activate({ opens: "themeSheet", barrierLabel: "关闭主题设置" });
            else if (frame.sheet === "reminders")
                tab.activate({ opens: "reminderSheet", barrierLabel: "关闭课前提醒设置" });
            frame.sample.settle();
        }
        screen: Component {
            AppNavigator {
                initialPage: MineTab {
                    shell: frame.sample.homeShell()
                }
            }
        }
    }

    StateBox {
        title: "a profile, two unread announcements, an update"
        Mine {}
    }
    StateBox {
        title: "the profile failed"
        Mine {
            failing: true
        }
    }
    StateBox {
        title: "the theme sheet"
        Mine {
            sheet: "theme"
        }
    }
    StateBox {
        title: "class reminders off"
        Mine {
            sheet: "reminders"
        }
    }
    StateBox {
        title: "class reminders on, six scheduled"
        Mine {
            sheet: "reminders"
            reminders: ({ enabled: true, liveActivities: true, scheduledCount: 6, scheduledUntil: 1725982200000,
                          lastSyncedAt: 1725329100000 })
        }
    }
}
