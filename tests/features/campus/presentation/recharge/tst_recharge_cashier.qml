import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The recharge sheet handing an order to the cashier page and watching for the money: a stand-in
// page takes the place of the school's cashier (the real one loads the web engine), the student
// pays there and comes back, and the sheet moves to "充值已到账" by itself; an unpaid visit
// leaves the watch running with the live balance, and photographs show the pending step while
// it watches.
Item {
    id: root
    width: 390
    height: 900

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: homePage
        Rectangle {
            color: ThemeScope.theme.surface
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: homePage
        }
    }

    // The cashier page as the sheet pushes it: given the sheet's model, it pops itself.
    Component {
        id: standIn
        Rectangle {
            id: cashier
            required property QtObject flow
            objectName: "cashierStandIn"
            color: ThemeScope.theme.surfaceContainerLow

            function leave(paid: bool) {
                if (paid)
                    CampusScenario.payAtCashier();
                cashier.AppNavigator.navigator.maybePop();
            }
        }
    }

    TestCase {
        name: "RechargeCashier"
        when: windowShown

        property AppNavigator nav
        property Item flow

        function init() {
            failOnWarning(/.?/);
            settings.setModeIndex(1);
            AppMotion.reduced = true;
            CampusScenario.reset();
            nav = createTemporaryObject(navigatorComponent, root);
        }

        function cleanup() {
            AppMotion.reduced = false;
            nav.popToFirst();
            tryCompare(nav, "depth", 1);
        }

        // The item of `key` in the sheet, scrolled into view.
        function item(key) {
            const found = findChild(flow, key);
            verify(found, key);
            const scroll = findChild(flow, "recharge.scroll");
            const place = found.mapToItem(scroll.contentItem, 0, 0);
            if (place.y < scroll.contentY)
                scroll.contentY = place.y;
            else if (place.y + found.height > scroll.contentY + scroll.height)
                scroll.contentY = Math.min(place.y + found.height - scroll.height,
                                           Math.max(0, scroll.contentHeight - scroll.height));
            return found;
        }

        function tap(key) {
            // A frame first: columns place what just appeared or went only when the window
            // polishes them.
            wait(40);
            const target = item(key);
            tryVerify(() => target.visible && target.height > 0, 5000, key);
            mouseClick(target);
            CampusScenario.settle();
        }

        // A top-up of 50.00 confirmed: the cashier stand-in is open over the sheet.
        function topUpAtTheCashier() {
            CampusScenario.serveRecharge("h5_url");
            RechargeRoutes.showRechargeSheet(nav, CampusScenario.campusController(), CampusScenario.appLifecycle(),
                                             standIn);
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            flow = nav.currentRoute.content;
            tryVerify(() => { CampusScenario.settle(); return flow.model.formView === RechargeFlowModel.Ready; });
            tap("recharge.amount");
            for (const digit of "50")
                tap("amount.key." + digit);
            tap("recharge.submit");
            tryCompare(flow.model, "step", RechargeFlowModel.Confirm);
            tap("recharge.confirm");
            tryCompare(nav, "depth", 3);
            const cashier = nav.currentRoute.content;
            compare(cashier.objectName, "cashierStandIn");
            compare(cashier.flow, flow.model);
            compare(flow.model.step, RechargeFlowModel.Pending);
            return cashier;
        }

        function test_paidAtTheCashierArrivesByItself() {
            const cashier = topUpAtTheCashier();
            cashier.leave(true);
            tryCompare(nav, "depth", 2);
            tryVerify(() => { CampusScenario.advanceSeconds(0); return flow.model.step === RechargeFlowModel.Done; });
            const success = findChild(flow, "recharge.success");
            compare(success.title, "充值已到账");
            compare(success.prefix, "+¥");
            tryCompare(findChild(success, "paid.amount"), "text", "+¥50.00", 5000);
            compare(flow.model.doneDetail, "余额 ¥106.78");
        }

        function test_unpaidVisitKeepsWatching() {
            const cashier = topUpAtTheCashier();
            cashier.leave(false);
            tryCompare(nav, "depth", 2);
            CampusScenario.advanceSeconds(0);
            compare(flow.model.step, RechargeFlowModel.Pending);
            compare(flow.model.watching, true);
            const pill = findChild(flow, "recharge.liveBalance");
            tryVerify(() => pill.visible);
            compare(flow.model.liveBalance, "当前余额 ¥56.78");
            CampusScenario.saveImage(nav, "recharge_card_watching_light");

            // Paid later: the next tick, 3 s on, sees it and the pill follows.
            CampusScenario.payAtCashier();
            CampusScenario.advanceSeconds(2);
            compare(flow.model.step, RechargeFlowModel.Pending);
            CampusScenario.advanceSeconds(1);
            tryCompare(flow.model, "step", RechargeFlowModel.Done);
            compare(flow.model.doneTitle, "充值已到账");
            compare(flow.model.watching, false);
        }

        function test_continuePaymentOpensTheCashierAgain() {
            topUpAtTheCashier().leave(false);
            tryCompare(nav, "depth", 2);
            CampusScenario.settle();
            tap("recharge.continue");
            tryCompare(nav, "depth", 3);
            nav.currentRoute.content.leave(true);
            tryCompare(nav, "depth", 2);
            tryVerify(() => { CampusScenario.advanceSeconds(0); return flow.model.step === RechargeFlowModel.Done; });
            compare(flow.model.doneTitle, "充值已到账");
        }
    }
}
