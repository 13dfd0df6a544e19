import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery
import Qihe.GallerySamples

// The electricity sheet over the real controllers, opened from the home screen: the reading of
// the room remembered for the account, a low reading, the room's top-up form, the room keypad
// when no room is known, and a room it refuses.
Column {
    spacing: 20

    component Electricity: PhoneFrame {
        id: frame
        property string room
        property var reading: ({})
        // "wrongRoom": a room the keypad refuses; "recharge": the top-up form of the room.
        property string then

        readonly property QtObject sample: Samples.campus(frame)
        prepare: () => {
            frame.sample.serveElectricity(frame.reading);
            if (frame.room !== "")
                frame.sample.rememberRoom(frame.room);
            frame.sample.serveRecharge("balance_payment");
        }
        shown: navigator => {
            navigator.showTopSheet(sheet, {
                campus: frame.sample.campusController(),
                auth: frame.sample.authController(),
                ops: frame.sample.opsController(),
                lifecycle: frame.sample.appLifecycle()
            }, "关闭");
            frame.sample.settle();
            const shownSheet = navigator.currentRoute.content;
            if (frame.then === "wrongRoom")
                shownSheet.model.submitRoom("6#");
            else if (frame.then === "recharge")
                shownSheet.model.recharge();
            frame.sample.settle();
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
        }
    }
    StateBox {
        title: "a low reading"
        Electricity {
            room: "3#105"
            reading: ({ value: "6.8", building: "学三公寓", room: "105" })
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
    StateBox {
        title: "a room the keypad refuses"
        Electricity {
            then: "wrongRoom"
        }
    }
}
