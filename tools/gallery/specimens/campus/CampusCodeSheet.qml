import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The payment-code sheet over the real controllers, opened from the home screen: a code the
// school handed out, with the holder and the balance; the code renewing; the confirmation of a
// payment; and a fetch that failed.
Column {
    spacing: 20

    component Code: PhoneFrame {
        id: frame
        property string failure
        // "renewing": the next code is on its way; "paid": a cashier took money from the card.
        property string then

        height: 480

        samples: "campus"
        prepare: () => {
            frame.sample.setBalance("100.00");
            if (frame.failure !== "")
                frame.sample.failCampusCode(frame.failure);
            else
                frame.sample.serveCampusCode({ userName: "林晓", idSerial: "2024010101", displayInfo: true,
                                         balance: "56.78", displayBalance: true });
        }
        shown: navigator => {
            CampusCodeRoutes.showCampusCodeSheet(navigator, frame.sample.campusController(), frame.sample.appLifecycle());
            frame.sample.settle();
            if (frame.then === "renewing") {
                frame.sample.holdCampus();
                frame.sample.advanceSeconds(60);
            } else if (frame.then === "paid") {
                frame.sample.spend("12.50", "一食堂");
                frame.sample.advanceSeconds(3);
            }
        }
        screen: Component {
            AppNavigator {
                initialPage: Item {}
            }
        }
    }

    StateBox {
        title: "a code, the holder and the balance"
        Code {}
    }
    StateBox {
        title: "the code expired, the next on its way"
        Code {
            then: "renewing"
        }
    }
    StateBox {
        title: "paid at a cashier"
        Code {
            then: "paid"
        }
    }
    StateBox {
        title: "the fetch failed"
        Code {
            failure: "一卡通系统维护中，请稍后再试"
        }
    }
}
