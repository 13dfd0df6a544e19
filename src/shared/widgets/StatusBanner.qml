pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets

// An inline banner for a failure, a warning or a note, with an optional action and close button.
//
//   StatusBanner {
//       objectName: "login.failure"
//       tone: StatusTone.Error              // Error, Warning or Info
//       title: "登录失败"                    // optional
//       message: failure.message
//       actionLabel: "重试"                  // optional: a text button under the message
//       actionEnabled: true                 // false: the button shows but is disabled
//       busy: controller.retrying           // the button spins and cannot be pressed
//       onAction: controller.retry()
//       dismissible: true                   // a close button ("关闭提示") ends the row
//       onDismiss: controller.clearFailure()
//   }
//
// Public: `message`, `title`, `tone`, `actionLabel`, `actionEnabled`, `busy`, `dismissible`;
// signals `action()` and `dismiss()`.
// Colours and icon by tone: error container pair with an error mark; the warning container pair
// of the status colours with a crossed-out wireless sign; surface container high with on
// surface variant and an information mark. The banner is one accessibility node for its texts
// and stands for a live region: Qt 6.4 has no live-region API, so it carries the alert-message
// role, announced when it appears or its text changes.
Rectangle {
    id: banner

    property string message
    property string title
    property int tone: StatusTone.Error
    property string actionLabel
    property bool actionEnabled: true
    property bool busy: false
    property bool dismissible: false
    readonly property var look: KitLooks.banner(ThemeScope.theme, tone)

    signal action()
    signal dismiss()

    implicitWidth: row.implicitWidth + row.anchors.leftMargin + row.anchors.rightMargin
    implicitHeight: row.implicitHeight + row.anchors.topMargin + row.anchors.bottomMargin
    radius: 12
    color: look.background
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title !== "" ? title + "\n" + message : message

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.topMargin: 12
        anchors.rightMargin: banner.dismissible ? 4 : 16
        anchors.bottomMargin: banner.actionLabel !== "" ? 4 : 12
        spacing: 0

        AppIcon {
            name: banner.look.icon
            size: 20
            color: banner.look.foreground
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
        }

        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.leftMargin: 12

            Text {
                textFormat: Text.PlainText
                visible: banner.title !== ""
                text: banner.title
                color: banner.look.foreground
                font.pixelSize: ThemeScope.theme.titleSmall.size
                font.weight: ThemeScope.theme.titleSmall.weight
                lineHeight: ThemeScope.theme.titleSmall.height
                lineHeightMode: Text.ProportionalHeight
                wrapMode: Text.Wrap
                Accessible.ignored: true
                Layout.fillWidth: true
            }

            Text {
                textFormat: Text.PlainText
                text: banner.message
                color: banner.look.foreground
                font.pixelSize: ThemeScope.theme.bodyMedium.size
                font.weight: ThemeScope.theme.bodyMedium.weight
                lineHeight: ThemeScope.theme.bodyMedium.height
                lineHeightMode: Text.ProportionalHeight
                wrapMode: Text.Wrap
                Accessible.ignored: true
                Layout.fillWidth: true
            }

            T.Button {
                id: actionButton

                visible: banner.actionLabel !== ""
                enabled: banner.actionEnabled && !banner.busy
                text: banner.actionLabel
                leftPadding: 12
                rightPadding: 12
                topPadding: 0
                bottomPadding: 0
                implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
                implicitHeight: Math.max(48, implicitContentHeight)
                Accessible.role: Accessible.Button
                Accessible.name: banner.actionLabel
                Layout.leftMargin: -12

                onClicked: banner.action()

                background: Rectangle {
                    radius: 8
                    color: actionButton.down ? ThemeScope.theme.alpha(banner.look.foreground, 0.1) : "transparent"
                }

                contentItem: RowLayout {
                    spacing: 8

                    Spinner {
                        visible: banner.busy
                        size: 16
                        strokeWidth: 2
                        color: banner.look.foreground
                    }

                    Text {
                        textFormat: Text.PlainText
                        text: banner.actionLabel
                        color: actionButton.enabled ? banner.look.foreground
                                                    : ThemeScope.theme.alpha(banner.look.foreground, 0.6)
                        font.pixelSize: 15 * ThemeScope.theme.textScale
                        font.weight: ThemeScope.theme.labelLarge.weight
                        lineHeight: ThemeScope.theme.labelLarge.height
                        lineHeightMode: Text.ProportionalHeight
                        Accessible.ignored: true
                    }
                }
            }
        }

        T.Button {
            id: closeButton

            visible: banner.dismissible
            implicitWidth: 48
            implicitHeight: 48
            Accessible.role: Accessible.Button
            Accessible.name: "关闭提示"
            ToolTip.text: "关闭提示"
            ToolTip.visible: hovered
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: -8

            onClicked: banner.dismiss()

            background: Rectangle {
                radius: 24
                color: closeButton.down ? ThemeScope.theme.alpha(banner.look.foreground, 0.1) : "transparent"
            }

            contentItem: Item {
                AppIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 20
                    color: banner.look.foreground
                }
            }
        }
    }
}
