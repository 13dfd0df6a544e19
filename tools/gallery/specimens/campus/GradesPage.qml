import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The grades page over the real controllers: the sample grades of every term, and a first load
// that failed.
Column {
    spacing: 20

    component Grades: PhoneFrame {
        id: frame
        required property string served

        samples: "campus"
        prepare: () => frame.sample.serveGrades(frame.served)
        shown: () => frame.sample.settle()
        screen: Component {
            AppNavigator {
                initialPage: GradesPage {
                    auth: frame.sample.authController()
                    campus: frame.sample.campusController()
                }
            }
        }
    }

    StateBox {
        title: "the sample grades, all terms"
        Grades {
            served: "sample"
            height: 980
        }
    }
    StateBox {
        title: "the first load failed"
        Grades {
            served: "failing"
            height: 480
        }
    }
}
