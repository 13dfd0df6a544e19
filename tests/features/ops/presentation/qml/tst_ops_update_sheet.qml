import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.OpsTest
import "opsdata.js" as Data

// The update panel in its top sheet: the manual check and the prompt, the release with its
// install in each phase, "忽略此版本", the guide and copy buttons, and that nothing closes the
// sheet while an install runs.
Item {
    id: root
    width: 390
    height: 844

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

    SignalSpy {
        id: finishedSpy
        signalName: "finished"
    }

    TestCase {
        name: "UpdateSheet"
        when: windowShown

        property AppNavigator nav
        property AppRoute route
        property Item sheet

        function init() {
            failOnWarning(/.?/);
            OpsScenario.reset();
            OpsScenario.clearClipboard();
        }

        function open(bootstrap, manual) {
            OpsScenario.start(bootstrap);
            nav = createTemporaryObject(navigatorComponent, root);
            finishedSpy.clear();
            finishedSpy.target = OpsRoutes.showUpdateSheet(nav, OpsScenario.controller(), manual);
            route = nav.currentRoute;
            sheet = route.content;
            verify(sheet instanceof UpdateSheet);
            tryCompare(route.animation, "status", RouteAnimation.Completed);
        }

        function item(name) {
            return findChild(sheet, name);
        }

        function shown(name) {
            const found = findChild(sheet, name);
            return found !== null && found.visible;
        }

        function buttonLabelled(parentItem, label) {
            for (let i = 0; i < parentItem.children.length; ++i) {
                const child = parentItem.children[i];
                if (child.Accessible.role === Accessible.Button && child.Accessible.name === label)
                    return child;
                const found = buttonLabelled(child, label);
                if (found)
                    return found;
            }
            return null;
        }

        // A quick upward swipe on the sheet's handle, fast enough to close it when it may close.
        function flingUp() {
            const handle = findChild(route, "topSheet.handle");
            const start = handle.mapToItem(root, handle.width / 2, handle.height / 2);
            mousePress(root, start.x, start.y);
            for (let i = 1; i <= 3; ++i)
                mouseMove(root, start.x, start.y - 60 * i, 10);
            mouseRelease(root, start.x, start.y - 180);
        }

        function tapBarrier() {
            mouseClick(findChild(route, "topSheet.barrier"), root.width / 2, root.height - 20);
        }

        function test_manualCheckFailsThenRetries() {
            OpsScenario.failUpdateCheck("服务暂时不可用");
            OpsScenario.hold("checkUpdate");
            open({}, true);
            compare(findChild(route, "topSheet.barrier").Accessible.name, "关闭更新面板");
            compare(item("updateSheet.title").text, "检查更新");
            verify(shown("updateSheet.checking"));
            OpsScenario.release("checkUpdate");
            tryVerify(() => shown("updateSheet.checkFailed"));
            const failed = item("updateSheet.checkFailed");
            compare(failed.tone, StatusTone.Error);
            compare(failed.title, "检查更新失败");
            compare(failed.message, "服务暂时不可用");
            compare(failed.actionLabel, "重试");
            verify(!shown("updateSheet.checking"));

            OpsScenario.serveUpdateCheck({ policy: "optional", target: Data.release() });
            OpsScenario.hold("checkUpdate");
            mouseClick(buttonLabelled(failed, "重试"));
            verify(shown("updateSheet.checking"), "重试 shows the spinner again");
            OpsScenario.release("checkUpdate");
            tryVerify(() => shown("updateSheet.release"));
            verify(!shown("updateSheet.ignore"), "a manual check never offers to ignore");
        }

        function test_manualCheckOnTheNewestBuild() {
            OpsScenario.serveUpdateCheck({ policy: "none" });
            open(Data.offering("optional"), true);
            tryVerify(() => shown("updateSheet.upToDate"));
            compare(item("updateSheet.currentVersion").text, "当前版本 v1.0.2 (9)");
            verify(buttonLabelled(sheet, "关闭") !== null);
            verify(!shown("updateSheet.release"));
        }

        function test_prompt_data() {
            return [
                { tag: "optional", policy: "optional", ignore: true },
                { tag: "forced", policy: "force", ignore: false },
            ];
        }

        function test_prompt(data) {
            open(Data.offering(data.policy), false);
            compare(item("updateSheet.title").text, "发现新版本");
            verify(shown("updateSheet.release"));
            compare(item("updateSheet.releaseTitle").text, "v1.1.0", "the version stands in for an empty title");
            compare(item("updateSheet.versionPill").text, "v1.1.0 (12)");
            compare(item("updateSheet.changelog").text, "包含常规体验优化与问题修复。");
            const install = item("updateSheet.install");
            compare(install.label, "前往下载新版");
            compare(install.icon, "download");
            verify(install.pressable);
            compare(shown("updateSheet.ignore"), data.ignore);
            compare(item("updateSheet.ignore").label, "忽略此版本");
            compare(item("updateSheet.guide").label, "查看自签名教程");
            compare(item("updateSheet.copy").label, "复制链接");
            verify(!shown("updateSheet.installBox"), "idle: no install banner");
        }

        function test_sizeLine_data() {
            return [
                { tag: "1048576 bytes", size: 1048576, text: "安装包大小 1.00 MB" },
                { tag: "1536 bytes", size: 1536, text: "安装包大小 1.5 KB" },
                { tag: "500 bytes", size: 500, text: "安装包大小 0.5 KB" },
                { tag: "zero", size: 0, text: "" },
            ];
        }

        function test_sizeLine(data) {
            open(Data.offering("optional", { fileSize: data.size, title: "新版", changelog: "修复" }), false);
            compare(item("updateSheet.size").text, data.text);
            compare(item("updateSheet.size").visible, data.text !== "");
            compare(item("updateSheet.releaseTitle").text, "新版");
            compare(item("updateSheet.changelog").text, "修复");
        }

        function test_ignoreStoresTheBuildAndCloses() {
            open(Data.offering("optional"), false);
            mouseClick(item("updateSheet.ignore"));
            tryCompare(finishedSpy, "count", 1);
            compare(OpsScenario.calls("saveIgnoredBuild"), 1);
            tryCompare(nav, "depth", 1);
        }

        function test_installPhases_data() {
            return [
                { tag: "downloading", phase: "downloading", received: 1, total: 4, box: "bar",
                  indeterminate: false, label: "正在下载 25%…", busy: true },
                { tag: "downloading, size unknown", phase: "downloading", received: 0, total: 0, box: "bar",
                  indeterminate: true, label: "正在下载…", busy: true },
                { tag: "verifying", phase: "verifying", box: "bar", indeterminate: true,
                  label: "正在校验安装包…", busy: true },
                { tag: "installing", phase: "installing", box: "", label: "正在调起安装…", busy: true },
                { tag: "failed", phase: "failed", message: "校验失败", box: "banner", tone: StatusTone.Error,
                  title: "更新失败", bannerMessage: "校验失败", action: "", busy: false },
                { tag: "permission", phase: "permissionRequired", box: "banner", tone: StatusTone.Warning,
                  title: "需要安装权限", bannerMessage: "请允许栖禾Duvu 安装未知应用后重试。", action: "去设置",
                  busy: false },
            ];
        }

        function test_installPhases(data) {
            open(Data.offering("optional"), false);
            OpsScenario.installTo(data.phase, data.received || 0, data.total || 0, data.message || "");
            compare(shown("updateSheet.installBox"), data.box !== "");
            compare(shown("installBox.bar"), data.box === "bar");
            compare(shown("installBox.banner"), data.box === "banner");
            verify(!shown("installBox.card"), "the sheet shows the bare bar");
            if (data.box === "bar")
                compare(item("installBox.bar").indeterminate, data.indeterminate);
            if (data.box === "banner") {
                const banner = item("installBox.banner");
                compare(banner.tone, data.tone);
                compare(banner.title, data.title);
                compare(banner.message, data.bannerMessage);
                compare(banner.actionLabel, data.action);
            }
            const install = item("updateSheet.install");
            compare(install.loading, data.busy);
            if (data.busy)
                compare(install.shownLabel, data.label);
            compare(item("updateSheet.close").enabled, !data.busy);
            compare(item("updateSheet.ignore").pressable, !data.busy);
        }

        function test_permissionAction() {
            open(Data.offering("optional"), false);
            OpsScenario.installTo("permissionRequired");
            mouseClick(buttonLabelled(item("installBox.banner"), "去设置"));
            tryVerify(() => OpsScenario.permissionOpens() === 1);
        }

        function test_installStarts() {
            open(Data.offering("optional"), false);
            mouseClick(item("updateSheet.install"));
            compare(OpsScenario.installs(), ["ios-12"]);
        }

        // No gesture and no button closes the sheet while the install runs.
        function test_staysWhileTheInstallRuns() {
            open(Data.offering("optional"), false);
            OpsScenario.installTo("downloading", 1, 4);
            mouseClick(item("updateSheet.close"));
            tapBarrier();
            compare(nav.depth, 2, "barrier tap refused");
            flingUp();
            compare(nav.depth, 2, "upward swipe refused");
            tryCompare(route.animation, "value", 1);
            tryCompare(nav, "userGestureInProgress", false);
            verify(!nav.maybePop(), "back gesture refused");
            compare(finishedSpy.count, 0);

            OpsScenario.releaseInstall();
            verify(item("updateSheet.close").enabled);
            tapBarrier();
            compare(finishedSpy.count, 1, "closes once the install is over");
        }

        function test_waysToClose_data() {
            return [
                { tag: "close button", way: "button" },
                { tag: "barrier", way: "barrier" },
                { tag: "upward swipe", way: "swipe" },
            ];
        }

        function test_waysToClose(data) {
            open(Data.offering("optional"), false);
            if (data.way === "button")
                mouseClick(item("updateSheet.close"));
            else if (data.way === "barrier")
                tapBarrier();
            else
                flingUp();
            compare(finishedSpy.count, 1);
        }

        function test_guideAndCopy() {
            open(Data.offering("optional", { guideUrl: "" }), false);
            mouseClick(item("updateSheet.guide"));
            compare(OpsScenario.openedLinks(), ["https://guide.example.com/ios"], "an empty guide: the configured one");
            mouseClick(item("updateSheet.copy"));
            compare(OpsScenario.clipboardText(), "https://dl.example.com/app.ipa");
            const toast = item("opsToast");
            tryVerify(() => toast.shown);
            compare(toast.text, "已复制安装包链接");
            compare(nav.depth, 2);
            tryVerify(() => !toast.shown, 6000, "gone after its 4 seconds");
        }
    }
}
