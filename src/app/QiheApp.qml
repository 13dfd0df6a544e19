pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth
import Qihe.Campus
import Qihe.Ops
import Qihe.App

// The root screen in its window: the app's navigator with the sign-in gate as its first page;
// over it, while maintenance or a forced update blocks the app, the blocking page on a navigator
// of its own; and the root's prompts (the modal announcement, the optional-update sheet) on the
// app's navigator, one at a time.
//
//   engine.setInitialProperties({{"root", QVariant::fromValue(appRoot)}});
//   engine.load(QUrl("qrc:/qt/qml/Qihe/App/QiheApp.qml"));
Window {
    id: window

    required property AppRoot root
    /// The WeChat sign-in page with its embedded web view, by address: only the App library
    /// links it (it loads the web engine); empty elsewhere.
    property url wechatPage
    /// The school's cashier page for card top-ups, by address, likewise (empty elsewhere).
    property url cashierPage
    /// The system's light or dark preference (a platform SystemColorScheme with `dark`), which the
    /// theme mode "system" follows; light without one.
    property QtObject systemColors: null
    /// The system's text size (a platform SystemTextScale with `factor`), which every text follows
    /// up to twice its base size; 1 without one.
    property QtObject systemTextScale: null

    readonly property OpsController ops: root.ops
    /// What the overlay shows: "maintenance" (which wins), "forceUpdate", or "" while nothing blocks.
    readonly property string blockedBy: root.prompts.blockedBy
    readonly property bool blocked: blockedBy !== ""
    /// The announcement dialog on the navigator, while one is open.
    property QtObject shownDialog: null

    width: 390
    height: 844
    visible: true
    title: root.title
    color: frame.ThemeScope.theme.surface

    Component.onCompleted: {
        window.root.setWindow(window);
        window.showAnnouncement();
    }

    function showAnnouncement() {
        const dialog = window.root.prompts.dialog;
        if (!dialog || dialog === window.shownDialog)
            return;
        window.shownDialog = dialog;
        // The dialog's model goes once its route has gone (a later turn).
        OpsRoutes.showAnnouncementDialog(navigator, dialog).closed.connect(() => {
            window.shownDialog = null;
            Qt.callLater(() => window.root.prompts.dialogClosed());
        });
    }

    function showUpdateSheet(manual: bool) {
        OpsRoutes.showUpdateSheet(navigator, window.ops, manual).closed.connect(() => {
            window.root.prompts.updateSheetClosed(manual);
        });
    }

    Connections {
        target: window.root.prompts
        function onChanged() {
            window.showAnnouncement();
        }
        function onUpdateSheetRequested(manual: bool) {
            window.showUpdateSheet(manual);
        }
    }

    Item {
        id: frame
        objectName: "app"
        anchors.fill: parent
        ThemeScope.settings: window.root.theme
        ThemeScope.systemDark: window.systemColors ? window.systemColors.dark : false // qmllint disable
        ThemeScope.textScale: window.systemTextScale ? window.systemTextScale.factor : 1 // qmllint disable
        // A change of skin or mode blends the whole app into the new colours.
        ThemeScope.animationDuration: 400

        AppNavigator {
            id: navigator
            objectName: "app.navigator"
            anchors.fill: parent
            // While blocked it keeps its screens and their state, out of sight, input, focus and
            // accessibility.
            visible: !window.blocked
            enabled: !window.blocked
            Accessible.ignored: window.blocked
            initialPage: gateComponent
        }

        Rectangle {
            id: overlay
            objectName: "ops.overlay"
            anchors.fill: parent
            visible: window.blocked
            color: frame.ThemeScope.theme.surface

            // A navigator of its own per reason: a change of reason starts a fresh stack.
            Repeater {
                model: window.blockedBy === "" ? [] : [window.blockedBy]
                delegate: AppNavigator {
                    required property string modelData
                    objectName: "ops.nav." + modelData
                    anchors.fill: overlay
                    initialPage: modelData === "maintenance" ? maintenancePage : forceUpdatePage
                }
            }
        }
    }

    Component {
        id: gateComponent
        AuthGate {
            model: window.root.gate
            loginPage: loginPageComponent
            homeShell: homeShellComponent
        }
    }

    Component {
        id: loginPageComponent
        LoginPage {
            id: login
            model: window.root.createLoginPage()
            recovery: window.root.gate.recovery
            ops: window.root.ops // qmllint disable
            createPasswordReset: () => window.root.createPasswordReset()
            wechatPage: window.wechatPage
            // The model follows the sign-in and the service operations: it goes with the page.
            Component.onDestruction: login.model.destroy()
        }
    }

    // The home shell, and every screen and sheet it opens, is loaded by address when the student
    // is first signed in: a start at the login page never loads them.
    Component {
        id: homeShellComponent
        Loader {
            id: home

            property HomeShellModel model: null

            Component.onCompleted: {
                home.model = window.root.createHomeShell();
                home.model.cashierPage = window.cashierPage;
                home.setSource("qrc:/qt/qml/Qihe/Campus/HomeShell.qml", { objectName: "home", model: home.model });
            }
            // The model follows the lifecycle and the widget's routes: it goes with the shell.
            Component.onDestruction: home.model.destroy()
        }
    }

    Component {
        id: maintenancePage
        MaintenancePage {
            ops: window.ops
        }
    }

    Component {
        id: forceUpdatePage
        ForceUpdatePage {
            ops: window.ops
        }
    }
}
