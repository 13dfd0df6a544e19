import QtQuick
import Qihe.Widgets
import Qihe.Campus
import Qihe.Gallery

// The top-up steps over the real controllers: the card's form, its confirmation and the pending
// step after the school's cashier; the electricity top-up of a room with the payment password,
// and its success.
Column {
    spacing: 20

    component Flow: PhoneFrame {
        id: frame
        property bool electric: false
        // How far to go: "form", "confirm", "pending" or "done".
        property string step: "form"

        function settled(check) {
            for (let i = 0; i < 50 && !check(); ++i)
                frame.sample.settle();
        }

        samples: "campus"
        prepare: () => frame.sample.serveRecharge(frame.electric ? "balance_payment" : "h5_url")
        shown: navigator => {
            if (frame.electric)
                navigator.showTopSheet(electricFlow, { campus: frame.sample.campusController(), lifecycle: frame.sample.appLifecycle() });
            else
                RechargeRoutes.showRechargeSheet(navigator, frame.sample.campusController(), frame.sample.appLifecycle());
            const flow = navigator.currentRoute.content;
            frame.settled(() => flow.model.formView === RechargeFlowModel.Ready);
            if (frame.step === "form")
                return;
            flow.model.pickAmount(frame.electric ? 2 : 0);
            if (frame.electric) {
                for (const digit of "246810")
                    flow.model.pressKey(RechargeFlowModel.Password, digit);
                flow.model.togglePad(RechargeFlowModel.Password);
            }
            flow.model.next();
            frame.settled(() => flow.model.step === RechargeFlowModel.Confirm);
            if (frame.step === "confirm")
                return;
            flow.model.confirm();
            frame.settled(() => flow.model.step !== RechargeFlowModel.Confirm);
            frame.sample.settle();
        }
        screen: Component {
            AppNavigator {
                initialPage: Item {}
            }
        }

        Component {
            id: electricFlow
            RechargeFlow {
                room: "6#312"
            }
        }
    }

    StateBox {
        title: "card: the form"
        Flow {}
    }
    StateBox {
        title: "card: the confirmation"
        Flow {
            step: "confirm"
            height: 520
        }
    }
    StateBox {
        title: "card: pending after the school's cashier"
        Flow {
            step: "pending"
            height: 520
        }
    }
    StateBox {
        title: "electricity: the form, paid from the card balance with the payment password"
        Flow {
            electric: true
        }
    }
    StateBox {
        title: "electricity: paid"
        Flow {
            electric: true
            step: "done"
            height: 520
        }
    }
}
