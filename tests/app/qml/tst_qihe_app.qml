import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.App
import Qihe.AppTest

TestCase {
    id: testCase
    name: "QiheApp"
    when: windowShown

    Component {
        id: appComponent
        QiheApp {}
    }

    function launch(options) {
        const app = createTemporaryObject(appComponent, testCase, { root: AppScenario.start(options) });
        verify(app, "the root screen loads");
        return app;
    }

    function find(app, key) {
        return findChild(app.contentItem, key);
    }

    function init() {
        // The screen of the test before goes first (its deletion is deferred), then its root.
        wait(0);
    }

    function cleanupTestCase() {
        wait(0);
        AppScenario.stop();
    }

    // The mode "system" follows the system's preference as it changes; a mode of its own wins.
    function test_systemModeFollowsTheSystem() {
        AppScenario.setSystemDark(false);
        const app = createTemporaryObject(appComponent, testCase,
                                          { root: AppScenario.start({}), systemColors: AppScenario.systemColors });
        verify(app, "the root screen loads");
        const frame = find(app, "app");
        compare(app.root.theme.mode, 0, "the mode is system");
        verify(!frame.ThemeScope.dark);
        AppScenario.setSystemDark(true);
        tryVerify(() => frame.ThemeScope.dark, 5000, "dark with the system");
        app.root.theme.setModeIndex(1);
        tryVerify(() => !frame.ThemeScope.dark, 5000, "the mode light wins");
        app.root.theme.setModeIndex(0);
        tryVerify(() => frame.ThemeScope.dark, 5000, "back to the system's");
        AppScenario.setSystemDark(false);
        tryVerify(() => !frame.ThemeScope.dark, 5000, "light with the system");
    }

    function test_gate_data() {
        return [
            { tag: "stored session", storedSession: true, shown: "home", calls: ["read", "current", "save"] },
            { tag: "no session", storedSession: false, shown: "login", calls: ["read"] },
        ];
    }

    // The restoring screen first, while the stored session is read and confirmed; then the home
    // shell or the login page.
    function test_gate(data) {
        const app = launch({ storedSession: data.storedSession, holdSignIn: true });
        compare(app.title, "栖禾Duvu");
        compare(app.width, 390);
        compare(app.height, 844);
        const restoring = find(app, "restoring");
        verify(restoring, "the restoring screen shows during the restore");
        verify(!find(app, "home") && !find(app, "login"));
        compare(find(app, "app.navigator").depth, 1);

        AppScenario.releaseSignIn();
        tryVerify(() => find(app, data.shown) !== null, 5000, data.shown + " is shown after the restore");
        tryVerify(() => find(app, "restoring") === null, 5000, "the restoring screen goes");
        compare(AppScenario.signInCalls(), data.calls);
        if (data.shown === "home")
            verify(find(app, "home.nav"), "the home shell has its navigation bar");
    }

    function test_overlay_data() {
        return [
            { tag: "open", maintenance: false, forceUpdate: false, navigator: "", page: "" },
            { tag: "maintenance", maintenance: true, forceUpdate: false,
              navigator: "ops.nav.maintenance", page: "ops.maintenance" },
            { tag: "forced update", maintenance: false, forceUpdate: true,
              navigator: "ops.nav.forceUpdate", page: "ops.forceUpdate" },
            { tag: "maintenance wins", maintenance: true, forceUpdate: true,
              navigator: "ops.nav.maintenance", page: "ops.maintenance" },
        ];
    }

    // While blocked, the app's navigator stays mounted with the signed-in home under the overlay,
    // out of sight, input and accessibility; the overlay holds the page for the reason.
    function test_overlay(data) {
        const app = launch({ storedSession: true, maintenance: data.maintenance, forceUpdate: data.forceUpdate });
        tryVerify(() => app.ops.loaded, 5000, "the first refresh ends");
        tryVerify(() => find(app, "home") !== null, 5000, "the gate builds the home shell below");
        const blocked = data.navigator !== "";
        const navigator = find(app, "app.navigator");
        compare(navigator.visible, !blocked);
        compare(navigator.enabled, !blocked);
        compare(navigator.Accessible.ignored, blocked);
        compare(find(app, "ops.overlay").visible, blocked);
        for (const key of ["ops.nav.maintenance", "ops.nav.forceUpdate"]) {
            const overlayNavigator = find(app, key);
            if (key !== data.navigator) {
                verify(!overlayNavigator, key + " is not there");
                continue;
            }
            verify(overlayNavigator, key + " holds the blocking page");
            compare(overlayNavigator.depth, 1);
            const page = overlayNavigator.currentRoute.content;
            compare(page.objectName, data.page);
            verify(page.visible);
        }
    }

    // A change of reason starts a fresh blocking stack; when nothing blocks any more the home
    // shell shows again as it was.
    function test_overlayFollowsTheReason() {
        const app = launch({ storedSession: true, maintenance: true, forceUpdate: true });
        tryVerify(() => find(app, "ops.nav.maintenance") !== null, 5000);
        tryVerify(() => find(app, "home") !== null, 5000);
        const home = find(app, "home");

        AppScenario.serveOps({ forceUpdate: true });
        tryVerify(() => find(app, "ops.nav.forceUpdate") !== null, 5000, "the forced-update page replaces maintenance");
        tryVerify(() => find(app, "ops.nav.maintenance") === null, 5000);
        compare(find(app, "ops.nav.forceUpdate").currentRoute.content.objectName, "ops.forceUpdate");

        AppScenario.serveOps({});
        tryVerify(() => find(app, "ops.nav.forceUpdate") === null, 5000, "the overlay goes");
        verify(!find(app, "ops.overlay").visible);
        const navigator = find(app, "app.navigator");
        verify(navigator.visible && navigator.enabled);
        compare(find(app, "home"), home, "the same home shell shows again");
        verify(home.visible);
    }

    // A forced update that the student's own check finds blocks the app like one the bootstrap
    // brings: the forced-update page over everything, the sheet of the check out of reach.
    function test_manualCheckFindsAForcedUpdate() {
        const app = launch({ storedSession: true, checkFindsForcedUpdate: true });
        tryVerify(() => find(app, "home") !== null, 5000, "the home shell shows");
        verify(find(app, "ops.nav.forceUpdate") === null);
        const navigator = find(app, "app.navigator");
        // What "检查更新" on the mine tab does: the update sheet as a manual check.
        find(app, "home").model.handleOpsRoute("updates");
        tryCompare(navigator, "depth", 2);
        tryVerify(() => app.root.ops.isBlockedByForceUpdate, 5000, "the check's decision is current");
        tryVerify(() => find(app, "ops.nav.forceUpdate") !== null, 5000, "the forced-update page shows");
        compare(find(app, "ops.nav.forceUpdate").currentRoute.content.objectName, "ops.forceUpdate");
        verify(find(app, "ops.overlay").visible);
        verify(!navigator.visible && !navigator.enabled);
    }

    // The root's prompts on the app's navigator: the modal announcement as a dialog, and once it is
    // confirmed the optional-update prompt as a top sheet.
    function test_prompts() {
        const app = launch({ storedSession: true, announcements: ["welcome"], optionalUpdate: true });
        const navigator = find(app, "app.navigator");
        tryVerify(() => app.root.prompts.dialog !== null, 5000, "the announcement is due after a frame");
        tryCompare(navigator, "depth", 2);
        compare(navigator.currentRoute.content.model, app.root.prompts.dialog);

        const dialogRoute = navigator.currentRoute;
        app.root.prompts.dialog.confirm();
        tryVerify(() => navigator.currentRoute !== dialogRoute && navigator.depth === 2, 5000,
                  "the update prompt follows the closed dialog");
        compare(navigator.currentRoute.content.model.manual, false);
        compare(navigator.currentRoute.barrierLabel, "关闭更新面板");
        verify(app.root.prompts.showing);
        // Nothing else is prompted while the sheet is open.
        compare(app.root.prompts.dialog, null);
    }
}
