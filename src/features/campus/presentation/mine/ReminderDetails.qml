pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The explanation of class reminders ("提醒说明"), the content of a top sheet over the reminder
// sheet: three short sections and, when known, until when reminders are arranged and when the
// arrangement was last updated (campus time). Follows the course-activity controller.
Item {
    id: details

    required property CourseReminderSheetModel model
    readonly property var theme: ThemeScope.theme

    objectName: "reminders.explanation"
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 8 + 24

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 8 + 24
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 20
            y: 8
            width: scroller.width - 40
            spacing: 0

            SheetHeader {
                objectName: "reminders.explanation.header"
                title: details.model.texts.detailsTitle
                Layout.fillWidth: true
                Layout.leftMargin: -8
                Layout.rightMargin: -8
            }

            Repeater {
                model: details.model.explanation()
                delegate: ColumnLayout {
                    required property var modelData
                    spacing: 4
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.title
                        color: details.theme.onSurface
                        font.pixelSize: details.theme.titleSmall.size
                        font.weight: details.theme.titleSmall.weight
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.text
                        color: details.theme.onSurfaceVariant
                        font.pixelSize: details.theme.bodyMedium.size
                        lineHeight: 1.5
                        lineHeightMode: Text.ProportionalHeight
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            Rectangle {
                visible: until.visible || synced.visible
                height: 1
                color: details.theme.alpha(details.theme.outlineVariant, 0.5)
                Layout.topMargin: 16
                Layout.fillWidth: true
            }
            Text {
                id: until
                textFormat: Text.PlainText
                objectName: "reminders.scheduledUntil"
                visible: text !== ""
                text: details.model.scheduledUntilLine
                color: details.theme.onSurfaceVariant
                font.pixelSize: details.theme.bodySmall.size
                Layout.topMargin: 12
            }
            Text {
                id: synced
                textFormat: Text.PlainText
                objectName: "reminders.lastSynced"
                visible: text !== ""
                text: details.model.lastSyncedLine
                color: details.theme.onSurfaceVariant
                font.pixelSize: details.theme.bodySmall.size
                Layout.topMargin: 4
            }
        }
    }
}
