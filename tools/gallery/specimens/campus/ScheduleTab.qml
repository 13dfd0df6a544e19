import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The timetable tab inside the home shell over the real controllers and the sample timetable:
// the day in class, overlapping classes, a day off, a day moved to another, the week with a
// make-up day, and the week without a calendar.
Column {
    spacing: 20

    component Timetable: PhoneFrame {
        id: frame
        required property string now
        property string timetable: "sample"
        property bool week: false

        samples: "timetable"
        prepare: () => {
            frame.sample.setCampusTime(frame.now);
            frame.sample.serve(frame.timetable);
        }
        shown: navigator => {
            const shell = navigator.currentRoute.content;
            frame.sample.settle();
            shell.model.handleOpsRoute("schedule");
            frame.sample.settle();
            if (frame.week)
                frame.find("schedule").model.selectMode(1);
            frame.sample.settle();
        }
        screen: Component {
            AppNavigator {
                initialPage: HomeShell {
                    model: frame.sample.homeShell()
                }
            }
        }

    }

    StateBox {
        title: "day: in class"
        Timetable {
            now: "2025-03-10 10:30"
        }
    }
    StateBox {
        title: "day: overlapping classes"
        Timetable {
            now: "2025-03-03 08:50"
            timetable: "overlaps"
        }
    }
    StateBox {
        title: "day: a day off"
        Timetable {
            now: "2025-04-04 09:00"
        }
    }
    StateBox {
        title: "day: classes moved from another day"
        Timetable {
            now: "2025-04-27 09:00"
        }
    }
    StateBox {
        title: "week: a make-up day"
        Timetable {
            now: "2025-04-21 08:50"
            week: true
        }
    }
    StateBox {
        title: "week: no calendar"
        Timetable {
            now: "2025-03-05 09:00"
            timetable: "noCalendar"
            week: true
        }
    }
}
