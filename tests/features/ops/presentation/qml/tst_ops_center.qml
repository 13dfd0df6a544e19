import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.OpsTest
import "opsdata.js" as Data

// The announcement center page over the controller: what it lists while and after loading, its
// failure and empty panels, the unread marks and "全部已读", the detail sheet with the actions,
// pull to refresh and the way back.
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

    // The home shell's center: route actions come out of the page.
    Component {
        id: forwardingCenter
        AnnouncementCenterPage {
            forwardRoutes: true
        }
    }

    SignalSpy {
        id: routeSpy
        signalName: "routeRequested"
    }

    TestCase {
        name: "AnnouncementCenterPage"
        when: windowShown

        property AppNavigator nav
        property Item page

        function init() {
            failOnWarning(/.?/);
            OpsScenario.reset();
            OpsScenario.clearClipboard();
        }

        // Starts the controller with `active` announcements and opens the center, whose full
        // load is held until released.
        function open(active, options) {
            options = options || {};
            OpsScenario.start({ announcements: active }, options.local || {});
            if (options.loaded === null)
                OpsScenario.failAnnouncements();
            else
                OpsScenario.serveAnnouncements(options.loaded || active);
            OpsScenario.hold("announcements");
            nav = createTemporaryObject(navigatorComponent, root);
            if (options.forwardRoutes)
                nav.push(forwardingCenter, { ops: OpsScenario.controller() });
            else
                OpsRoutes.pushAnnouncementCenter(nav, OpsScenario.controller());
            page = nav.currentRoute.content;
            verify(page);
            const model = page.model;
            // Times are written on the campus clock, as a device in China shows them.
            OpsScenario.writeInCampusZone(model);
            routeSpy.clear();
            routeSpy.target = model;
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            return model;
        }

        function loaded() {
            OpsScenario.release("announcements");
        }

        function card(id) {
            return findChild(page, "announcementCenter.card." + id + ":1");
        }

        function shown(name) {
            const item = findChild(page, name);
            return item !== null && item.visible;
        }

        function test_listsWhatTheControllerHoldsThenTheFullList() {
            open([Data.announcement("a", ["center"]), Data.announcement("b", ["home"])], {
                loaded: [
                    Data.announcement("c", ["center"]),
                    Data.announcement("a", ["center"]),
                    Data.announcement("x", ["center"], { endsAt: "2025-01-01T00:00:00Z" }),
                ]
            });
            verify(shown("announcementCenter.list"));
            verify(!shown("announcementCenter.loading"), "no spinner over a list");
            verify(card("a") && !card("b") && !card("c"));
            loaded();
            tryVerify(() => card("c") !== null);
            verify(card("x"), "expired announcements are listed like the others");
            verify(card("c").y < card("a").y && card("a").y < card("x").y, "in the order received");
        }

        function test_failureThenRetryThenEmpty() {
            open([], { loaded: null });
            verify(shown("announcementCenter.loading"));
            loaded();
            tryVerify(() => shown("announcementCenter.failed"));
            const failed = findChild(page, "announcementCenter.failed");
            compare(failed.title, "公告加载失败");
            compare(failed.message, "暂时无法拉取公告，请检查网络后重试");
            compare(failed.tone, PanelTone.Error);
            verify(!shown("announcementCenter.loading"));

            OpsScenario.serveAnnouncements([]);
            OpsScenario.hold("announcements");
            mouseClick(findChild(page, "announcementCenter.retry"));
            verify(shown("announcementCenter.loading"), "重试 shows the spinner again");
            verify(!shown("announcementCenter.failed"));
            loaded();
            tryVerify(() => shown("announcementCenter.empty"));
            const empty = findChild(page, "announcementCenter.empty");
            compare(empty.title, "暂无公告");
            compare(empty.message, "学校维护通知、版本动态和重要提醒会显示在这里。");
            compare(empty.tone, PanelTone.Neutral);
        }

        function test_failureWhileListedKeepsTheList() {
            open([Data.announcement("a", ["center"])], { loaded: null });
            loaded();
            tryCompare(page.model, "loading", false);
            verify(shown("announcementCenter.list"));
            verify(card("a"));
            verify(!shown("announcementCenter.failed"));
        }

        function test_cardLines() {
            open([
                Data.announcement("a", ["center"], {
                    pinned: true, severity: "warning", summary: "摘要", body: "正文",
                    publishedAt: "2025-03-07T01:05:00Z"
                }),
                Data.announcement("b", ["center"], { body: "只有正文" }),
            ], { local: { read: ["b:1"] } });
            const a = card("a");
            verify(findChild(a, "announcementCard.unread").visible);
            verify(findChild(a, "announcementCard.pin").visible);
            compare(findChild(a, "announcementCard.title").text, "a");
            compare(findChild(a, "announcementCard.preview").text, "摘要");
            compare(findChild(a, "announcementCard.time").text, "2025-03-07 09:05");
            const dot = findChild(a, "announcementCard.unread");
            const pin = findChild(a, "announcementCard.pin");
            const title = findChild(a, "announcementCard.title");
            verify(dot.x < pin.x && pin.x < title.x, "the dot, then the pin, then the title");

            const b = card("b");
            verify(!findChild(b, "announcementCard.unread").visible, "read");
            verify(!findChild(b, "announcementCard.pin").visible);
            compare(findChild(b, "announcementCard.preview").text, "只有正文", "the body without a summary");
            verify(!findChild(b, "announcementCard.time").visible, "no publication time");
        }

        function test_markAllRead() {
            open([Data.announcement("a", ["center"]), Data.announcement("b", ["center"])], {
                loaded: [
                    Data.announcement("a", ["center"]),
                    Data.announcement("b", ["center"]),
                    Data.announcement("x", ["center"], { endsAt: "2025-01-01T00:00:00Z" }),
                ]
            });
            loaded();
            tryVerify(() => card("x") !== null);
            const markAll = findChild(page, "announcementCenter.markAllRead");
            verify(markAll.visible);
            compare(markAll.label, "全部已读");
            mouseClick(markAll);
            tryVerify(() => !markAll.visible);
            for (const id of ["a", "b", "x"])
                verify(!findChild(card(id), "announcementCard.unread").visible, id);
        }

        function test_expiredUnreadShowsItsDotButNotTheAction() {
            open([Data.announcement("a", ["center"])], {
                local: { read: ["a:1"] },
                loaded: [Data.announcement("x", ["center"], { endsAt: "2025-01-01T00:00:00Z" })]
            });
            loaded();
            tryVerify(() => card("x") !== null);
            verify(findChild(card("x"), "announcementCard.unread").visible);
            verify(!findChild(page, "announcementCenter.markAllRead").visible);
        }

        function test_detailSheet() {
            open([Data.announcement("a", ["center"], {
                severity: "danger", body: "停电检修通知正文", publishedAt: "2025-03-07T01:05:00Z",
                actionType: "copy", actionLabel: "复制工单号", actionValue: "  QH-2025  "
            })]);
            mouseClick(card("a"));
            tryVerify(() => OpsScenario.isRead("a:1"));
            const route = nav.currentRoute;
            const sheet = route.content;
            verify(sheet instanceof AnnouncementDetailSheet);
            compare(findChild(route, "topSheet.barrier").Accessible.name, "关闭公告详情");
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            compare(findChild(sheet, "announcementDetail.title").text, "a");
            compare(findChild(sheet, "announcementDetail.body").text, "停电检修通知正文");
            compare(findChild(sheet, "announcementDetail.time").text, "2025-03-07 09:05");
            compare(findChild(sheet, "announcementDetail.close").Accessible.name, "关闭");

            const action = findChild(sheet, "announcementDetail.action");
            verify(action.visible);
            compare(action.label, "复制工单号");
            mouseClick(action);
            compare(OpsScenario.clipboardText(), "QH-2025");
            const toast = findChild(page, "opsToast");
            tryVerify(() => toast.shown);
            compare(toast.text, "已复制到剪贴板");
            compare(nav.currentRoute, route, "the sheet stays open");

            mouseClick(findChild(sheet, "announcementDetail.close"));
            tryCompare(nav, "depth", 2);
            verify(nav.currentRoute.content === page);
        }

        function test_detailOfAnAnnouncementWithoutActionOrTime() {
            open([Data.announcement("a", ["center"], { actionType: "url", actionLabel: "查看" })]);
            mouseClick(card("a"));
            const sheet = nav.currentRoute.content;
            verify(!findChild(sheet, "announcementDetail.action").visible, "no action value: not actionable");
            verify(!findChild(sheet, "announcementDetail.time").visible);
        }

        function test_actionsOfTheDetailSheet_data() {
            return [
                { tag: "link", type: "url", value: "https://jw.example.edu/notice", forward: true,
                  links: ["https://jw.example.edu/notice"], routes: 0 },
                { tag: "route, home shell's center", type: "route", value: "schedule", forward: true,
                  links: [], routes: 1 },
                { tag: "route, sign-in or maintenance center", type: "route", value: "schedule", forward: false,
                  links: [], routes: 0 },
                { tag: "blank value", type: "url", value: "   ", forward: true, links: [], routes: 0 },
            ];
        }

        function test_actionsOfTheDetailSheet(data) {
            open([Data.announcement("a", ["center"], {
                actionType: data.type, actionLabel: "前往", actionValue: data.value
            })], { forwardRoutes: data.forward });
            mouseClick(card("a"));
            const action = findChild(nav.currentRoute.content, "announcementDetail.action");
            verify(action.visible, "a blank value still counts as actionable");
            mouseClick(action);
            compare(OpsScenario.openedLinks(), data.links);
            compare(routeSpy.count, data.routes);
            if (data.routes > 0)
                compare(routeSpy.signalArguments[0][0], data.value);
            compare(nav.depth, 3, "the sheet stays open");
        }

        function test_pullDownLoadsAgain() {
            open([Data.announcement("a", ["center"])]);
            loaded();
            tryCompare(page.model, "loading", false);
            compare(OpsScenario.calls("announcements"), 1);
            OpsScenario.hold("announcements");
            const scroller = findChild(page, "announcementCenter.scroller");
            mousePress(scroller, 200, 200);
            for (let i = 1; i <= 10; ++i)
                mouseMove(scroller, 200, 200 + i * 20, 16);
            verify(findChild(page, "announcementCenter.pull").visible);
            mouseRelease(scroller, 200, 400);
            compare(OpsScenario.calls("announcements"), 2);
            verify(findChild(page, "announcementCenter.pull").visible, "spins while the load runs");
            loaded();
            tryVerify(() => !findChild(page, "announcementCenter.pull").visible);
        }

        function test_backLeavesThePage() {
            open([]);
            const back = findChild(page, "announcementCenter.back");
            compare(back.Accessible.name, "返回");
            mouseClick(back);
            compare(nav.depth, 1);
        }
    }
}
