import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus
import Qihe.CampusTest

// The home tab in the shell over the real controllers and the sample replies: announcements,
// the sign-in warning, the gated entries, the side padding, pull to refresh, the course card
// across a minute and a class change, and the view kept through a sign-out.
Item {
    id: root
    width: 390
    height: 760

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    // What the sign-in gate draws behind the shell.
    Rectangle {
        anchors.fill: parent
        color: ThemeScope.theme.surface
    }
    SoftBackdrop {
        anchors.fill: parent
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

    SignalSpy {
        id: messages
        signalName: "messageRequested"
    }

    TestCase {
        name: "HomeTab"
        when: windowShown

        property AppNavigator nav
        property Item shell
        property Item tab

        function init() {
            failOnWarning(/.?/);
            root.width = 390;
            root.height = 760;
            settings.setModeIndex(1);
            CampusScenario.reset();
            CampusScenario.serveHome("fixture");
            CampusScenario.setCampusTime("2025-03-10T08:30:00");
        }

        function open() {
            nav = createTemporaryObject(navigatorComponent, root);
            shell = nav.currentRoute.content;
            tab = findChild(shell, "home.tab");
            CampusScenario.settle();
            tryVerify(() => CampusScenario.homeClockRunning());
            tryCompare(shell, "entrance", 1);
            messages.target = tab.model;
            messages.clear();
        }

        function cleanup() {
            CampusScenario.releaseCampus();
            // The scenario outlives the test: the figures some tests change go back.
            CampusScenario.setBalance("56.78");
            CampusScenario.setElectricity("35.5");
            if (nav) {
                nav.popToFirst();
                tryCompare(nav, "depth", 1);
            }
        }

        function card() {
            return tab.model.card;
        }

        function banners() {
            const list = findChild(tab, "home.banners");
            const shown = [];
            for (let i = 0; list && i < list.children.length; ++i) {
                if (list.children[i].objectName.startsWith("announcementBanner."))
                    shown.push(list.children[i]);
            }
            return shown;
        }

        function test_twoOfThreeAnnouncements() {
            CampusScenario.serveOps([{ id: "a", dismissible: true }, { id: "b", dismissible: false },
                                     { id: "c", dismissible: true }], {});
            open();
            const shown = banners();
            compare(shown.length, 2);
            compare(shown[0].announcement.title, "a");
            compare(shown[0].showClose, true);
            compare(shown[1].announcement.title, "b");
            compare(shown[1].showClose, false);
        }

        function test_signInWarningShowsAndCloses() {
            open();
            const warning = findChild(tab, "home.signInWarning");
            verify(!warning.visible);
            CampusScenario.failSessionRefresh("网络连接失败，请检查网络后重试");
            tryVerify(() => warning.visible);
            compare(warning.title, "登录状态暂未刷新");
            compare(warning.message, "网络连接失败，请检查网络后重试\n当前登录仍然有效，可继续使用。");
            warning.dismiss();
            tryVerify(() => !warning.visible);
        }

        function test_noSignInWarningWhileSigningOut() {
            open();
            CampusScenario.failSessionRefresh("网络连接失败，请检查网络后重试");
            const warning = findChild(tab, "home.signInWarning");
            tryVerify(() => warning.visible);
            CampusScenario.holdSignOut();
            compare(CampusScenario.authPhase(), "signingOut");
            verify(!warning.visible);
            CampusScenario.releaseSignOut();
        }

        function test_electricityOffShowsItsNotice_data() {
            return [
                { tag: "blank notice", notice: "  ", shown: "宿舍电费查询暂时停用，请稍后再试" },
                { tag: "with a notice", notice: "  宿舍电费系统升级中 ", shown: "宿舍电费系统升级中" }
            ];
        }

        function test_electricityOffShowsItsNotice(data) {
            CampusScenario.serveOps([], { "campus.electricity": { enabled: false, notice: data.notice } });
            open();
            mouseClick(findChild(tab, "entry.electricity"));
            compare(messages.count, 1);
            compare(messages.signalArguments[0][0], data.shown);
            compare(messages.signalArguments[0][1], 4000);
            const toast = findChild(tab, "home.toast");
            tryVerify(() => toast.shown);
            compare(toast.text, data.shown);
            compare(nav.depth, 1);
        }

        function test_electricityOnOpensTheSheet() {
            open();
            mouseClick(findChild(tab, "entry.electricity"));
            tryCompare(nav, "depth", 2);
            compare(messages.count, 0);
            compare(nav.currentRoute.content.objectName, "electricity.sheet");
            // A top sheet does not cover the shell.
            CampusScenario.settle();
            verify(CampusScenario.homeClockRunning());
        }

        // A tile takes its press: what lies beneath it never sees the tap that opens its page
        // or sheet.
        function test_tilesTakeTheirPress_data() {
            return [
                { tag: "a growing tile", key: "entry.grades" },
                { tag: "the electricity tile", key: "entry.electricity" }
            ];
        }
        function test_tilesTakeTheirPress(data) {
            open();
            const tile = findChild(tab, data.key);
            const beneath = Qt.createQmlObject(
                "import QtQuick; Item { id: under; property int presses: 0; anchors.fill: parent; z: -1; "
                + "TapHandler { onPressedChanged: { if (pressed) under.presses += 1; } } }", tile.parent);
            mouseClick(tile);
            tryCompare(nav, "depth", 2);
            compare(beneath.presses, 0);
            beneath.destroy();
        }

        // A pressed tile answers with an ink ripple over its card; letting go inside opens it.
        function test_tileInkWhilePressed_data() {
            return [
                { tag: "a growing tile", key: "entry.grades" },
                { tag: "the electricity tile", key: "entry.electricity" }
            ];
        }
        function test_tileInkWhilePressed(data) {
            open();
            const tile = findChild(tab, data.key);
            const ink = findChild(tile, data.key + ".ink");
            verify(ink !== null, "the tile has its ink");
            const wave = ink.children[0];
            compare(wave.opacity, 0);
            mousePress(tile);
            tryVerify(() => ink.pressed && wave.opacity > 0, 2000, "the ripple shows while pressed");
            mouseRelease(tile);
            tryCompare(nav, "depth", 2);
        }

        function test_gradesOffOpensTheNoticePage() {
            CampusScenario.serveOps([], { "campus.grades": { enabled: false, notice: "成绩系统维护中" } });
            open();
            mouseClick(findChild(tab, "entry.grades"));
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const page = nav.currentRoute.content;
            verify(findChild(page, "featureNotice") !== null);
            const banner = findChild(page, "moduleNotice.banner");
            compare(banner.title, "该功能暂时停用");
            compare(banner.message, "成绩系统维护中");
            verify(!CampusScenario.homeClockRunning());
            // Switched back on while the page is open: the open page stays as it was.
            CampusScenario.serveOps([], {});
            compare(banner.message, "成绩系统维护中");
            verify(banner.visible);
            nav.pop();
            tryCompare(nav, "depth", 1);
            CampusScenario.settle();
            tryVerify(() => CampusScenario.homeClockRunning());
            // The next tap opens the feature's page.
            mouseClick(findChild(tab, "entry.grades"));
            tryCompare(nav, "depth", 2);
            verify(findChild(nav.currentRoute.content, "gradesPage") !== null);
        }

        function test_cardEntryOpensTheCardPage() {
            open();
            mouseClick(findChild(tab, "entry.card"));
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const page = findChild(nav.currentRoute.content, "cardPage");
            verify(page !== null);
            verify(findChild(nav.currentRoute.content, "comingSoon") === null);
            CampusScenario.settle();
            compare(findChild(page, "card.balanceLabel").text, "主钱包 · 余额");
            verify(!CampusScenario.homeClockRunning());
        }

        function figureText(key) {
            // The counted number is the figure's first text; its suffix the second.
            return findChild(tab, key + ".figure").children[0].text;
        }

        // A figure that changes while a tile's page is open leaves the tiles in place: the open
        // tile still closes its page and uncovers the shell, and no other figure counts again.
        function test_tilesStayWhileAFigureChanges() {
            CampusScenario.loadElectricity("B3-0512");
            open();
            tryCompare(findChild(tab, "entry.card.figure").children[0], "text", "¥56.78");
            tryCompare(findChild(tab, "entry.electricity.figure").children[0], "text", "35.50");
            const cardTile = findChild(tab, "entry.card");
            const electricityTile = findChild(tab, "entry.electricity");
            mouseClick(cardTile);
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            verify(!CampusScenario.homeClockRunning());

            CampusScenario.setElectricity("20");
            CampusScenario.loadElectricity("B3-0512");
            compare(findChild(tab, "entry.card"), cardTile);
            compare(findChild(tab, "entry.electricity"), electricityTile);
            compare(figureText("entry.card"), "¥56.78");
            // The changed figure counts on from where it stood, not from 0.
            verify(parseFloat(figureText("entry.electricity")) >= 20, figureText("entry.electricity"));
            tryCompare(findChild(tab, "entry.electricity.figure").children[0], "text", "20.00");

            nav.pop();
            tryCompare(nav, "depth", 1);
            CampusScenario.settle();
            tryVerify(() => CampusScenario.homeClockRunning());
            compare(figureText("entry.card"), "¥56.78");
        }

        // A class that ends fades its row in place: the same row changes state (a row made anew
        // would show its end state at once and play nothing). How far the fade has run when the
        // check comes depends on the machine's load, so only its end is read.
        function test_timelineRowsAnimateTheirState() {
            open();
            const row = findChild(tab, "home.timeline.row.0");
            compare(row.opacity, 1);
            compare(findChild(row, "home.timeline.dot").width, 12);
            // 09:40 ends the first class.
            CampusScenario.setCampusTime("2025-03-10T09:45:00");
            CampusScenario.advanceSeconds(60);
            compare(findChild(tab, "home.timeline.row.0"), row);
            tryCompare(row, "opacity", 0.5);
            tryCompare(findChild(row, "home.timeline.dot"), "width", 8);
        }

        function test_sidePadding_data() {
            return [
                { tag: "359 points", width: 359, padding: 16 },
                { tag: "360 points", width: 360, padding: 24 }
            ];
        }

        function test_sidePadding(data) {
            root.width = data.width;
            open();
            const column = findChild(tab, "home.column");
            compare(column.x, data.padding);
            compare(column.width, data.width - 2 * data.padding);
        }

        function test_pullToRefreshForcesTheLoads_data() {
            return [
                { tag: "with a room", room: "B3-0512", loads: ["schedule", "balance", "electricity"] },
                { tag: "without a room", room: "", loads: ["schedule", "balance"] }
            ];
        }

        function test_pullToRefreshForcesTheLoads(data) {
            if (data.room !== "")
                CampusScenario.loadElectricity(data.room);
            open();
            CampusScenario.settle();
            const before = {};
            for (const call of ["schedule", "balance", "electricity"])
                before[call] = CampusScenario.calls(call);
            const scroller = findChild(tab, "home.scroll");
            // Fresh data is not fetched again unless forced: every load below is a forced one.
            mousePress(scroller, 200, 100);
            for (let y = 110; y <= 400; y += 10)
                mouseMove(scroller, 200, y);
            mouseRelease(scroller, 200, 400);
            tryVerify(() => shell.model.refreshing || CampusScenario.calls("balance") > before.balance);
            CampusScenario.settle();
            for (const call of ["schedule", "balance", "electricity"])
                compare(CampusScenario.calls(call) - before[call], data.loads.indexOf(call) >= 0 ? 1 : 0, call);
        }

        function test_cardCountsDownInPlaceAndFadesAtAClassChange() {
            open();
            const switcher = findChild(tab, "home.courseCard.switcher");
            verify(card().key.startsWith("class:"));
            compare(card().trailing, "还剩 1 小时 10 分钟");
            const view = switcher.currentItem;
            CampusScenario.advanceSeconds(60);
            compare(card().trailing, "还剩 1 小时 9 分钟");
            compare(switcher.currentItem, view);
            compare(findChild(view, "home.courseCard.trailing").text, "还剩 1 小时 9 分钟");
            // 09:40 ends the first class; 10:00 starts the next one.
            CampusScenario.setCampusTime("2025-03-10T09:50:00");
            CampusScenario.advanceSeconds(60);
            verify(card().key.startsWith("next:"));
            compare(card().trailing, "还有 9 分钟");
            tryVerify(() => switcher.currentItem !== view);
        }

        function test_lastViewStaysAfterSignOut() {
            open();
            const key = card().key;
            const entries = tab.model.entries;
            compare(tab.model.salutation, "林同学");
            CampusScenario.holdSignOut();
            CampusScenario.releaseSignOut();
            compare(CampusScenario.authPhase(), "signedOut");
            compare(card().key, key);
            compare(tab.model.salutation, "林同学");
            compare(tab.model.entries, entries);
        }
    }
}
