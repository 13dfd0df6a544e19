import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus
import Qihe.CampusTest

// The pages the home shell opens over the real controllers: the placeholder of a feature, the
// announcement center (a second one from its "announcements" route), the feedback page and the
// update sheet; the home clock stays off while any pushed page covers the shell, and a top sheet
// does not cover it.
Item {
    id: root
    width: 390
    height: 760

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: shellComponent
        HomeShell {
            objectName: "home"
            model: CampusScenario.homeShell()
        }
    }

    // A home tab of black lines 1 point thin every 6 points over nothing, as text is: sharp
    // wherever they show.
    Component {
        id: stripedShellComponent
        HomeShell {
            objectName: "home"
            model: CampusScenario.homeShell()
            homeTab: Component {
                Flickable {
                    objectName: "stripes.scroll"
                    contentHeight: stripes.height
                    Column {
                        id: stripes
                        Repeater {
                            model: 600
                            delegate: Item {
                                width: 390
                                height: 6
                                Rectangle {
                                    width: parent.width
                                    height: 1
                                    color: "black"
                                }
                            }
                        }
                    }
                }
            }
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
        name: "HomeShellPages"
        when: windowShown

        property AppNavigator nav
        property Item shell

        function init() {
            failOnWarning(/.?/);
            CampusScenario.reset();
            nav = createTemporaryObject(navigatorComponent, root);
            shell = nav.currentRoute.content;
            CampusScenario.settle();
            tryVerify(() => CampusScenario.homeClockRunning());
        }

        function cleanup() {
            nav.popToFirst();
            tryCompare(nav, "depth", 1);
        }

        function opened(key) {
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const page = nav.currentRoute.content;
            compare(page.objectName, key);
            return page;
        }

        function back() {
            nav.pop();
            CampusScenario.settle();
        }

        function test_featurePlaceholderCoversTheShell() {
            shell.model.openFeature("毕业情况");
            const page = opened("comingSoon");
            compare(findChild(page, "comingSoon.panel").message, "「毕业情况」即将上线，敬请期待。");
            verify(!CampusScenario.homeClockRunning());
            mouseClick(findChild(page, "comingSoon.back"));
            tryCompare(nav, "depth", 1);
            CampusScenario.settle();
            verify(CampusScenario.homeClockRunning());
        }

        function test_secondCenterFromTheAnnouncementsRoute() {
            shell.model.handleOpsRoute("announcements");
            const first = opened("announcementCenter");
            verify(!CampusScenario.homeClockRunning());
            // The center's own "announcements" action opens another above it.
            first.model.routeRequested("announcements");
            const second = opened("announcementCenter");
            verify(second !== first);
            compare(nav.depth, 3);
            back();
            compare(nav.depth, 2);
            verify(!CampusScenario.homeClockRunning()); // the first center still covers
            back();
            compare(nav.depth, 1);
            verify(CampusScenario.homeClockRunning());
        }

        // The center's model goes with its page, after it: closing it logs nothing.
        function test_closingTheCenterLogsNothing() {
            shell.model.handleOpsRoute("announcements");
            opened("announcementCenter");
            back();
            tryCompare(nav, "depth", 1);
            wait(1500); // past the closing transition, the page and its model gone
        }

        function test_feedbackPage() {
            shell.model.handleOpsRoute("feedback");
            const page = opened("feedback");
            verify(!CampusScenario.homeClockRunning());
            mouseClick(findChild(page, "feedback.back"));
            tryCompare(nav, "depth", 1);
            CampusScenario.settle();
            verify(CampusScenario.homeClockRunning());
        }

        // A tap on "我的" selects it with a click; a tap on the selected tab does nothing.
        function test_mineTabBuiltAtItsFirstSelection() {
            compare(findChild(shell, "mine.scroll"), null);
            const clicks = Haptics.played(Haptics.Selection);
            mouseClick(findChild(shell, "home.nav.2"));
            compare(shell.model.selectedTab, 2);
            compare(Haptics.played(Haptics.Selection), clicks + 1);
            mouseClick(findChild(shell, "home.nav.2"));
            compare(Haptics.played(Haptics.Selection), clicks + 1);
            tryVerify(() => findChild(shell, "mine.scroll") !== null);
            const loader = findChild(shell, "home.tab.2");
            compare(loader.item.shell, shell.model);
            compare(findChild(shell, "mine.signOut").label, "退出登录");
        }

        // How sharp a band of a grab is: the largest step of any colour channel between two
        // pixels one above the other, 0 to 255, in columns x0 to x1, clear of the bar's edges.
        function sharpest(image, x0, x1, y0, height) {
            let largest = 0;
            for (let y = y0 + 4; y < y0 + height - 5; ++y) {
                for (let x = x0; x < x1; ++x) {
                    const a = image.pixel(x, y);
                    const b = image.pixel(x, y + 1);
                    largest = Math.max(largest, Math.abs(a.r - b.r) * 255, Math.abs(a.g - b.g) * 255,
                                       Math.abs(a.b - b.b) * 255);
                }
            }
            return largest;
        }

        // The frosted tab bar blurs what scrolls under it: the lines under it do not show sharp
        // through the glass (left of the first destination, clear of the bar's own marks).
        function test_tabBarFrostsWhatScrollsUnder() {
            nav.destroy();
            wait(0);
            nav = createTemporaryObject(navigatorComponent, root, { initialPage: stripedShellComponent });
            const home = nav.currentRoute.content;
            CampusScenario.settle();
            tryCompare(home, "entrance", 1);
            const scroller = findChild(home, "stripes.scroll");
            const bar = findChild(home, "home.nav");
            scroller.contentY = 200;
            waitForRendering(home);
            CampusScenario.saveImage(home, "home_tab_bar_frosted_over_lines");
            // The window's grab, read where the bar lies (a grab of the bar itself is cut at its
            // place in its parent, not in the window).
            const top = Math.ceil(bar.mapToItem(root, 0, 0).y);
            verify(sharpest(grabImage(root), 2, 20, top, bar.height) < 40);
        }

        // The mine tab's rows open through the shell: the placeholder of "毕业情况", the
        // announcement center, the update sheet as a manual check and the feedback page.
        function test_mineRowsOpenThroughTheShell_data() {
            return [
                { tag: "毕业情况", key: "mine.link.graduation", page: "comingSoon" },
                { tag: "公告与动态", key: "mine.announcements", page: "announcementCenter" },
                { tag: "检查更新", key: "mine.checkUpdate", page: "" },
                { tag: "意见反馈", key: "mine.feedback", page: "feedback" }
            ];
        }

        function test_mineRowsOpenThroughTheShell(data) {
            mouseClick(findChild(shell, "home.nav.2"));
            let row = null;
            tryVerify(() => (row = findChild(shell, data.key)) !== null);
            const scroller = findChild(shell, "mine.scroll");
            scroller.contentY = Math.max(0, row.mapToItem(scroller.contentItem, 0, 0).y - 200);
            waitForRendering(shell);
            mouseClick(row);
            tryCompare(nav, "depth", 2);
            if (data.page !== "") {
                const page = opened(data.page);
                if (data.page === "comingSoon")
                    compare(findChild(page, "comingSoon.panel").message, "「毕业情况」即将上线，敬请期待。");
            } else {
                compare(nav.currentRoute.content.model.manual, true);
            }
        }

        function test_updateSheetDoesNotCover() {
            shell.model.handleOpsRoute("updates");
            tryCompare(nav, "depth", 2);
            compare(nav.currentRoute.content.model.manual, true);
            CampusScenario.settle();
            verify(CampusScenario.homeClockRunning());
        }
    }
}
