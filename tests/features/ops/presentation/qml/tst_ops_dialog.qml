import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.OpsTest
import "opsdata.js" as Data

// The modal announcement dialog on a navigator: the countdown of its confirm button, the ways
// out it refuses, the confirmation that closes it, and its action button.
Item {
    id: root
    width: 390
    height: 760

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: homePage
        Rectangle {
            color: "white"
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
        id: plainSheet
        Item {
            implicitHeight: 200
        }
    }

    SignalSpy {
        id: finishedSpy
        signalName: "finished"
    }

    SignalSpy {
        id: routeSpy
        signalName: "routeRequested"
    }

    TestCase {
        name: "AnnouncementDialog"
        when: windowShown

        property AppNavigator nav
        property AppRoute route
        property Item dialog

        function init() {
            failOnWarning(/.?/);
            OpsScenario.reset();
            OpsScenario.clearClipboard();
        }

        function open(extra) {
            nav = createTemporaryObject(navigatorComponent, root);
            const model = OpsScenario.dialog(Data.announcement("m", ["modal"], extra));
            routeSpy.clear();
            routeSpy.target = model;
            finishedSpy.clear();
            finishedSpy.target = OpsRoutes.showAnnouncementDialog(nav, model);
            route = nav.currentRoute;
            dialog = route.content;
            verify(dialog instanceof AnnouncementDialog);
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            return model;
        }

        function confirmButton() {
            return findChild(dialog, "announcementDialog.confirm");
        }

        function tapBarrier() {
            mouseClick(findChild(route, "dialog.barrier"), 20, 20);
        }

        function test_countdownThenConfirm() {
            open({ confirmDelaySeconds: 3, body: "请仔细阅读" });
            const confirm = confirmButton();
            compare(confirm.label, "请阅读公告 (3s)");
            verify(!confirm.enabled);
            mouseClick(confirm);
            compare(OpsScenario.confirmations, 0, "disabled while counting");
            OpsScenario.advanceSeconds(1);
            compare(confirm.label, "请阅读公告 (2s)");
            OpsScenario.advanceSeconds(1);
            compare(confirm.label, "请阅读公告 (1s)");
            verify(!confirm.enabled);
            OpsScenario.advanceSeconds(1);
            compare(confirm.label, "我知道了");
            verify(confirm.enabled);

            mouseClick(confirm);
            compare(OpsScenario.confirmations, 1);
            tryCompare(finishedSpy, "count", 1);
            compare(nav.depth, 1);
        }

        function test_startingCount_data() {
            return [
                { tag: "no delay", delay: 0, label: "我知道了", enabled: true },
                { tag: "45 s counts from 30", delay: 45, label: "请阅读公告 (30s)", enabled: false },
            ];
        }

        function test_startingCount(data) {
            open({ confirmDelaySeconds: data.delay });
            compare(confirmButton().label, data.label);
            compare(confirmButton().enabled, data.enabled);
        }

        function test_waysOut_data() {
            return [
                { tag: "requires confirmation", requireConfirm: true, dismissible: true,
                  barrierAfter: false, popAfter: false },
                { tag: "not dismissible", requireConfirm: false, dismissible: false,
                  barrierAfter: false, popAfter: true },
                { tag: "dismissible", requireConfirm: false, dismissible: true,
                  barrierAfter: true, popAfter: true },
            ];
        }

        // Before the countdown ends nothing but the confirm button closes the dialog; after it,
        // the back gesture (a pop that may be refused) and the barrier as the announcement allows.
        function test_waysOut(data) {
            open({ confirmDelaySeconds: 2, requireConfirm: data.requireConfirm, dismissible: data.dismissible });
            tapBarrier();
            verify(!nav.maybePop());
            compare(nav.depth, 2, "refused while counting");
            OpsScenario.advanceSeconds(2);

            tapBarrier();
            compare(nav.depth, data.barrierAfter ? 1 : 2, "barrier");
            if (nav.depth === 2)
                compare(nav.maybePop(), data.popAfter, "back gesture");
            compare(nav.depth, data.barrierAfter || data.popAfter ? 1 : 2);
            compare(OpsScenario.confirmations, 0);
        }

        function test_actionButtonLeavesTheDialogOpen() {
            open({ actionType: "copy", actionLabel: "复制口令", actionValue: "QIHE-2025" });
            const action = findChild(dialog, "announcementDialog.action");
            verify(action.visible);
            compare(action.label, "复制口令");
            compare(action.variant, AppButtonVariant.Outlined);
            verify(action.y + action.height <= confirmButton().y, "above the confirm button");
            mouseClick(action);
            compare(OpsScenario.clipboardText(), "QIHE-2025");
            const toast = findChild(dialog, "opsToast");
            tryVerify(() => toast.shown);
            compare(toast.text, "已复制到剪贴板");
            compare(nav.depth, 2);
        }

        function test_routeActionGoesToTheRoot() {
            open({ actionType: "route", actionLabel: "去更新", actionValue: " updates " });
            mouseClick(findChild(dialog, "announcementDialog.action"));
            compare(routeSpy.count, 1);
            compare(routeSpy.signalArguments[0][0], "updates");
            compare(nav.depth, 2);
        }

        function test_withoutActionOrBody() {
            open({ title: "系统通知", actionType: "none", actionLabel: "前往", actionValue: "https://example.edu" });
            verify(!findChild(dialog, "announcementDialog.action").visible, "type none is never actionable");
            verify(!findChild(dialog, "announcementDialog.body").visible);
            compare(findChild(dialog, "announcementDialog.title").text, "系统通知");
        }

        function test_confirmWaitsForItsActionAndClosesOnce() {
            OpsScenario.holdConfirm();
            open({});
            mouseClick(confirmButton());
            mouseClick(confirmButton());
            compare(OpsScenario.confirmations, 1, "a second press is ignored");
            compare(nav.depth, 2, "open until the confirmation is done");
            OpsScenario.releaseConfirm();
            tryCompare(finishedSpy, "count", 1);
            compare(nav.depth, 1);
        }

        // The update sheet that an action opens lies over the dialog: the dialog closes once it
        // is on top again, and never takes the sheet with it.
        function test_closesOnlyItselfOnceOnTop() {
            OpsScenario.holdConfirm();
            open({});
            mouseClick(confirmButton());
            nav.showTopSheet(plainSheet, {});
            compare(nav.depth, 3);
            OpsScenario.releaseConfirm();
            OpsScenario.settle();
            compare(nav.depth, 3, "the sheet stays");
            compare(finishedSpy.count, 0);
            nav.pop();
            tryCompare(finishedSpy, "count", 1);
            compare(nav.depth, 1);
        }

        function test_lookOfTheSeverity() {
            open({ severity: "warning", title: "停水通知" });
            const theme = root.ThemeScope.theme;
            const square = findChild(dialog, "announcementDialog.severity");
            compare(square.width, 34);
            compare(square.height, 34);
            compare(square.radius, 10);
            verify(Qt.colorEqual(square.color, theme.status.warningContainer));
            const title = findChild(dialog, "announcementDialog.title");
            compare(title.x - (square.x + square.width), 12);
            compare(findChild(dialog, "announcementDialog.surface").radius, 24);
            compare(dialog.width, Math.min(560, root.width - 80));
        }
    }
}
