pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets

// A round icon button with a tooltip, which is also its spoken name (the close buttons:
// "关闭", "关闭公告").
//
//   OpsIconButton { iconName: "close"; iconSize: 22; tooltip: "关闭"; onClicked: ... }
T.Button {
    id: button

    property string iconName: "close"
    property real iconSize: 20
    property string tooltip
    property color color: ThemeScope.theme.onSurfaceVariant

    implicitWidth: 48
    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    ToolTip.text: tooltip
    ToolTip.visible: hovered && tooltip !== ""

    background: Rectangle {
        radius: width / 2
        color: button.down ? ThemeScope.theme.alpha(button.color, 0.12) : "transparent"
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.color
            opacity: button.enabled ? 1 : 0.38
        }
    }
}
