import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus
import Qihe.CampusTest
import Qihe.Testing

// The electricity sheet as a student meets it on a phone, opened by the home shell over the
// real controllers, at 390 × 844 and at 320 × 568: the payment form with its keypads scrolls
// inside the sheet, so every field, key, banner and button is reached within the sheet and the
// window; an order that needs the school's cashier, and a card top-up left at the cashier, go
// on to pay there without a second order and without claiming money nobody saw arrive; the
// room keys stay on the sheet.
Item {
    id: root
    width: 390
    height: 844

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    // The phone's screen: the window, or a smaller one in its corner.
    Item {
        id: phone
        width: 390
        height: 844
        clip: true

        Rectangle {
            anchors.fill: parent
            color: ThemeScope.theme.surface
        }
        SoftBackdrop {
            anchors.fill: parent
        }
    }

    Component {
        id: shellComponent
        HomeShell {
            objectName: "home"
            model: CampusScenario.homeShell()
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: shellComponent
        }
    }

    TestCase {
        name: "ElectricityOnAPhone"
        when: windowShown

        property AppNavigator nav
        property Item shell
        property Item sheet
        property Item frame
        property Item handle

        function init() {
            failOnWarning(/.?/);
            settings.setModeIndex(1);
            AppMotion.reduced = true;
            CampusScenario.reset();
            CampusScenario.serveHome("fixture");
            CampusScenario.setCampusTime("2025-03-10T08:30:00");
        }

        function cleanup() {
            AppMotion.reduced = false;
            if (nav) {
                nav.popToFirst();
                tryCompare(nav, "depth", 1);
            }
            phone.width = 390;
            phone.height = 844;
        }

        function sizes() {
            return [
                { tag: "390 × 844", width: 390, height: 844 },
                { tag: "320 × 568", width: 320, height: 568 }
            ];
        }

        function openShell(size) {
            phone.width = size.width;
            phone.height = size.height;
            nav = createTemporaryObject(navigatorComponent, phone);
            shell = nav.currentRoute.content;
            shell.model.cashierPage = Qt.resolvedUrl("CashierStandIn.qml");
            CampusScenario.settle();
        }

        // The sheet as the home tab's electricity tile opens it.
        function openSheet() {
            shell.openElectricity();
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            sheet = nav.currentRoute.content;
            compare(sheet.objectName, "electricity.sheet");
            frame = findChild(nav.currentRoute, "topSheet");
            handle = findChild(nav.currentRoute, "topSheet.handle");
            CampusScenario.settle();
        }

        function viewIs(view) {
            tryCompare(sheet.model, "view", view);
            CampusScenario.settle();
        }

        // The room display's value as assistive technology reads it.
        function roomValue() {
            return Accessibility.read(shown("room.input")).value;
        }

        // The shown item keyed `key` in the sheet.
        function shown(key) {
            const search = item => {
                const kids = item.children || [];
                for (let i = 0; i < kids.length; ++i) {
                    const child = kids[i];
                    if (child.objectName === key && child.visible)
                        return child;
                    const found = search(child);
                    if (found)
                        return found;
                }
                return null;
            };
            let found = null;
            tryVerify(() => { found = search(sheet); return found !== null && found.height > 0; }, 5000, key);
            return found;
        }

        // The item keyed `key`, scrolled into view as a finger would: it must then lie wholly
        // on the sheet, above its handle, and on the screen.
        function reach(key) {
            // A frame first: columns place what just appeared or went only when polished.
            wait(40);
            const target = shown(key);
            for (let scroller = target.parent; scroller && scroller !== sheet.parent; scroller = scroller.parent) {
                if (scroller.contentItem === undefined || scroller.contentY === undefined)
                    continue;
                const place = target.mapToItem(scroller.contentItem, 0, 0);
                if (place.y < scroller.contentY)
                    scroller.contentY = place.y;
                else if (place.y + target.height > scroller.contentY + scroller.height)
                    scroller.contentY = Math.min(place.y + target.height - scroller.height,
                                                 Math.max(0, scroller.contentHeight - scroller.height));
            }
            return inView(key);
        }

        // The item keyed `key` as it stands: wholly on the sheet, above its handle, and on the
        // screen.
        function inView(key) {
            wait(40);
            const target = shown(key);
            const box = target.mapToItem(phone, 0, 0, target.width, target.height);
            const top = frame.mapToItem(phone, 0, 0).y;
            const bottom = handle.mapToItem(phone, 0, 0).y;
            verify(box.y >= top - 0.5, key + " starts above the sheet, at " + box.y);
            verify(box.y + box.height <= bottom + 0.5,
                   key + " ends at " + (box.y + box.height) + ", below the sheet's content at " + bottom);
            verify(bottom + handle.height <= phone.height + 0.5, "the handle lies off the screen");
            verify(box.x >= -0.5 && box.x + box.width <= phone.width + 0.5, key + " lies off the screen");
            return target;
        }

        function tap(key) {
            mouseClick(reach(key));
            CampusScenario.settle();
        }

        function typeKeys(pad, keys) {
            for (const key of keys)
                tap(pad + ".key." + key);
        }

        // The electricity payment's form, ready.
        function rechargeFlow() {
            tap("electricity.recharge");
            viewIs(ElectricitySheetModel.Recharge);
            const flow = shown("recharge.scroll").parent;
            tryVerify(() => { CampusScenario.settle(); return flow.model.formView === RechargeFlowModel.Ready; });
            return flow;
        }

        function test_payOnTheKeys_data() {
            return sizes();
        }
        function test_payOnTheKeys(data) {
            CampusScenario.serveRecharge("balance_payment");
            CampusScenario.loadElectricity("6#312");
            openShell(data);
            openSheet();
            viewIs(ElectricitySheetModel.Reading);
            const flow = rechargeFlow();

            tap("recharge.amount"); // "其他金额"
            typeKeys("amount", "10");
            compare(flow.model.amountText, "10");
            tap("recharge.submit");
            compare(flow.model.errorText, "请输入一卡通支付密码");
            reach("recharge.error");

            tap("recharge.password");
            compare(flow.model.shownPad, RechargeFlowModel.Password);
            // The keypad opens in view, down to its last row.
            inView("password.key.back");
            inView("password.key.0");
            typeKeys("password", "24681");
            tap("password.key.back");
            typeKeys("password", "00");
            compare(flow.model.passwordCount, 6);
            compare(flow.model.shownPad, RechargeFlowModel.None); // the sixth digit closes it
            tap("recharge.submit");
            tryCompare(flow.model, "step", RechargeFlowModel.Confirm);
            tap("recharge.confirm");
            tryCompare(flow.model, "step", RechargeFlowModel.Done);
            compare(flow.model.doneTitle, "电费充值成功");
            reach("paid.done");
            compare(CampusScenario.calls("payElectricity"), 1);
            // Nothing beneath the sheet took a tap.
            compare(nav.depth, 2);
            verify(CampusScenario.homeClockRunning());
        }

        function test_cashierFromTheElectricitySheet_data() {
            return sizes();
        }
        function test_cashierFromTheElectricitySheet(data) {
            CampusScenario.serveRecharge("h5_url");
            CampusScenario.loadElectricity("6#312");
            openShell(data);
            openSheet();
            viewIs(ElectricitySheetModel.Reading);
            const flow = rechargeFlow();
            tap("recharge.amount.10");
            tap("recharge.password");
            typeKeys("password", "246810");
            tap("recharge.submit");
            tryCompare(flow.model, "step", RechargeFlowModel.Confirm);
            tap("recharge.confirm");

            // The order waits for the school's cashier, which opens over the sheet.
            tryCompare(nav, "depth", 3);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            let cashier = nav.currentRoute.content;
            compare(cashier.objectName, "cashierStandIn");
            compare(cashier.flow, flow.model);
            compare(flow.model.step, RechargeFlowModel.Pending);

            // Left unpaid: the sheet waits; nothing says the money came.
            cashier.leave(false);
            tryCompare(nav, "depth", 2);
            CampusScenario.advanceSeconds(30);
            compare(flow.model.step, RechargeFlowModel.Pending);
            compare(flow.model.doneTitle, "");
            verify(flow.model.hasOrder);

            // "继续支付" takes the same order back to the cashier.
            tap("recharge.continue");
            tryCompare(nav, "depth", 3);
            cashier = nav.currentRoute.content;
            compare(cashier.objectName, "cashierStandIn");
            cashier.leave(false);
            tryCompare(nav, "depth", 2);
            CampusScenario.advanceSeconds(30);
            compare(flow.model.step, RechargeFlowModel.Pending);
            compare(CampusScenario.calls("payElectricity"), 1);
        }

        // A card top-up left at the cashier is resumed from the electricity sheet: "继续支付"
        // on the form's pending strip opens the cashier; coming back paid sends nothing again
        // and claims nothing: the top-up stays open until the student checks it.
        function test_cardTopUpResumedFromTheElectricitySheet_data() {
            return sizes();
        }
        function test_cardTopUpResumedFromTheElectricitySheet(data) {
            CampusScenario.serveRecharge("h5_url");
            CampusScenario.loadElectricity("6#312");
            openShell(data);
            const standIn = Qt.createComponent(Qt.resolvedUrl("CashierStandIn.qml"));
            RechargeRoutes.showRechargeSheet(nav, CampusScenario.campusController(), CampusScenario.appLifecycle(),
                                             standIn);
            tryCompare(nav, "depth", 2);
            const topUp = nav.currentRoute.content;
            tryVerify(() => { CampusScenario.settle(); return topUp.model.formView === RechargeFlowModel.Ready; });
            topUp.model.pickAmount(0);
            topUp.model.next();
            topUp.model.confirm();
            tryCompare(nav, "depth", 3);
            nav.currentRoute.content.leave(false);
            tryCompare(nav, "depth", 2);
            topUp.model.close();
            tryCompare(nav, "depth", 1);
            compare(CampusScenario.calls("createCardOrder"), 1);

            openSheet();
            viewIs(ElectricitySheetModel.Reading);
            const flow = rechargeFlow();
            verify(flow.model.busy);
            verify(reach("recharge.pending"));
            tap("recharge.pending.continue");
            tryCompare(nav, "depth", 3);
            const cashier = nav.currentRoute.content;
            compare(cashier.objectName, "cashierStandIn");
            compare(cashier.flow, flow.model);
            cashier.leave(true);
            tryCompare(nav, "depth", 2);
            CampusScenario.advanceSeconds(30);
            compare(flow.model.step, RechargeFlowModel.Form);
            compare(flow.model.doneTitle, "");
            verify(flow.model.busy);
            compare(CampusScenario.calls("createCardOrder"), 1);
            compare(CampusScenario.calls("payElectricity"), 0);
        }

        // The room keys on a sheet over the home tab: every key types, and nothing beneath
        // (the tiles, the tab bar) opens.
        function test_roomKeysStayOnTheSheet_data() {
            return sizes();
        }
        function test_roomKeysStayOnTheSheet(data) {
            CampusScenario.serveRecharge("balance_payment");
            openShell(data);
            openSheet();
            viewIs(ElectricitySheetModel.Room);
            typeKeys("room", "1234567890#");
            for (let i = 0; i < 11; ++i)
                tap("room.key.back");
            typeKeys("room", "6#312");
            compare(roomValue(), "6#312");
            compare(nav.depth, 2);
            compare(shell.model.selectedTab, 0);
            verify(CampusScenario.homeClockRunning());
            tap("room.submit");
            viewIs(ElectricitySheetModel.Reading);
            compare(sheet.model.currentRoom, "6#312");
            compare(nav.depth, 2);
        }
    }
}
