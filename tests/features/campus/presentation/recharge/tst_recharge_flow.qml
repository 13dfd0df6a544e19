import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The recharge sheet walked by its keys over the real controllers and the sample backend: an
// electricity payment from the card balance to its confirmation, a card top-up left pending and
// found again by the next sheet, the pop guard while submitting, the password error; and the
// summary's target at 320 points wide.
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

    Component {
        id: electricFlow
        RechargeFlow {
            room: "6#312"
        }
    }

    TestCase {
        name: "RechargeFlow"
        when: windowShown

        property AppNavigator nav
        property Item flow

        function init() {
            failOnWarning(/.?/);
            root.width = 390;
            settings.setModeIndex(1);
            // Steps and blocks switch at once.
            AppMotion.reduced = true;
            CampusScenario.reset();
            nav = createTemporaryObject(navigatorComponent, root);
        }

        function cleanup() {
            AppMotion.reduced = false;
            nav.popToFirst();
            tryCompare(nav, "depth", 1);
        }

        function open(reply, electric) {
            CampusScenario.serveRecharge(reply);
            if (electric) {
                nav.showTopSheet(electricFlow, {
                    campus: CampusScenario.campusController(),
                    lifecycle: CampusScenario.appLifecycle()
                });
            } else {
                RechargeRoutes.showRechargeSheet(nav, CampusScenario.campusController(),
                                                 CampusScenario.appLifecycle());
            }
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            flow = nav.currentRoute.content;
            tryVerify(() => { CampusScenario.settle(); return flow.model.formView === RechargeFlowModel.Ready; });
            return flow;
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

        function keys(pad, digits) {
            for (const digit of digits)
                tap(pad + ".key." + digit);
        }

        function stepIs(step) {
            tryCompare(flow.model, "step", step);
            CampusScenario.settle();
        }

        // "为他人充值" is the kit's switch, flipped once by a tap on it or on its row; each
        // payment method is one button carrying its selected state.
        function test_forOtherSwitchAndMethodRows() {
            open("h5_url", false);
            const toggle = item("recharge.forOther.switch");
            compare(flow.model.forOther, false);
            tap("recharge.forOther.switch");
            compare(flow.model.forOther, true);
            compare(toggle.checked, true);
            tap("recharge.forOther");
            compare(flow.model.forOther, false);
            compare(toggle.checked, false);

            tap("recharge.method.03");
            const chosen = item("recharge.method.03");
            const other = item("recharge.method.01");
            for (const row of [chosen, other])
                compare(row.Accessible.role, Accessible.Button);
            verify(chosen.Accessible.checked);
            verify(!other.Accessible.checked);
        }

        function test_electricityFromTheCardBalance() {
            open("balance_payment", true);
            compare(item("recharge.summary").visible, true);
            tap("recharge.amount.10");
            compare(flow.model.submitLabel, "下一步 · ¥10.00");
            tap("recharge.password");
            compare(flow.model.shownPad, RechargeFlowModel.Password);
            keys("password", "246810");
            // The sixth digit closed the keypad.
            compare(flow.model.shownPad, RechargeFlowModel.None);
            compare(findChild(flow, "recharge.password").count, 6);
            tap("recharge.submit");
            stepIs(RechargeFlowModel.Confirm);
            compare(item("recharge.confirmAmount").text, "¥10.00");
            compare(item("recharge.confirmNote").text, "确认后直接从校园卡余额扣款。");
            tap("recharge.confirm");
            stepIs(RechargeFlowModel.Done);
            const success = item("recharge.success");
            compare(success.title, "电费充值成功");
            compare(success.prefix, "¥");
            tryCompare(findChild(success, "paid.amount"), "text", "¥10.00", 5000);
            mouseClick(findChild(success, "paid.done"));
            tryCompare(nav, "depth", 1);
        }

        function test_wrongPasswordBackToTheForm() {
            open("rejected:payment_rejected", true);
            tap("recharge.amount.20");
            tap("recharge.password");
            keys("password", "111111");
            tap("recharge.submit");
            stepIs(RechargeFlowModel.Confirm);
            tap("recharge.confirm");
            stepIs(RechargeFlowModel.Form);
            compare(flow.model.direction, -1);
            tryCompare(item("recharge.error"), "message", "学校暂时无法处理");
            compare(findChild(flow, "recharge.password").count, 0);
        }

        function test_cardTopUpLeftPendingAndFoundAgain() {
            open("network", false);
            tap("recharge.amount");
            keys("amount", "50");
            tap("recharge.submit");
            stepIs(RechargeFlowModel.Confirm);
            compare(item("recharge.confirmNote").text, "将打开学校收银台付款，到账以校园卡余额为准。");
            tap("recharge.confirm");
            stepIs(RechargeFlowModel.Pending);
            tryCompare(item("recharge.pendingMessage"), "text", "学校暂时无法处理");
            compare(item("recharge.liveBalance").visible, true);
            verify(!item("recharge.continue").visible); // no order came back
            tap("recharge.close");
            tryCompare(nav, "depth", 1);

            RechargeRoutes.showRechargeSheet(nav, CampusScenario.campusController(), CampusScenario.appLifecycle());
            tryCompare(nav, "depth", 2);
            flow = nav.currentRoute.content;
            tryVerify(() => { CampusScenario.settle(); return flow.model.busy; });
            const strip = item("recharge.pending");
            verify(strip.visible);
            compare(flow.model.pendingStripTitle, "上一笔充值 ¥50.00 尚未确认到账");
            verify(!item("recharge.submit").enabled);
            tap("recharge.amount.100"); // inert
            compare(flow.model.amountText, "");
            tap("recharge.acknowledge");
            tryVerify(() => { CampusScenario.settle(); return !flow.model.busy; });
            tryVerify(() => !findChild(flow, "recharge.pending").visible);
        }

        function test_cannotCloseWhileSubmitting() {
            open("balance_payment", true);
            tap("recharge.amount.10");
            tap("recharge.password");
            keys("password", "123456");
            tap("recharge.submit");
            stepIs(RechargeFlowModel.Confirm);
            CampusScenario.holdCampus();
            tap("recharge.confirm");
            tryCompare(flow.model, "submitting", true);
            compare(findChild(flow, "recharge.confirm").loading, true);
            verify(!nav.maybePop());
            mouseClick(findChild(flow, "recharge.header.close"));
            compare(nav.depth, 2);
            CampusScenario.releaseCampus();
            stepIs(RechargeFlowModel.Done);
            verify(nav.maybePop());
            tryCompare(nav, "depth", 1);
        }

        // Five digits of the payment password are refused on submit: the cells show the error
        // and the step stays.
        function test_shortPasswordIsRefused() {
            open("balance_payment", true);
            tap("recharge.amount.50");
            tap("recharge.password");
            keys("password", "24681");
            tap("recharge.submit");
            compare(flow.model.errorText, "请输入 6 位支付密码");
            verify(findChild(flow, "recharge.password").error);
            compare(flow.model.step, RechargeFlowModel.Form);
        }

        // At 320 points wide the summary names the whole card or room beside the balance (on
        // two lines where it must).
        function test_targetFitsNarrowScreens_data() {
            return [
                { tag: "card", reply: "h5_url", electric: false, target: "张三 · 2024010101" },
                { tag: "electricity", reply: "balance_payment", electric: true, target: "学六公寓 · 312" }
            ];
        }
        function test_targetFitsNarrowScreens(data) {
            root.width = 320;
            open(data.reply, data.electric);
            const target = item("recharge.target");
            compare(target.text, data.target);
            verify(!target.truncated, target.text + ": " + target.width + " wide");
        }
    }
}
