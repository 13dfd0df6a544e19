import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.OpsTest
import "opsdata.js" as Data

// The maintenance page as the root shows it: first page of a navigator of its own. Its texts,
// the re-check through the controller, and the way to the announcement center.
Item {
    id: root
    width: 390
    height: 760

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: maintenancePage
        MaintenancePage {}
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: maintenancePage
        }
    }

    TestCase {
        name: "MaintenancePage"
        when: windowShown

        property AppNavigator nav
        property Item page

        function init() {
            failOnWarning(/.?/);
            OpsScenario.reset();
        }

        function open(maintenance, announcements) {
            maintenance.enabled = true;
            OpsScenario.start({ maintenance: maintenance, announcements: announcements || [] });
            nav = createTemporaryObject(navigatorComponent, root,
                                        { initialProperties: { ops: OpsScenario.controller() } });
            page = nav.currentRoute.content;
            verify(page);
            compare(page.objectName, "ops.maintenance");
            return findChild(page, "maintenance.panel");
        }

        function test_texts_data() {
            return [
                { tag: "built-in texts", maintenance: {},
                  title: "服务维护中", message: "服务正在例行维护，请稍后再试。" },
                { tag: "the backend's texts", maintenance: { title: "系统升级", message: "教务接口升级中" },
                  title: "系统升级", message: "教务接口升级中" },
                { tag: "with an estimated recovery", maintenance: { estimatedRecovery: "今晚 22:00" },
                  title: "服务维护中", message: "服务正在例行维护，请稍后再试。\n\n预计恢复：今晚 22:00" },
            ];
        }

        function test_texts(data) {
            const panel = open(data.maintenance);
            compare(panel.title, data.title);
            compare(panel.message, data.message);
            compare(panel.tone, PanelTone.Neutral);
            const retry = findChild(page, "maintenance.retry");
            compare(retry.label, "重新检查状态");
            compare(retry.icon, "refresh");
            compare(retry.variant, AppButtonVariant.Filled);
        }

        function test_retrySpinsWhileTheRefreshRuns() {
            open({});
            OpsScenario.failBootstraps();
            OpsScenario.hold("bootstrap");
            const retry = findChild(page, "maintenance.retry");
            const before = OpsScenario.calls("bootstrap");
            mouseClick(retry);
            tryVerify(() => retry.loading);
            compare(retry.shownLabel, "正在检查…");
            verify(!retry.pressable);
            mouseClick(retry);
            OpsScenario.release("bootstrap");
            tryVerify(() => !retry.loading);
            compare(OpsScenario.calls("bootstrap"), before + 1, "one refresh for two presses");
            compare(nav.currentRoute.content, page, "a failed refresh leaves the page as it was");
            compare(findChild(page, "maintenance.panel").title, "服务维护中");
        }

        function test_noticeCenterButton_data() {
            return [
                { tag: "allowed, an active announcement", allow: true,
                  announcements: [Data.announcement("a", ["home"])], shown: true },
                { tag: "allowed, nothing active", allow: true, announcements: [], shown: false },
                { tag: "not allowed", allow: false,
                  announcements: [Data.announcement("a", ["center"])], shown: false },
            ];
        }

        function test_noticeCenterButton(data) {
            open({ allowNoticeCenter: data.allow }, data.announcements);
            const button = findChild(page, "maintenance.noticeCenter");
            compare(button.visible, data.shown);
            compare(button.label, "查看最新公告");
            compare(button.variant, AppButtonVariant.Outlined);
        }

        function test_noticeCenterOpensOnThisNavigator() {
            open({}, [Data.announcement("a", ["center"], {
                actionType: "route", actionLabel: "去课表", actionValue: "schedule"
            })]);
            OpsScenario.serveAnnouncements([Data.announcement("a", ["center"], {
                actionType: "route", actionLabel: "去课表", actionValue: "schedule"
            })]);
            mouseClick(findChild(page, "maintenance.noticeCenter"));
            compare(nav.depth, 2);
            const center = nav.currentRoute.content;
            verify(center instanceof AnnouncementCenterPage);
            // The page alone holds the center's model.
            gc();
            OpsScenario.settle();
            verify(center.model !== null);
            tryVerify(() => findChild(center, "announcementCenter.card.a:1") !== null);
            // Without a route handler a route action does nothing; the page stays.
            mouseClick(findChild(center, "announcementCenter.card.a:1"));
            mouseClick(findChild(nav.currentRoute.content, "announcementDetail.action"));
            compare(nav.depth, 3);
            nav.pop();
            nav.pop();
            tryCompare(nav, "depth", 1);
        }
    }
}
