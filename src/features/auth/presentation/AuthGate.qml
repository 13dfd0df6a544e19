pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth

// The first screen of the app's navigation: the restoring screen, the login page or the home
// shell, one at a time, for the sign-in controller's phase. Entering or leaving the home shell
// closes every page above the gate.
//
//   AuthGate {
//       model: gateModel                      // AuthGateModel
//       loginPage: Component { LoginPage { recovery: gate.model.recovery } }
//       homeShell: Component { HomeShell { ... } }
//   }
Rectangle {
    id: gate

    required property AuthGateModel model
    /// Builds the login page; it reads the banner from `model.recovery`.
    required property Component loginPage
    /// Builds the signed-in home shell.
    required property Component homeShell

    color: ThemeScope.theme.surface

    Connections {
        target: gate.model
        function onPopAllRequested() {
            const navigator = gate.AppNavigator.navigator;
            if (navigator)
                navigator.popToFirst();
        }
    }

    SoftBackdrop {
        anchors.fill: parent

        ContentSwitcher {
            id: switcher
            objectName: "gate.switcher"
            anchors.fill: parent
            contentKey: gate.model.screen
            duration: AppMotion.reduced ? 0 : 420
            transition: MotionMath.Handoff
            sourceComponent: gate.model.screen === AuthGateModel.Home ? gate.homeShell
                : gate.model.screen === AuthGateModel.Login ? gate.loginPage : restoring
        }
    }

    Component {
        id: restoring
        RestoringPage {
            objectName: "restoring"
            label: gate.model.restoringLabel
        }
    }
}
