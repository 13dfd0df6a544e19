import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The mine tab over the real controllers, on a navigator: the header and details, the sign-out
// confirmation (confirmed, cancelled, and the button while signing out), and the about dialog
// with its diagnostics switch. With QIHE_SCREENSHOT_DIR set it photographs the tab and the two
// dialogs, light and dark.
Item {
    id: root
    width: 390
    height: 1000

    ThemeScope.settings: CampusScenario.theme()

    Component {
        id: tabPage
        Item {
            Rectangle {
                anchors.fill: parent
                color: ThemeScope.theme.surface
            }
            SoftBackdrop {
                anchors.fill: parent
            }
            MineTab {
                objectName: "mine"
                anchors.fill: parent
                shell: CampusScenario.homeShell()
            }
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: tabPage
        }
    }

    TestCase {
        name: "MineTab"
        when: windowShown

        property AppNavigator nav
        property Item tab

        function profile() {
            return { studentId: "2023001", name: "王小明", college: "信息学院", major: "软件工程",
                     className: "软工2301", grade: "2023" };
        }

        function show() {
            nav = createTemporaryObject(navigatorComponent, root);
            tab = findChild(nav.currentRoute.content, "mine");
            CampusScenario.settle();
        }

        function init() {
            failOnWarning(/.?/);
            CampusScenario.reset();
        }

        function opened() {
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            return nav.currentRoute.content;
        }

        function closed() {
            tryCompare(nav, "depth", 1);
            // The closing dialog takes no more input once it has gone.
            tryVerify(() => {
                const barrier = findChild(nav, "dialog.barrier");
                return !barrier || !barrier.visible;
            });
            CampusScenario.settle();
        }

        // Light and dark, only when photographs are asked for (they run under a real GL).
        function photograph(name) {
            if (!CampusScenario.photographing())
                return;
            CampusScenario.theme().setModeIndex(1);
            waitForRendering(root);
            CampusScenario.saveImage(root, name + "-light");
            CampusScenario.theme().setModeIndex(2);
            waitForRendering(root);
            CampusScenario.saveImage(root, name + "-dark");
            CampusScenario.theme().setModeIndex(0);
        }

        function test_headerAndDetails() {
            CampusScenario.serveProfile(profile());
            CampusScenario.serveOps(2, true, "");
            show();
            CampusScenario.loadProfile();
            compare(findChild(tab, "mine.name").text, "王小明");
            compare(findChild(tab, "mine.studentId").text, "学号 2023001");
            verify(findChild(tab, "mine.info").visible);
            verify(!findChild(tab, "mine.failure").visible);
            compare(findChild(findChild(tab, "mine.announcements"), "mine.unreadBadge").visible, true);
            verify(findChild(findChild(tab, "mine.checkUpdate"), "mine.updateDot").visible);
            compare(findChild(tab, "mine.courseReminders").title, "课前提醒");
            compare(findChild(tab, "theme.summary.label").text, "校园蓝");
            photograph("mine-tab");
        }

        function test_withoutAProfile() {
            CampusScenario.failProfile();
            show();
            CampusScenario.loadProfile();
            compare(findChild(tab, "mine.name").text, "同学");
            compare(findChild(tab, "mine.studentId").text, "学号 2024010101");
            verify(findChild(tab, "mine.failure").visible);
            verify(!findChild(tab, "mine.info").visible);
            verify(!findChild(findChild(tab, "mine.announcements"), "mine.unreadBadge").visible);
            verify(!findChild(findChild(tab, "mine.checkUpdate"), "mine.updateDot").visible);
            photograph("mine-tab-no-profile");
        }

        function test_signOutConfirmed() {
            CampusScenario.serveProfile(profile());
            CampusScenario.slowSignIn();
            show();
            mouseClick(findChild(tab, "mine.signOut"));
            const dialog = opened();
            compare(findChild(dialog, "alert.title").text, "退出登录？");
            compare(findChild(dialog, "alert.text").text, "将清除本机保存的登录令牌，下次使用需要重新登录。");
            photograph("mine-sign-out");
            mouseClick(findChild(dialog, "signOut.confirm"));
            closed();
            verify(CampusScenario.signingOut());

            // While signing out the button shows it and takes no press.
            const button = findChild(tab, "mine.signOut");
            verify(button.loading);
            compare(button.shownLabel, "正在退出…");
            mouseClick(button);
            wait(50);
            compare(nav.depth, 1);
            CampusScenario.advanceSeconds(2);
            compare(CampusScenario.signOutCalls(), 1);
        }

        function test_signOutCancelled() {
            show();
            mouseClick(findChild(tab, "mine.signOut"));
            mouseClick(findChild(opened(), "signOut.cancel"));
            closed();
            verify(CampusScenario.signedIn());
            compare(CampusScenario.signOutCalls(), 0);

            // Closing by the barrier does nothing either.
            mouseClick(findChild(tab, "mine.signOut"));
            opened();
            mouseClick(findChild(nav.currentRoute, "dialog.barrier"), 5, 5);
            closed();
            verify(CampusScenario.signedIn());
        }

        function test_aboutDialogAndDiagnostics() {
            CampusScenario.serveProfile(profile());
            show();
            mouseClick(findChild(tab, "mine.link.about"));
            const dialog = opened();
            compare(findChild(dialog, "alert.title").text, "关于栖禾Duvu");
            compare(findChild(dialog, "about.version").text, "当前版本 v1.0.2 (9)");
            const text = findChild(dialog, "about.text").text;
            verify(text.startsWith("面向澜屿理工学院学生的民间校园服务应用。"));
            photograph("mine-about");

            const optIn = findChild(dialog, "about.diagnosticsOptIn");
            verify(optIn.checked);
            mouseClick(optIn);
            tryCompare(optIn, "checked", false);
            CampusScenario.settle();
            compare(CampusScenario.storedDiagnostics(), false);

            // The about text stays as it was when the dialog opened.
            CampusScenario.serveOps(0, false, "新的说明");
            compare(findChild(dialog, "about.text").text, text);
            verify(!optIn.checked);
            mouseClick(findChild(dialog, "about.close"));
            closed();
        }
    }
}
