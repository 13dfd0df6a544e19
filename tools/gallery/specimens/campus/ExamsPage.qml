import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The exams page over the real controllers, at 15:58 on 20 June 2025: an exam under way (its
// countdown), the exams to come, one without a time and those finished; and no exams at all.
Column {
    spacing: 20

    component Exams: PhoneFrame {
        id: frame
        required property var served

        samples: "campus"
        prepare: () => {
            frame.sample.setCampusTime("2025-06-20T15:58:30");
            frame.sample.serveExams(frame.served);
        }
        shown: () => frame.sample.settle()
        screen: Component {
            AppNavigator {
                initialPage: ExamsPage {
                    auth: frame.sample.authController()
                    campus: frame.sample.campusController()
                }
            }
        }
    }

    StateBox {
        title: "one under way, two to come, one without a time, one finished"
        Exams {
            height: 740
            served: [
                { courseName: "数据结构", examTime: "2025-06-20 14:00-16:00", examPlace: "信息楼B102", seatNo: "17" },
                { courseName: "大学英语(二)", examTime: "2025年6月23日 09:00～11:00", examPlace: "博学楼205", seatNo: "8" },
                { courseName: "线性代数", examTime: "2025-06-21 08:30-10:30", examPlace: "理科楼301", seatNo: "" },
                { courseName: "体育(二)", examTime: "另行通知" },
                { courseName: "高等数学", examTime: "2025-06-18 09:00-11:00", examPlace: "博学楼101", seatNo: "5" }
            ]
        }
    }
    StateBox {
        title: "no exams"
        Exams {
            height: 480
            served: []
        }
    }
}
