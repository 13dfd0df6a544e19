pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The top bar of a pushed campus page: transparent, 56 high, a back button (tooltip "返回", a
// back arrow of 20) that pops the current route if it can, and the title centred. Whatever goes
// inside is drawn behind the bar's content (FeaturePage's frosting).
Item {
    id: bar

    default property alias background: backgroundHolder.data
    property string title
    property string objectKey: "page"

    implicitHeight: CampusPageRules.barHeight

    Item {
        id: backgroundHolder
        anchors.fill: parent
    }

    OpsIconButton {
        objectName: bar.objectKey + ".back"
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrowBack"
        iconSize: 20
        tooltip: CampusPageRules.backLabel
        color: ThemeScope.theme.onSurface
        onClicked: {
            const navigator = bar.AppNavigator.navigator;
            if (navigator && navigator.canPop())
                navigator.maybePop();
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: bar.objectKey + ".title"
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * 56)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: bar.title
        color: ThemeScope.theme.onSurface
        font.pixelSize: ThemeScope.theme.titleLarge.size
        font.weight: ThemeScope.theme.titleLarge.weight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
