pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The page of a feature that is still being built: a top bar titled with its name and the panel
// "页面开发中" with "「name」即将上线，敬请期待。".
//
//   navigator.push(comingSoon, { name: "毕业情况" })
Item {
    id: page

    required property string name

    objectName: "comingSoon"

    Rectangle {
        anchors.fill: parent
        color: ThemeScope.theme.surface
    }

    SoftBackdrop {
        anchors.fill: parent
    }

    CampusTopBar {
        id: bar
        objectKey: "comingSoon"
        width: page.width
        height: CampusPageRules.barHeight
        title: page.name
    }

    StatePanel {
        objectName: "comingSoon.panel"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        title: CampusPageRules.comingSoonTitle
        message: CampusPageRules.comingSoonMessage(page.name)
        icon: "construction"
        tone: PanelTone.Neutral
    }
}
