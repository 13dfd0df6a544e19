import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.OpsTest
import "opsdata.js" as Data

// The forced-update page as the root shows it: its texts with and without a release, the
// install in each of its phases, the guide, copy and recheck buttons, and that no pop leaves it.
Item {
    id: root
    width: 390
    height: 844

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: forceUpdatePage
        ForceUpdatePage {}
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: forceUpdatePage
        }
    }

    TestCase {
        name: "ForceUpdatePage"
        when: windowShown

        property AppNavigator nav
        property Item page

        function init() {
            failOnWarning(/.?/);
            OpsScenario.reset();
            OpsScenario.clearClipboard();
        }

        function open(bootstrap) {
            OpsScenario.start(bootstrap);
            nav = createTemporaryObject(navigatorComponent, root,
                                        { initialProperties: { ops: OpsScenario.controller() } });
            page = nav.currentRoute.content;
            verify(page);
            compare(page.objectName, "ops.forceUpdate");
        }

        function item(name) {
            return findChild(page, name);
        }

        // The button inside `item` that reads `label` (the kit's banners name none of theirs).
        function buttonLabelled(item, label) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.Accessible.role === Accessible.Button && child.Accessible.name === label)
                    return child;
                const found = buttonLabelled(child, label);
                if (found)
                    return found;
            }
            return null;
        }

        function text(name) {
            return findChild(page, name).text;
        }

        function test_texts_data() {
            return [
                { tag: "a release with its texts",
                  bootstrap: Data.offering("force", { title: "栖禾 1.1", changelog: "修复登录问题", fileSize: 1048576 }),
                  title: "栖禾 1.1", version: "当前 v1.0.2 (9) · 最新 v1.1.0 (12)", size: "1.00 MB",
                  changelog: "修复登录问题", withRelease: true },
                { tag: "a release without texts",
                  bootstrap: Data.offering("force", { fileSize: 900 }),
                  title: "需要更新后继续使用", version: "当前 v1.0.2 (9) · 最新 v1.1.0 (12)", size: "900 B",
                  changelog: "本次更新包含重要的接口兼容性或安全修复，升级后即可继续正常使用。", withRelease: true },
                { tag: "no release",
                  bootstrap: {},
                  title: "需要更新后继续使用", version: "当前版本 v1.0.2 (9) 已不再兼容", size: "",
                  changelog: "本次更新包含重要的接口兼容性或安全修复，升级后即可继续正常使用。", withRelease: false },
            ];
        }

        function test_texts(data) {
            open(data.bootstrap);
            compare(text("forceUpdate.title"), data.title);
            compare(item("forceUpdate.title").Accessible.role, Accessible.Heading);
            compare(text("forceUpdate.version"), data.version);
            compare(text("forceUpdate.size"), data.size);
            compare(item("forceUpdate.size").visible, data.size !== "");
            compare(text("forceUpdate.changelog"), data.changelog);
            verify(!item("forceUpdate.installBox").visible, "idle: no progress box");

            const primary = item("forceUpdate.primary");
            compare(primary.label, "前往下载新版");
            compare(primary.icon, "download");
            compare(primary.pressable, data.withRelease, "enabled only with a release");
            compare(item("forceUpdate.guide").visible, data.withRelease);
            compare(item("forceUpdate.guide").label, "查看自签名安装教程");
            compare(item("forceUpdate.copy").visible, data.withRelease);
            compare(item("forceUpdate.copy").label, "复制下载链接");
            compare(item("forceUpdate.recheck").label, "重新检查更新状态");
            verify(item("forceUpdate.recheck").enabled);
        }

        function test_installPhases_data() {
            return [
                { tag: "downloading", phase: "downloading", received: 420, total: 1000,
                  line: "正在下载安装包 42%", cancel: true, bytes: "420 B / 1000 B", indeterminate: false,
                  loading: "正在下载更新…" },
                { tag: "downloading, size unknown", phase: "downloading", received: 0, total: 0,
                  line: "正在下载安装包 ", cancel: true, bytes: "", indeterminate: true,
                  loading: "正在下载更新…" },
                { tag: "verifying", phase: "verifying", received: 2097152, total: 2097152,
                  line: "正在校验 SHA-256 完整性…", cancel: false, bytes: "2.00 MB / 2.00 MB",
                  indeterminate: true, loading: "正在校验安装包…" },
            ];
        }

        function test_installPhases(data) {
            open(Data.offering("force"));
            OpsScenario.installTo(data.phase, data.received, data.total);
            verify(item("forceUpdate.installBox").visible);
            compare(text("installBox.progressText"), data.line);
            compare(item("installBox.cancel").visible, data.cancel);
            compare(text("installBox.bytes"), data.bytes);
            compare(item("installBox.bytes").visible, data.bytes !== "");
            compare(item("installBox.cardBar").indeterminate, data.indeterminate);
            if (!data.indeterminate)
                compare(item("installBox.cardBar").progress, 0.42);
            const primary = item("forceUpdate.primary");
            verify(primary.loading);
            compare(primary.shownLabel, data.loading);
            verify(!primary.pressable);
        }

        function test_installingShowsOnlyTheButtonsState() {
            open(Data.offering("force"));
            OpsScenario.installTo("installing");
            verify(!item("forceUpdate.installBox").visible);
            compare(item("forceUpdate.primary").shownLabel, "正在调起安装器…");
        }

        function test_primaryInstallsAndCancelStops() {
            open(Data.offering("force"));
            mouseClick(item("forceUpdate.primary"));
            compare(OpsScenario.installs(), ["ios-12"]);
            OpsScenario.installTo("downloading", 1, 4);
            mouseClick(item("installBox.cancel"));
            verify(!item("forceUpdate.installBox").visible);
            verify(item("forceUpdate.primary").pressable);
        }

        function test_failedInstallMayBeTriedAgain() {
            open(Data.offering("force"));
            OpsScenario.installTo("failed", 0, 0, "更新包与当前平台不匹配");
            const banner = item("installBox.banner");
            verify(banner.visible);
            compare(banner.tone, StatusTone.Error);
            compare(banner.title, "更新未能完成");
            compare(banner.message, "更新包与当前平台不匹配");
            compare(banner.actionLabel, "");
            verify(item("forceUpdate.primary").pressable);
        }

        function test_permissionRequired() {
            open(Data.offering("force"));
            OpsScenario.installTo("permissionRequired");
            const banner = item("installBox.banner");
            compare(banner.tone, StatusTone.Warning);
            compare(banner.title, "需要允许安装未知应用");
            compare(banner.message, "请在系统设置中授权栖禾Duvu 安装应用，返回后再次点击即可安装。");
            compare(banner.actionLabel, "前往系统设置");
            mouseClick(buttonLabelled(banner, "前往系统设置"));
            tryVerify(() => OpsScenario.permissionOpens() === 1);
        }

        function test_guideAndCopy_data() {
            return [
                { tag: "the release's own guide", guide: "https://guide.example.com/v12",
                  opened: "https://guide.example.com/v12" },
                { tag: "the configured guide", guide: undefined, opened: "https://guide.example.com/ios" },
            ];
        }

        function test_guideAndCopy(data) {
            open(Data.offering("force", data.guide ? { guideUrl: data.guide } : {}));
            mouseClick(item("forceUpdate.guide"));
            compare(OpsScenario.openedLinks(), [data.opened]);
            mouseClick(item("forceUpdate.copy"));
            compare(OpsScenario.clipboardText(), "https://dl.example.com/app.ipa");
            const toast = item("opsToast");
            tryVerify(() => toast.shown);
            compare(toast.text, "已复制安装包链接");
        }

        function test_recheckWhileTheBackendIsUnreachable() {
            open(Data.offering("force", { title: "栖禾 1.1" }));
            OpsScenario.failBootstraps();
            OpsScenario.hold("bootstrap");
            const recheck = item("forceUpdate.recheck");
            mouseClick(recheck);
            tryCompare(recheck, "label", "正在复检…");
            verify(!recheck.enabled);
            OpsScenario.release("bootstrap");
            tryCompare(recheck, "label", "重新检查更新状态");
            verify(recheck.enabled);
            compare(text("forceUpdate.title"), "栖禾 1.1", "the stored release stays");
        }

        function test_noPopLeavesThePage() {
            open(Data.offering("force"));
            compare(page.AppNavigator.popAllowed, false);
            // Even pushed over another page, a pop that may be refused is refused.
            nav.push(forceUpdatePage, { ops: OpsScenario.controller() });
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            verify(!nav.maybePop());
            compare(nav.depth, 2);
        }
    }
}
