pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// The screen shown while the stored session is being restored: the product header grows in,
// then a small spinner with "正在恢复登录状态…" fades in below it.
Item {
    id: page

    // The entrance, 0 → 1 over 900 ms once; at its end at once under reduced motion.
    property real entrance: AppMotion.reduced ? 1 : 0
    readonly property var theme: ThemeScope.theme
    /// The line beside the spinner (AuthGateModel.restoringLabel).
    property string label

    Component.onCompleted: {
        if (!AppMotion.reduced)
            entranceAnimation.start();
    }

    NumberAnimation {
        id: entranceAnimation
        target: page
        property: "entrance"
        from: 0
        to: 1
        duration: 900
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 24
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 32

            BrandHeader {
                id: header
                anchors.horizontalCenter: parent.horizontalCenter
                // The first 45 % of the entrance: fades in and grows from 0.92.
                readonly property real shown: AppMotion.ease("easeOutCubic", Math.min(1, page.entrance / 0.45))
                opacity: shown
                scale: 0.92 + 0.08 * shown
            }

            Column {
                objectName: "restoring.progress"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                // The last 45 % of the entrance.
                opacity: AppMotion.ease("easeOutCubic", Math.max(0, (page.entrance - 0.55) / 0.45))

                Spinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 22
                    strokeWidth: 2.4
                    color: page.theme.primary
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "restoring.label"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: page.label
                    horizontalAlignment: Text.AlignHCenter
                    color: page.theme.onSurfaceVariant
                    font.pixelSize: page.theme.bodyMedium.size
                    font.weight: page.theme.bodyMedium.weight
                    lineHeight: page.theme.bodyMedium.height
                    lineHeightMode: Text.ProportionalHeight
                    // Qt 6.4 has no live regions: an alert message is announced when it shows.
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
        }
    }
}
