import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The card page over the real controllers: the sample card (two accounts, the transactions of
// the month grouped by day, a refund among them); and a balance that failed before any was read.
Column {
    spacing: 20

    component Card: PhoneFrame {
        id: frame
        property bool failing: false

        samples: "card"
        prepare: () => frame.sample.failBalance(frame.failing)
        shown: () => frame.sample.settle()
        screen: Component {
            AppNavigator {
                initialPage: CardPage {
                    auth: frame.sample.authController()
                    campus: frame.sample.campusController()
                    ops: frame.sample.opsController()
                    lifecycle: frame.sample.appLifecycle()
                }
            }
        }
    }

    StateBox {
        title: "the sample card"
        Card {
            height: 1000
        }
    }
    StateBox {
        title: "the balance failed"
        Card {
            failing: true
            height: 520
        }
    }
}
