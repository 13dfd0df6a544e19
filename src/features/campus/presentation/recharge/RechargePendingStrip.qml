pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The open payment on top of the recharge form: its amount, the message, and the only two ways
// on while it is open: "继续支付" (when it holds an order) and "已到账，开始新充值".
Rectangle {
    id: strip

    required property RechargeFlowModel model
    readonly property var status: ThemeScope.theme.status

    objectName: "recharge.pending"
    radius: 12
    color: status.warningContainer
    implicitHeight: column.implicitHeight + 24

    Column {
        id: column

        x: 16
        y: 12
        width: strip.width - 32
        spacing: 4

        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: strip.model.pendingStripTitle
            color: strip.status.onWarningContainer
            font.pixelSize: ThemeScope.theme.titleSmall.size
            font.weight: 600
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: strip.model.pendingStripMessage
            color: strip.status.onWarningContainer
            font.pixelSize: ThemeScope.theme.bodySmall.size
        }
        Row {
            spacing: 8
            OpsTextButton {
                objectName: "recharge.pending.continue"
                visible: strip.model.hasOrder
                label: strip.model.texts.continuePayment
                color: strip.status.onWarningContainer
                onClicked: strip.model.continuePayment()
            }
            OpsTextButton {
                objectName: "recharge.acknowledge"
                label: strip.model.texts.arrivedStartNew
                color: strip.status.onWarningContainer
                onClicked: strip.model.newPayment()
            }
        }
    }
}
