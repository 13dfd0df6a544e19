import QtQuick
import Qihe.Campus
import Qihe.Gallery

// TodayTimeline as the home tab fills it from the sample timetable (Monday 10 March 2025):
// past, current and upcoming classes at 10:30 with a course whose time is unknown; and the same
// day in the evening, every class past.
Column {
    spacing: 20

    component Timeline: PhoneFrame {
        id: frame
        required property string variant
        required property string at

        height: 290
        color: "transparent"

        samples: "campus"
        prepare: () => {
            frame.sample.serveHome(frame.variant);
            frame.sample.setCampusTime(frame.at);
        }
        shown: () => frame.sample.settle()
        screen: Component {
            Item {
                HomeTabModel {
                    id: home
                    shell: frame.sample.homeShell()
                }
                TodayTimeline {
                    width: parent.width
                    title: home.timelineTitle
                    trailing: home.timelineTrailing
                    rows: home.timelineRows
                }
            }
        }
    }

    StateBox {
        title: "past, current, upcoming and a course without a time (10:30)"
        Timeline {
            variant: "incomplete"
            at: "2025-03-10T10:30:00"
        }
    }
    StateBox {
        title: "every class past (20:00)"
        Timeline {
            variant: "fixture"
            at: "2025-03-10T20:00:00"
        }
    }
}
