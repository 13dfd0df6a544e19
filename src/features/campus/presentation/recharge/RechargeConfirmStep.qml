pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The confirmation of a recharge: the amount, where it goes, how it is paid (with the method's
// badge) and the electricity it buys, a note on what happens next and "确认支付", which spins
// with "正在提交…" while the order is submitted (no way back then).
Item {
    id: step

    required property RechargeFlowModel model
    readonly property AppTheme theme: ThemeScope.theme

    implicitHeight: body.implicitHeight + 16
    enabled: !(parent && parent.leaving === true)

    component InfoRow: Item {
        id: info
        property string label
        property string value
        property int brand: -1
        implicitHeight: 52
        Text {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: info.label
            color: step.theme.onSurfaceVariant
            font.pixelSize: step.theme.bodyMedium.size
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            PayBrandIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: info.brand >= 0
                brand: Math.max(0, info.brand)
                size: 22
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: info.value
                color: step.theme.onSurface
                font.pixelSize: step.theme.bodyLarge.size
                font.weight: 600
            }
        }
    }

    Column {
        id: body

        x: 16
        width: step.width - 32
        spacing: 16

        SheetHeader {
            objectName: "recharge.header"
            width: parent.width
            title: step.model.confirmTitle
            backAction: step.model.submitting ? null : () => step.model.back()
        }

        Text {
            textFormat: Text.PlainText
            objectName: "recharge.confirmAmount"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: step.model.confirmAmount
            color: step.theme.onSurface
            font.family: AppFonts.tabular
            font.pixelSize: 40 * ThemeScope.theme.textScale
            font.weight: 700
        }

        RowGroup {
            width: parent.width

            InfoRow {
                width: parent.width
                label: step.model.texts.targetLabel
                value: step.model.confirmTarget
            }
            InfoRow {
                objectName: "recharge.confirmMethod"
                width: parent.width
                label: step.model.texts.methodLabel
                value: step.model.confirmMethodName
                brand: step.model.confirmMethodBrand
            }
            InfoRow {
                width: parent.width
                visible: step.model.confirmEstimate !== ""
                label: step.model.texts.estimateLabel
                value: step.model.confirmEstimate
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "recharge.confirmNote"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: step.model.confirmNote
            color: step.theme.onSurfaceVariant
            font.pixelSize: step.theme.bodySmall.size
        }

        AppButton {
            objectName: "recharge.confirm"
            width: parent.width
            label: step.model.texts.confirm
            loadingLabel: step.model.texts.confirming
            loading: step.model.submitting
            onClicked: step.model.confirm()
        }
    }
}
