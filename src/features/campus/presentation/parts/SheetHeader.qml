pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The title row of a sheet: a 48-point slot on the left with a back button when a back action
// is given (empty otherwise, so the title stays centred), the centred title, and a close button
// that pops the current route if it can.
//
//   SheetHeader { objectName: "recharge.header"; title: "校园卡充值"; backAction: () => flow.back() }
//
// Keys: objectName + ".back", ".close".
RowLayout {
    id: header

    property string title
    property var backAction: null

    spacing: 0

    Item {
        objectName: header.objectName + ".slot"
        Layout.preferredWidth: 48
        Layout.preferredHeight: 48

        OpsIconButton {
            objectName: header.objectName + ".back"
            anchors.fill: parent
            visible: header.backAction !== null
            iconName: "arrowBack"
            iconSize: 18
            tooltip: CampusPageRules.backLabel
            color: ThemeScope.theme.onSurface
            onClicked: header.backAction()
        }
    }

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: header.title
        color: ThemeScope.theme.onSurface
        font.pixelSize: ThemeScope.theme.titleMedium.size
        font.weight: ThemeScope.theme.titleMedium.weight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    OpsIconButton {
        objectName: header.objectName + ".close"
        Layout.preferredWidth: 48
        Layout.preferredHeight: 48
        iconName: "close"
        tooltip: CampusPageRules.closeLabel
        color: ThemeScope.theme.onSurface
        onClicked: {
            const navigator = header.AppNavigator.navigator;
            if (navigator && navigator.canPop())
                navigator.maybePop();
        }
    }
}
