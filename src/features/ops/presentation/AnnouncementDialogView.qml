pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops

// The layout of the modal announcement dialog (AnnouncementDialog binds it to its model).
// `model` is an AnnouncementDialogModel, or any object with the same properties (title, body,
// hasBody, look, actionable, actionLabel, confirmLabel, confirmEnabled, confirmKey).
//
// Corners of 24: the title row (the severity icon, 20 points, centred in a 34 × 34 square of
// radius 10 in the severity's background, 12 points, the title); the body at a line height of
// 1.6, scrolling when long (nothing when empty); then, full width, the outlined action button when
// the announcement is actionable, 8 points, and the filled confirm button.
Rectangle {
    id: dialog

    required property var model
    /// The room the dialog may take (the navigator's size).
    property real availableWidth: 400
    property real availableHeight: 800

    signal confirm()
    signal action()

    implicitWidth: Math.max(280, Math.min(560, dialog.availableWidth - 2 * 40))
    implicitHeight: Math.min(column.implicitHeight + 48, dialog.availableHeight - 2 * 24)
    radius: 24
    color: ThemeScope.theme.surfaceContainerHigh

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 0

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            Rectangle {
                objectName: "announcementDialog.severity"
                implicitWidth: 34
                implicitHeight: 34
                radius: 10
                color: OpsLook.severityBackground(ThemeScope.theme, dialog.model.look)
                Accessible.ignored: true
                Layout.alignment: Qt.AlignTop

                AppIcon {
                    anchors.centerIn: parent
                    name: dialog.model.look ? dialog.model.look.icon : ""
                    size: 20
                    color: OpsLook.severityForeground(ThemeScope.theme, dialog.model.look)
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "announcementDialog.title"
                text: dialog.model.title
                color: ThemeScope.theme.onSurface
                font.pixelSize: ThemeScope.theme.titleLarge.size
                font.weight: ThemeScope.theme.titleLarge.weight
                lineHeight: ThemeScope.theme.titleLarge.height
                lineHeightMode: Text.ProportionalHeight
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
                Layout.fillWidth: true
                Layout.minimumHeight: 34
                verticalAlignment: Text.AlignVCenter
            }
        }

        Flickable {
            id: bodyScroller
            objectName: "announcementDialog.body"
            visible: dialog.model.hasBody
            contentWidth: width
            contentHeight: body.implicitHeight
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            implicitHeight: body.implicitHeight
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16

            Text {
                id: body
                textFormat: Text.PlainText
                width: bodyScroller.width
                text: dialog.model.body
                color: ThemeScope.theme.onSurfaceVariant
                font.pixelSize: ThemeScope.theme.bodyMedium.size
                font.weight: ThemeScope.theme.bodyMedium.weight
                lineHeight: 1.6
                lineHeightMode: Text.ProportionalHeight
                wrapMode: Text.Wrap
            }
        }

        AppButton {
            objectName: "announcementDialog.action"
            visible: dialog.model.actionable
            label: dialog.model.actionLabel
            variant: AppButtonVariant.Outlined
            Layout.topMargin: 24
            onClicked: dialog.action()
        }

        AppButton {
            objectName: dialog.model.confirmKey
            label: dialog.model.confirmLabel
            enabled: dialog.model.confirmEnabled
            variant: AppButtonVariant.Filled
            Layout.topMargin: dialog.model.actionable ? 8 : 24
            onClicked: dialog.confirm()
        }
    }
}
