pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The head of the recharge form: "充值到" with the target (cross-fading when it changes) and the
// price line on the left, the balance with its label on the right.
FrostedCard {
    id: summary

    required property RechargeFlowModel model
    readonly property AppTheme theme: ThemeScope.theme

    objectName: "recharge.summary"
    radius: 20
    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 32

    Column {
        id: left

        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: summary.width - 32 - right.width - 12
        spacing: 4

        Text {
            textFormat: Text.PlainText
            text: summary.model.texts.targetLabel
            color: summary.theme.onSurfaceVariant
            font.pixelSize: summary.theme.bodySmall.size
        }
        ContentSwitcher {
            width: parent.width
            height: implicitHeight
            contentKey: summary.model.targetText
            duration: AppMotion.reduced ? 0 : 250
            transition: MotionMath.FadeThrough
            sourceComponent: Text {
                textFormat: Text.PlainText
                objectName: "recharge.target"
                // Each shown text keeps its own words while it fades out.
                Component.onCompleted: text = summary.model.targetText
                // A name and a long card id take a second line beside a wide balance.
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                color: summary.theme.onSurface
                font.pixelSize: summary.theme.titleMedium.size
                font.weight: 600
            }
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: summary.model.summaryLine !== ""
            text: summary.model.summaryLine
            elide: Text.ElideRight
            color: summary.theme.onSurfaceVariant
            font.pixelSize: summary.theme.bodySmall.size
        }
    }

    Column {
        id: right

        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            textFormat: Text.PlainText
            anchors.right: parent.right
            text: summary.model.balanceLabel
            color: summary.theme.onSurfaceVariant
            font.pixelSize: summary.theme.bodySmall.size
        }
        Text {
            textFormat: Text.PlainText
            objectName: "recharge.balance"
            anchors.right: parent.right
            text: summary.model.balanceText
            color: summary.theme.primary
            font.family: AppFonts.tabular
            font.pixelSize: summary.theme.headlineSmall.size
            font.weight: 700
        }
    }
}
