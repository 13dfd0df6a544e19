pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The wait for a payment that cannot be confirmed at once: the amount, why it waits (the
// failure's message, or that the balance will follow), the live balance of the student's own
// card, "继续支付" while an order is open, "已到账" and "稍后再看" (the payment stays open).
Item {
    id: step

    required property RechargeFlowModel model
    readonly property AppTheme theme: ThemeScope.theme
    readonly property var status: theme.status

    implicitHeight: body.implicitHeight + 16
    enabled: !(parent && parent.leaving === true)

    Column {
        id: body

        x: 16
        width: step.width - 32
        spacing: 14

        SheetHeader {
            objectName: "recharge.header"
            width: parent.width
            title: step.model.texts.pendingTitle
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: step.status.warningContainer
            Accessible.ignored: true
            AppIcon {
                anchors.centerIn: parent
                name: "hourglass"
                size: 30
                color: step.status.onWarningContainer
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "recharge.pendingAmount"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: step.model.confirmAmount
            color: step.theme.onSurface
            font.family: AppFonts.tabular
            font.pixelSize: 36 * ThemeScope.theme.textScale
            font.weight: 700
        }

        Text {
            textFormat: Text.PlainText
            objectName: "recharge.pendingMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: step.model.pendingMessage
            color: step.theme.onSurfaceVariant
            font.pixelSize: step.theme.bodyMedium.size
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        RechargeReveal {
            width: parent.width
            shown: step.model.watching
            Row {
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                spacing: 8
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 14
                    color: step.theme.primary
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: step.model.texts.watching
                    color: step.theme.onSurfaceVariant
                    font.pixelSize: step.theme.bodySmall.size
                }
            }
        }

        Rectangle {
            objectName: "recharge.liveBalance"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: step.model.liveBalance !== ""
            width: balanceText.implicitWidth + 28
            height: balanceText.implicitHeight + 12
            radius: height / 2
            color: step.theme.alpha(step.theme.primary, 0.1)
            Text {
                id: balanceText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: step.model.liveBalance
                color: step.theme.primary
                font.family: AppFonts.tabular
                font.pixelSize: step.theme.bodyMedium.size
                font.weight: 600
            }
        }

        Row {
            width: parent.width
            spacing: 12

            AppButton {
                objectName: "recharge.continue"
                visible: step.model.hasOrder
                width: (parent.width - 12) / 2
                label: step.model.texts.continuePayment
                variant: AppButtonVariant.Outlined
                onClicked: step.model.continuePayment()
            }
            AppButton {
                objectName: "recharge.arrived"
                width: step.model.hasOrder ? (parent.width - 12) / 2 : parent.width
                label: step.model.texts.arrived
                onClicked: step.model.confirmArrived()
            }
        }

        OpsTextButton {
            objectName: "recharge.close"
            anchors.horizontalCenter: parent.horizontalCenter
            label: step.model.texts.later
            onClicked: step.model.close()
        }
    }
}
