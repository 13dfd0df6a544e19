pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The inline error strip: an error icon, the message and "重试" on the error container colour.
//
//   InlineFailure { objectName: "card.transactions.failure"; message: model.failure; onRetry: model.reload() }
//
// The retry button is keyed objectName + ".retry". The message is announced when it appears or
// changes (Qt 6.4 has no live regions: the alert-message role stands for one).
Rectangle {
    id: strip

    property string message
    readonly property color foreground: ThemeScope.theme.onErrorContainer

    signal retry()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    radius: 12
    color: ThemeScope.theme.alpha(ThemeScope.theme.errorContainer, 0.6)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: strip.message

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.topMargin: 4
        anchors.rightMargin: 4
        anchors.bottomMargin: 4
        spacing: 8

        AppIcon {
            name: "error"
            size: 18
            color: strip.foreground
        }

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: strip.message
            wrapMode: Text.Wrap
            color: strip.foreground
            font.pixelSize: ThemeScope.theme.bodyMedium.size
        }

        OpsTextButton {
            objectName: strip.objectName + ".retry"
            label: CampusPageRules.retryLabel
            color: strip.foreground
            onClicked: strip.retry()
        }
    }
}
