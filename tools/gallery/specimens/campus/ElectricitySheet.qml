import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The electricity sheet over the real controllers, opened from the home screen: the reading of
// the room remembered for the account, a low reading, the room's top-up form, and the room keypad
// when no room is known.
Column {
    spacing: 20

    component Electricity: PhoneFrame {
        id: frame
        property string room
        property var reading: ({})
        // "recharge": the top-up form of the room.
        property string then

        samples: "campus"
        prepare: () => {
            frame.sample.serveElectricity(frame.reading);
            if (frame.room !== "")
                frame.sample.rememberRoom(frame.room);
            if (frame.then === "recharge")
                frame.sample.serveRecharge("balance_payment");
        }
        shown: navigator => {
            navigator.showTopSheet(sheet, {
                campus: frame.sample.campusController(),
                auth: frame.sample.authController(),
                ops: frame.sample.opsController(),
                lifecycle: frame.sample.appLifecycle()
            }, "关闭");
            const shownSheet = navigator.currentRoute.content;
            if (frame.then === "recharge")
                shownSheet.model.recharge();
        }
        screen: Component {
            AppNavigator {
                initialPage: Item {}
            }
        }

        Component {
            id: sheet
            ElectricitySheet {}
        }
    }

    StateBox {
        title: "the remembered room's reading"
        Electricity {
            room: "6#312"
            height: 420
        }
    }
    StateBox {
        title: "a low reading"
        Electricity {
            room: "3#105"
            reading: ({ value: "6.8", building: "学三公寓", room: "105" })
            height: 420
        }
    }
    StateBox {
        title: "the room's top-up form"
        Electricity {
            room: "6#312"
            then: "recharge"
        }
    }
    StateBox {
        title: "no room yet: the keypad"
        Electricity {}
    }
}
