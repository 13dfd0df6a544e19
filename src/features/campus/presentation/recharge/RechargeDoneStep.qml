pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Campus

// The end of a recharge: the animated confirmation in a box 320 high; "完成" closes the sheet.
Item {
    id: step

    required property RechargeFlowModel model

    implicitHeight: 320 + 16
    enabled: !(parent && parent.leaving === true)

    PaymentSuccess {
        objectName: "recharge.success"
        x: 16
        y: 8
        width: step.width - 32
        height: 320
        amount: step.model.doneAmount
        balance: 0
        merchant: ""
        title: step.model.doneTitle
        prefix: step.model.donePrefix
        detail: step.model.doneDetail
        onDone: step.model.close()
    }
}
