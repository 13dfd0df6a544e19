pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The animated confirmation of a money movement: a burst of rings and rays around a disc in the
// success colour, a check that draws itself, the title, an amount that counts up, a detail line
// and "完成". It plays once (1600 ms; the end at once under reduced motion) and never closes
// itself: its owner removes it on `done`.
//
//   PaymentSuccess {
//       objectName: "recharge.success"
//       amount: 10; title: "电费充值成功"; prefix: "¥"; detail: "宿舍剩余 43.56 度"
//       onDone: sheet.close()
//   }
//
// Public: `amount`, `balance` (after the payment), `merchant`, `title`, `prefix`, `detail`
// (text, or undefined for the default: the merchant and "余额 ¥" with the balance). Keys:
// "paid.title", "paid.amount", "paid.detail", "paid.done". One live region for assistive
// technology.
Item {
    id: success

    property real amount
    property real balance
    property string merchant
    property string title
    property string prefix: motion.defaultPrefix
    property var detail: undefined
    readonly property AppTheme theme: ThemeScope.theme
    readonly property color successColor: theme.status.success
    readonly property string detailText: motion.detailText(success.detail, success.merchant, success.balance)

    signal done()

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.AlertMessage
    Accessible.name: motion.spokenLabel(success.title, success.amount, success.merchant)

    PaymentSuccessMotion {
        id: motion
        onHeavyHaptic: Haptics.heavyImpact()
        onLightHaptic: Haptics.lightImpact()
    }

    NumberAnimation {
        id: run
        target: motion
        property: "value"
        from: 0
        to: 1
        duration: 1600
    }

    Component.onCompleted: {
        motion.start(AppMotion.reduced);
        if (!AppMotion.reduced)
            run.start();
    }

    // A part that fades in while it slides up by `distance` into place.
    component Rising: Item {
        property real band
        property real distance: 10
        opacity: motion.riseOpacity(band)
        transform: Translate { y: motion.riseOffset(band, distance) }
    }

    Column {
        id: column

        anchors.centerIn: parent
        width: parent.width
        spacing: 10
        // Shrinks to fit a smaller box.
        scale: success.height > 0 && implicitHeight > success.height ? success.height / implicitHeight : 1

        PaymentBurst {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 132
            height: 132
            disc: motion.disc
            check: motion.check
            burst: motion.burst
            color: success.successColor
        }

        Rising {
            band: motion.title
            width: parent.width
            height: titleText.implicitHeight
            Text {
                id: titleText
                textFormat: Text.PlainText
                objectName: "paid.title"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: success.title
                color: success.theme.onSurface
                font.pixelSize: success.theme.titleLarge.size
                font.weight: 700
                Accessible.ignored: true
            }
        }

        Rising {
            band: motion.amount
            width: parent.width
            height: amountText.implicitHeight
            Text {
                id: amountText
                textFormat: Text.PlainText
                objectName: "paid.amount"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: motion.amountText(success.prefix, success.amount, motion.amount)
                color: success.theme.onSurface
                font.family: AppFonts.tabular
                font.pixelSize: success.theme.headlineSmall.size
                font.weight: 700
                font.letterSpacing: -0.5
                Accessible.ignored: true
            }
        }

        Rising {
            band: motion.detail
            width: parent.width
            height: Math.max(detailText.implicitHeight, 18)
            Text {
                id: detailText
                textFormat: Text.PlainText
                objectName: "paid.detail"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: success.detailText
                color: success.theme.onSurfaceVariant
                font.pixelSize: success.theme.bodySmall.size
                Accessible.ignored: true

                Behavior on text {
                    SequentialAnimation {
                        NumberAnimation { target: detailText; property: "opacity"; to: 0; duration: AppMotion.reduced ? 0 : 125 }
                        PropertyAction {}
                        NumberAnimation { target: detailText; property: "opacity"; to: 1; duration: AppMotion.reduced ? 0 : 125 }
                    }
                }
            }
        }

        Item {
            width: 1
            height: 4
        }

        Rising {
            band: motion.button
            distance: 6
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(160, doneLabel.implicitWidth + 48)
            height: 48

            PressScale {
                objectName: "paid.done"
                anchors.fill: parent
                pressedScale: 0.97
                Accessible.role: Accessible.Button
                Accessible.name: doneLabel.text
                Accessible.onPressAction: success.done()

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: success.successColor
                }
                Text {
                    id: doneLabel
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: motion.doneLabel
                    color: "white"
                    font.pixelSize: success.theme.labelLarge.size
                    font.weight: 600
                    Accessible.ignored: true
                }
                TapHandler {
                    onTapped: success.done()
                }
            }
        }
    }
}
