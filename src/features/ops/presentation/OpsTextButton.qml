pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets

// A text button of the service-operations pages ("复制链接", "全部已读", "重新检查更新状态"):
// the label in the primary colour, with an optional leading icon; greyed while disabled.
//
//   OpsTextButton { label: "复制下载链接"; iconName: "copy"; onClicked: model.copyLink() }
T.Button {
    id: button

    property string label
    /// A kit icon name ("" for none).
    property string iconName
    property color color: ThemeScope.theme.primary
    readonly property color shownColor: enabled ? color : ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.38)

    text: label
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: Rectangle {
        radius: 20
        color: button.down ? ThemeScope.theme.alpha(button.color, 0.12) : "transparent"
    }

    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 6

            AppIcon {
                visible: button.iconName !== ""
                name: button.iconName
                size: 18
                color: button.shownColor
            }
            Text {
                textFormat: Text.PlainText
                text: button.label
                color: button.shownColor
                font.pixelSize: ThemeScope.theme.labelLarge.size
                font.weight: ThemeScope.theme.labelLarge.weight
                elide: Text.ElideRight
                Accessible.ignored: true
                Layout.fillWidth: true
            }
        }
    }
}
