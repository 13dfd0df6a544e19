import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.OpsTest
import "opsdata.js" as Data

// The announcement banners of the home tab and the sign-in page: what each shows, the tap that
// marks read and asks for the center, and the close button of dismissible announcements.
Item {
    id: root
    width: 390
    height: 700

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: bannersComponent
        AnnouncementBanners {
            width: root.width
        }
    }

    SignalSpy {
        id: centerSpy
        signalName: "centerRequested"
    }

    TestCase {
        name: "AnnouncementBanners"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            OpsScenario.reset();
        }

        function show(announcements, placement) {
            OpsScenario.start({ announcements: announcements });
            const model = OpsScenario.banners(placement || "home");
            centerSpy.clear();
            centerSpy.target = model;
            const list = createTemporaryObject(bannersComponent, root, { model: model });
            verify(list);
            return list;
        }

        function banner(list, id) {
            return findChild(list, "announcementBanner." + id + ":1");
        }

        function test_firstTwoOfThePlacementInOrder() {
            const list = show([
                Data.announcement("a", ["login"]),
                Data.announcement("b", ["home"], { summary: "今晚 23:00 起暂停服务" }),
                Data.announcement("c", ["home", "login"]),
                Data.announcement("d", ["home"]),
            ]);
            verify(banner(list, "b") && banner(list, "c"));
            verify(!banner(list, "a"), "a sign-in banner");
            verify(!banner(list, "d"), "only two are shown");
            verify(banner(list, "b").y < banner(list, "c").y);
            compare(findChild(banner(list, "b"), "announcementBanner.title").text, "b");
            compare(findChild(banner(list, "b"), "announcementBanner.summary").text, "今晚 23:00 起暂停服务");
            compare(banner(list, "b").Accessible.name, "公告：b");
        }

        function test_emptySummaryLeavesTheTitleAlone() {
            const list = show([Data.announcement("a", ["login"])], "login");
            const summary = findChild(banner(list, "a"), "announcementBanner.summary");
            verify(!summary.visible);
        }

        function test_closeOrChevron_data() {
            return [
                { tag: "dismissible", dismissible: true, close: true },
                { tag: "not dismissible", dismissible: false, close: false },
            ];
        }

        function test_closeOrChevron(data) {
            const list = show([Data.announcement("a", ["home"], { dismissible: data.dismissible })]);
            const close = findChild(banner(list, "a"), "announcementBanner.close");
            const chevron = findChild(banner(list, "a"), "announcementBanner.chevron");
            compare(close.visible, data.close);
            compare(chevron.visible, !data.close);
            compare(close.Accessible.name, "关闭公告");
        }

        function test_tapMarksReadAndAsksForTheCenter() {
            const list = show([Data.announcement("a", ["home"], { summary: "摘要" })]);
            verify(!OpsScenario.isRead("a:1"));
            mouseClick(banner(list, "a"), 60, banner(list, "a").height / 2);
            compare(centerSpy.count, 1);
            tryVerify(() => OpsScenario.isRead("a:1"));
            verify(!OpsScenario.isDismissed("a:1"), "a tap does not dismiss");
        }

        function test_closeDismissesAndTheNextMovesUp() {
            const list = show([
                Data.announcement("a", ["home"], { dismissible: true }),
                Data.announcement("b", ["home"]),
                Data.announcement("c", ["home"]),
            ]);
            const close = findChild(banner(list, "a"), "announcementBanner.close");
            mouseClick(close);
            compare(centerSpy.count, 0, "the close button is not a tap on the banner");
            tryVerify(() => !banner(list, "a"));
            verify(OpsScenario.isDismissed("a:1"));
            verify(banner(list, "b") && banner(list, "c"), "the third one takes the free place");
        }

        function test_severityLooks_data() {
            return [
                { tag: "info", severity: "info", background: "primaryContainer", status: false, opacity: 0.72 },
                { tag: "success", severity: "success", background: "successContainer", status: true, opacity: 1 },
                { tag: "warning", severity: "warning", background: "warningContainer", status: true, opacity: 1 },
                { tag: "danger", severity: "danger", background: "errorContainer", status: false, opacity: 1 },
            ];
        }

        function test_severityLooks(data) {
            const list = show([Data.announcement("a", ["home"], { severity: data.severity })]);
            const theme = root.ThemeScope.theme;
            const base = data.status ? theme.status[data.background] : theme[data.background];
            verify(Qt.colorEqual(banner(list, "a").background.color, theme.alpha(base, data.opacity)));
        }
    }
}
