pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets

// A 48-point icon button with a tooltip, which is also its accessible name. A change of icon
// cross-fades over 150 ms (at once under reduced motion).
//
//   ResetIconButton { objectName: "reset.close"; iconName: "close"; tooltip: "关闭"; onClicked: ... }
T.AbstractButton {
    id: button

    property string iconName
    property string tooltip
    property color color: ThemeScope.theme.onSurfaceVariant

    implicitWidth: 48
    implicitHeight: 48
    hoverEnabled: true
    // Reached by Tab, never taken by a tap (a tap leaves the text field its keyboard). Space
    // presses a focused button by itself; Enter too.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    ToolTip.text: tooltip
    ToolTip.visible: tooltip !== "" && (hovered || pressed)
    ToolTip.delay: 500

    background: Rectangle {
        radius: 24
        color: button.pressed ? ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.1)
                              : button.hovered ? ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.06)
                                               : "transparent"

        FocusRing {
            shown: button.visualFocus
            controlRadius: 24
        }
    }

    contentItem: ContentSwitcher {
        contentKey: button.iconName
        duration: AppMotion.reduced ? 0 : 150
        transition: MotionMath.FadeThrough
        sourceComponent: Item {
            AppIcon {
                anchors.centerIn: parent
                name: button.iconName
                color: button.enabled ? button.color : ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.38)
            }
        }
    }
}
