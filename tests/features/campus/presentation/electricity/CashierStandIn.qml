import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.CampusTest

// The school's cashier page as a sheet pushes it (the real one loads the web engine): given
// the sheet's model as `flow`, it pops itself when the student leaves, paid or not.
Rectangle {
    id: cashier

    required property QtObject flow

    objectName: "cashierStandIn"
    color: ThemeScope.theme.surfaceContainerLow

    function leave(paid: bool) {
        if (paid)
            CampusScenario.payAtCashier();
        cashier.AppNavigator.navigator.maybePop();
    }

    Text {
        anchors.centerIn: parent
        text: "学校收银台"
        color: ThemeScope.theme.onSurface
        font.pixelSize: ThemeScope.theme.titleMedium.size
    }
}
