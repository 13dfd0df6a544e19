pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The class-reminder sheet ("课前提醒"), the content of a top sheet that the mine tab drops with
// the barrier label "关闭课前提醒设置": the reminders switch on an accent panel
// ("reminders.enabled"), the live-activity switch ("reminders.island") and the explanation
// ("reminders.details") on a frosted card, and a lower section that comes and goes with what it
// has to say: the notice (its button keyed as the notice says) and the status line with the
// sync button ("reminders.refresh"). The sheet's height follows its content over 400 ms
// ("reminders.sheetHeight").
//
// Every value comes from its CourseReminderSheetModel over the campus controller; turning live
// activities on asks first in an alert dialog.
Item {
    id: sheet

    required property CampusController campus
    readonly property CourseReminderSheetModel model: reminders
    readonly property var theme: ThemeScope.theme

    objectName: "reminders.sheet"
    implicitWidth: 360
    implicitHeight: box.height

    CourseReminderSheetModel {
        id: reminders
        campus: sheet.campus
        onIslandConfirmationRequested: sheet.confirmIsland()
    }

    function confirmIsland() {
        const navigator = sheet.AppNavigator.navigator;
        if (!navigator)
            return;
        navigator.showDialog(alertDialog, reminders.islandDialog()).finished.connect(reminders,
            result => reminders.islandConfirmed(result));
    }

    function showDetails() {
        const navigator = sheet.AppNavigator.navigator;
        if (navigator)
            navigator.showTopSheet(detailsSheet, { model: reminders }, reminders.texts.detailsBarrier);
    }

    Component {
        id: alertDialog
        AppAlertDialog {}
    }

    Component {
        id: detailsSheet
        ReminderDetails {}
    }

    Item {
        id: box
        objectName: "reminders.sheetHeight"
        width: parent.width
        height: column.implicitHeight + 8 + 20
        clip: true

        // Follows the content once the sheet is open; it opens at its full height.
        Behavior on height {
            enabled: sheet.AppNavigator.route !== null
                     && sheet.AppNavigator.route.animation.status === RouteAnimation.Completed
            NumberAnimation {
                duration: AppMotion.reduced ? 0 : 400
                easing.type: Easing.InOutCubic
            }
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 8 + 20
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: column
                x: 20
                y: 8
                width: scroller.width - 40
                spacing: 0

                SheetHeader {
                    objectName: "reminders.header"
                    title: reminders.texts.title
                    Layout.fillWidth: true
                    Layout.leftMargin: -8
                    Layout.rightMargin: -8
                }

                AccentPanel {
                    Layout.topMargin: 8
                    Layout.fillWidth: true

                    RowLayout {
                        width: parent.width
                        spacing: 12

                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                text: reminders.texts.leadTitle
                                color: CampusParts.onAccent(sheet.theme, 0.78)
                                font.pixelSize: sheet.theme.bodySmall.size
                            }
                            RowLayout {
                                spacing: 0
                                Text {
                                    textFormat: Text.PlainText
                                    text: reminders.texts.leadFigure
                                    color: CampusParts.onAccent(sheet.theme, 1)
                                    font.pixelSize: 34 * ThemeScope.theme.textScale
                                    font.weight: 700
                                    Layout.alignment: Qt.AlignBaseline
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.alignment: Qt.AlignBaseline
                                    text: reminders.texts.leadUnit
                                    color: CampusParts.onAccent(sheet.theme, 0.78)
                                    font.pixelSize: sheet.theme.bodyMedium.size
                                }
                            }
                        }
                        AppSwitch {
                            objectName: "reminders.enabled"
                            text: reminders.texts.leadTitle
                            checked: reminders.remindersOn
                            enabled: reminders.remindersSwitchEnabled
                            onColor: sheet.theme.onPrimary
                            thumbOnColor: sheet.theme.primary
                            onToggleRequested: value => reminders.setReminders(value)
                        }
                    }
                }

                FrostedCard {
                    radius: 20
                    Layout.topMargin: 16
                    Layout.fillWidth: true

                    ColumnLayout {
                        width: parent.width
                        spacing: 0

                        RowLayout {
                            spacing: 12
                            Layout.fillWidth: true
                            Layout.margins: 16

                            AppIcon {
                                name: "sensors"
                                size: 22
                                color: sheet.theme.primary
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Text {
                                    textFormat: Text.PlainText
                                    text: reminders.texts.islandTitle
                                    color: sheet.theme.onSurface
                                    font.pixelSize: sheet.theme.bodyLarge.size
                                    font.weight: 500
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "reminders.island.subtitle"
                                    text: reminders.islandSubtitle
                                    color: sheet.theme.onSurfaceVariant
                                    font.pixelSize: sheet.theme.bodySmall.size
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }
                            AppSwitch {
                                objectName: "reminders.island"
                                text: reminders.texts.islandTitle
                                checked: reminders.islandOn
                                enabled: reminders.islandSwitchEnabled
                                onToggleRequested: value => reminders.setIsland(value)
                            }
                        }

                        Rectangle {
                            height: 1
                            color: sheet.theme.alpha(sheet.theme.outlineVariant, 0.5)
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                        }

                        MineLinkRow {
                            objectName: "reminders.details"
                            title: reminders.texts.detailsTitle
                            iconName: "info"
                            onActivated: sheet.showDetails()
                            Layout.fillWidth: true
                        }
                    }
                }

                ContentSwitcher {
                    objectName: "reminders.lower"
                    contentKey: reminders.lowerShown
                    sourceComponent: reminders.lowerShown ? lowerContent : emptyContent
                    duration: AppMotion.reduced ? 0 : 250
                    transition: MotionMath.Sequential
                    enterCurve: "easeOutCubic"
                    leaveCurve: "easeOutCubic"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                }
            }
        }
    }

    Component {
        id: emptyContent
        Item {}
    }

    Component {
        id: lowerContent
        ColumnLayout {
            spacing: 0

            RowLayout {
                id: noticeRow
                readonly property var notice: reminders.notice
                readonly property color tint: noticeRow.notice.error ? sheet.theme.error
                                                                     : sheet.theme.status.warning
                objectName: "reminders.notice"
                visible: noticeRow.notice.message !== undefined
                spacing: 8
                Layout.topMargin: 14
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: noticeRow.notice.message || ""

                AppIcon {
                    name: "info"
                    size: 18
                    color: noticeRow.tint
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "reminders.notice.message"
                    text: noticeRow.notice.message || ""
                    color: noticeRow.tint
                    font.pixelSize: sheet.theme.bodySmall.size
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                    Layout.fillWidth: true
                }
                OpsTextButton {
                    objectName: noticeRow.notice.actionKey ? noticeRow.notice.actionKey : "reminders.notice.action"
                    label: noticeRow.notice.actionLabel || ""
                    color: noticeRow.tint
                    enabled: noticeRow.notice.actionEnabled === true
                    onClicked: reminders.runNoticeAction()
                }
            }

            RowLayout {
                visible: reminders.statusShown
                spacing: 8
                Layout.topMargin: 10
                Layout.fillWidth: true

                Text {
                    textFormat: Text.PlainText
                    objectName: "reminders.status"
                    text: reminders.status
                    color: sheet.theme.onSurfaceVariant
                    font.pixelSize: sheet.theme.bodyMedium.size
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    Layout.fillWidth: true
                }
                Item {
                    implicitWidth: 48
                    implicitHeight: 48

                    OpsIconButton {
                        objectName: "reminders.refresh"
                        anchors.fill: parent
                        iconName: "refresh"
                        tooltip: reminders.texts.syncTooltip
                        enabled: !reminders.busy
                        opacity: reminders.busy ? 0 : 1
                        onClicked: reminders.syncNow()
                    }
                    Spinner {
                        objectName: "reminders.refresh.spinner"
                        anchors.centerIn: parent
                        visible: reminders.busy
                        size: 16
                        color: sheet.theme.primary
                        Accessible.role: Accessible.Indicator
                        Accessible.name: reminders.texts.syncingLabel
                    }
                }
            }
        }
    }
}
