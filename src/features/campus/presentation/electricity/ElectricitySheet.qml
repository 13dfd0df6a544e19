pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The dormitory electricity sheet, the content of a top sheet: the reading ("宿舍电费"), the
// room entry ("设置宿舍" / "更换宿舍") and the electricity payment replace each other in place
// (380 ms, sliding forward or back) while the sheet's height follows the new view (400 ms).
// The model decides everything; the 4-second messages show above the sheet.
//
//   ElectricitySheet {
//       campus: campusController; auth: authController; ops: opsController
//       lifecycle: appLifecycle              // for the payment's password and refreshes
//       cashierPage: Component { ... }       // optional: the school's cashier for an open order
//   }
//
// Keys: "electricity.sheet", "electricity.header", "electricity.skeleton",
// "electricity.failure", "electricity.panel", "refreshing", "electricity.value",
// "electricity.low", "electricity.recharge", "electricity.room", "electricity.stale",
// "electricity.notice", "electricity.roomHeader", and the room entry's "room.*".
Item {
    id: sheet

    required property CampusController campus
    required property AuthController auth
    property OpsController ops: null
    required property AppLifecycle lifecycle
    property Component cashierPage: null
    readonly property ElectricitySheetModel model: sheetModel
    readonly property var theme: ThemeScope.theme
    readonly property real viewHeight: switcher.currentItem ? switcher.currentItem.implicitHeight : 0
    property real shownHeight: viewHeight

    objectName: "electricity.sheet"
    implicitWidth: 360
    implicitHeight: shownHeight

    Behavior on shownHeight {
        NumberAnimation {
            duration: AppMotion.reduced ? 0 : 400
            easing.type: Easing.Bezier
            easing.bezierCurve: AppMotion.emphasized
        }
    }

    ElectricitySheetModel {
        id: sheetModel
        campus: sheet.campus
        auth: sheet.auth
        ops: sheet.ops
        onMessageRequested: (text, durationMs) => toast.show(text, durationMs)
    }

    Component.onCompleted: {
        const navigator = sheet.AppNavigator.navigator;
        if (navigator)
            navigator.afterFrame(() => sheetModel.start());
        else
            Qt.callLater(() => sheetModel.start());
    }

    // Laid out at the sheet's height and clipped to it: a view taller than the sheet (the
    // payment form with its keypad on a phone) scrolls inside it.
    ContentSwitcher {
        id: switcher
        width: sheet.width
        height: sheet.height
        clip: true
        contentKey: sheetModel.view
        sourceComponent: sheetModel.view === ElectricitySheetModel.Recharge ? rechargeView
                       : sheetModel.view === ElectricitySheetModel.Room ? roomView
                       : readingView
        duration: AppMotion.reduced ? 0 : 380
        transition: MotionMath.Sequential
        direction: sheetModel.direction
    }

    OpsToast {
        id: toast
        objectName: "electricity.toast"
    }

    // The reading and the room entry scroll inside the sheet.
    component Scrolling: Flickable {
        id: scroller

        default property alias content: body.data
        property alias spacing: body.spacing

        implicitHeight: body.implicitHeight + 8 + 24
        contentWidth: width
        contentHeight: implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: body
            x: 20
            y: 8
            width: scroller.width - 40
            spacing: 0
        }
    }

    // A button of the reading panel: icon and label, at least 48 high, 0.97 while pressed;
    // emphasised (filled in the on-accent colour) or translucent.
    component PanelButton: PressScale {
        id: button

        property string label
        property string icon
        property bool emphasised: false

        signal clicked()

        pressedScale: 0.97
        implicitHeight: Math.max(48, face.implicitHeight + 24)
        implicitWidth: face.implicitWidth + 40
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: button.clicked()

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: button.emphasised ? CampusParts.onAccent(sheet.theme, 1)
                                     : CampusParts.onAccent(sheet.theme, 0.16)
            border.width: button.emphasised ? 0 : 1
            border.color: CampusParts.onAccent(sheet.theme, 0.24)
        }
        Row {
            id: face
            anchors.centerIn: parent
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.icon
                size: 18
                color: button.emphasised ? sheet.theme.primary : CampusParts.onAccent(sheet.theme, 1)
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: button.emphasised ? sheet.theme.primary : CampusParts.onAccent(sheet.theme, 1)
                font.pixelSize: sheet.theme.labelLarge.size
                font.weight: 600
                Accessible.ignored: true
            }
        }
        TapHandler {
            onTapped: button.clicked()
        }
    }

    Component {
        id: readingView

        Scrolling {
            SheetHeader {
                objectName: "electricity.header"
                title: sheetModel.title
                Layout.fillWidth: true
                Layout.leftMargin: -8
                Layout.rightMargin: -8
            }

            Skeleton {
                objectName: "electricity.skeleton"
                visible: sheetModel.reading === ElectricitySheetModel.Skeleton
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.preferredHeight: 196
                radius: 24
                Accessible.role: Accessible.StaticText
                Accessible.name: sheetModel.loadingLabel
            }

            InlineFailure {
                objectName: "electricity.failure"
                visible: sheetModel.reading === ElectricitySheetModel.Failure
                message: sheetModel.failureMessage
                Layout.fillWidth: true
                Layout.topMargin: 8
                onRetry: sheetModel.retry()
            }
            AppButton {
                objectName: "electricity.room"
                visible: sheetModel.reading === ElectricitySheetModel.Failure
                variant: AppButtonVariant.Outlined
                icon: "swap"
                label: sheetModel.changeRoomLabel
                Layout.topMargin: 12
                onClicked: sheetModel.changeRoom()
            }

            AccentPanel {
                objectName: "electricity.panel"
                visible: sheetModel.reading === ElectricitySheetModel.Data
                Layout.fillWidth: true
                Layout.topMargin: 8

                ColumnLayout {
                    id: panelBody
                    width: Math.max(0, sheet.width - 40 - 40)
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: sheetModel.panelTitle
                            elide: Text.ElideRight
                            color: CampusParts.onAccent(sheet.theme, 0.86)
                            font.pixelSize: sheet.theme.titleSmall.size
                            font.weight: 600
                        }
                        Item {
                            Layout.preferredWidth: 14
                            Layout.preferredHeight: 14
                            Spinner {
                                objectName: "refreshing"
                                anchors.fill: parent
                                size: 14
                                strokeWidth: 1.8
                                color: CampusParts.onAccent(sheet.theme, 0.86)
                                visible: opacity > 0
                                opacity: sheetModel.refreshing ? 1 : 0
                                Accessible.role: Accessible.Indicator
                                Accessible.name: sheetModel.refreshingLabel
                                Accessible.ignored: !sheetModel.refreshing
                                Behavior on opacity {
                                    NumberAnimation { duration: AppMotion.reduced ? 0 : 250 }
                                }
                            }
                        }
                    }

                    Text {
                        textFormat: Text.PlainText
                        Layout.topMargin: 14
                        text: sheetModel.remainingLabel
                        color: CampusParts.onAccent(sheet.theme, 0.78)
                        font.pixelSize: sheet.theme.bodySmall.size
                    }
                    CountUpText {
                        objectName: "electricity.value"
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        value: sheetModel.hasValue ? sheetModel.value : undefined
                        placeholder: sheetModel.valueText
                        suffix: sheetModel.unitSuffix
                        style: sheet.theme.headlineSmall
                        suffixStyle: sheet.theme.bodyMedium
                        color: CampusParts.onAccent(sheet.theme, 1)
                        suffixColor: CampusParts.onAccent(sheet.theme, 0.78)
                    }

                    Rectangle {
                        objectName: "electricity.low"
                        visible: sheetModel.low
                        Layout.topMargin: 10
                        implicitWidth: lowRow.implicitWidth + 20
                        implicitHeight: lowRow.implicitHeight + 8
                        radius: height / 2
                        color: sheet.theme.status.warningContainer
                        Accessible.role: Accessible.StaticText
                        Accessible.name: lowText.text
                        Row {
                            id: lowRow
                            anchors.centerIn: parent
                            spacing: 6
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "warning"
                                size: 14
                                color: sheet.theme.status.onWarningContainer
                            }
                            Text {
                                id: lowText
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: sheetModel.lowLabel
                                color: sheet.theme.status.onWarningContainer
                                font.pixelSize: sheet.theme.labelMedium.size
                                font.weight: 600
                                Accessible.ignored: true
                            }
                        }
                    }

                    Flow {
                        id: buttons
                        readonly property bool wide: width >= 2 * 130 + 10
                        Layout.fillWidth: true
                        Layout.topMargin: 18
                        spacing: 10
                        PanelButton {
                            objectName: "electricity.recharge"
                            width: buttons.wide ? (buttons.width - 10) / 2 : buttons.width
                            emphasised: true
                            icon: "bolt"
                            label: sheetModel.rechargeLabel
                            onClicked: sheetModel.recharge()
                        }
                        PanelButton {
                            objectName: "electricity.room"
                            width: buttons.wide ? (buttons.width - 10) / 2 : buttons.width
                            icon: "swap"
                            label: sheetModel.changeRoomLabel
                            onClicked: sheetModel.changeRoom()
                        }
                    }
                }
            }

            StaleNote {
                objectName: "electricity.stale"
                visible: sheetModel.staleText !== ""
                text: sheetModel.staleText
                Layout.fillWidth: true
                Layout.topMargin: 12
            }

            StatusBanner {
                objectName: "electricity.notice"
                visible: sheetModel.roomNotice !== ""
                tone: StatusTone.Warning
                message: sheetModel.roomNotice
                Layout.fillWidth: true
                Layout.topMargin: 12
            }
        }
    }

    Component {
        id: roomView

        Scrolling {
            SheetHeader {
                objectName: "electricity.roomHeader"
                title: sheetModel.roomTitle
                backAction: sheetModel.roomBack ? () => sheetModel.back() : null
                Layout.fillWidth: true
                Layout.leftMargin: -8
                Layout.rightMargin: -8
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: sheetModel.roomLead
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: sheet.theme.onSurfaceVariant
                font.pixelSize: sheet.theme.bodyMedium.size
            }
            RoomKeypadForm {
                Layout.fillWidth: true
                Layout.topMargin: 16
                initial: sheetModel.currentRoom
                onSubmitted: room => sheetModel.submitRoom(room)
            }
        }
    }

    Component {
        id: rechargeView

        RechargeFlow {
            campus: sheet.campus
            lifecycle: sheet.lifecycle
            room: sheetModel.rechargeRoom
            backAction: () => sheetModel.back()
            cashierPage: sheet.cashierPage
        }
    }
}
