import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The home tab in the shell over the real controllers and the sample replies (the timetable of
// the spring term of 2025, Monday 10 March): before the first class, in class, after the last
// class, without a calendar, with a course whose time is unknown, a failed first load, and
// loading.
Column {
    spacing: 20

    component Home: PhoneFrame {
        id: frame
        property string variant: "fixture"
        required property string at
        property bool hold: false

        samples: "campus"
        prepare: () => {
            frame.sample.serveHome(frame.variant);
            frame.sample.setCampusTime(frame.at);
            frame.sample.loadElectricity("B3-0512");
            if (frame.hold)
                frame.sample.holdCampus();
        }
        shown: () => frame.sample.settle()
        screen: Component {
            AppNavigator {
                initialPage: HomeShell {
                    model: frame.sample.homeShell()
                }
            }
        }
    }

    StateBox {
        title: "before the first class (07:30)"
        Home {
            at: "2025-03-10T07:30:00"
        }
    }
    StateBox {
        title: "in class (08:30)"
        Home {
            at: "2025-03-10T08:30:00"
        }
    }
    StateBox {
        title: "after the last class (20:00)"
        Home {
            at: "2025-03-10T20:00:00"
        }
    }
    StateBox {
        title: "no calendar"
        Home {
            variant: "needsCalendar"
            at: "2025-03-10T08:30:00"
        }
    }
    StateBox {
        title: "a course without a time (10:30)"
        Home {
            variant: "incomplete"
            at: "2025-03-10T10:30:00"
        }
    }
    StateBox {
        title: "the timetable failed"
        Home {
            variant: "failing"
            at: "2025-03-10T08:30:00"
        }
    }
    StateBox {
        title: "loading"
        Home {
            at: "2025-03-10T08:30:00"
            hold: true
        }
    }
}
