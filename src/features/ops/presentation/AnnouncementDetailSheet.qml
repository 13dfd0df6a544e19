pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops

// The detail of one announcement in a top sheet (the announcement center opens it with the
// barrier label "关闭公告详情"): the severity pill, the publication time when there is one and a
// close button; the title; the body as selectable text; and, when the announcement is
// actionable, a filled button that runs its action and leaves the sheet open. Scrolls when long.
//
//   navigator.showTopSheet(detailSheet, { model: centerModel }, centerModel.detailBarrierLabel)
//
// `model` is the AnnouncementCenterModel that opened the sheet, or any object with its detail
// (announcementMap(): look, time, hasTime, title, body, actionable, actionLabel) and
// closeTooltip ("关闭"); its runDetailAction() is called by the action button.
Item {
    id: sheet

    required property var model
    readonly property var announcement: sheet.model.detail

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 16 + 12

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 16 + 12
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 24
            y: 16
            width: scroller.width - 48
            spacing: 0

            RowLayout {
                spacing: 10
                Layout.fillWidth: true

                SeverityPill {
                    look: sheet.announcement.look
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "announcementDetail.time"
                    visible: sheet.announcement.hasTime
                    text: sheet.announcement.time
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodySmall.size
                    font.weight: ThemeScope.theme.bodySmall.weight
                    font.family: AppFonts.tabular
                }
                Item {
                    Layout.fillWidth: true
                }
                OpsIconButton {
                    objectName: "announcementDetail.close"
                    iconName: "close"
                    iconSize: 22
                    tooltip: sheet.model.closeTooltip
                    color: ThemeScope.theme.onSurfaceVariant
                    Layout.rightMargin: -12
                    onClicked: {
                        const navigator = sheet.AppNavigator.navigator;
                        if (navigator)
                            navigator.maybePop();
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "announcementDetail.title"
                text: sheet.announcement.title
                color: ThemeScope.theme.onSurface
                font.pixelSize: ThemeScope.theme.titleLarge.size
                font.weight: ThemeScope.theme.titleLarge.weight
                lineHeight: ThemeScope.theme.titleLarge.height
                lineHeightMode: Text.ProportionalHeight
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
                Layout.fillWidth: true
                Layout.topMargin: 8
            }

            TextEdit {
                objectName: "announcementDetail.body"
                visible: text !== ""
                text: sheet.announcement.body
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: ThemeScope.theme.onSurface
                selectionColor: ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.3)
                selectedTextColor: ThemeScope.theme.onSurface
                font.pixelSize: ThemeScope.theme.bodyLarge.size
                font.weight: ThemeScope.theme.bodyLarge.weight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                Layout.topMargin: 12
            }

            AppButton {
                objectName: "announcementDetail.action"
                visible: sheet.announcement.actionable
                label: sheet.announcement.actionLabel
                variant: AppButtonVariant.Filled
                Layout.topMargin: 20
                onClicked: sheet.model.runDetailAction()
            }
        }
    }
}
