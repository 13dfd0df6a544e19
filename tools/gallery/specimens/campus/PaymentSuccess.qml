pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Campus
import Qihe.Gallery

// The payment confirmation at its end (reduced motion): the recharge flow's done step with a
// detail, a top-up that arrived, and the payment-code sheet's default detail with the merchant;
// and the figure alone at three moments of its burst.
Column {
    spacing: 20

    StateBox {
        title: "the figure: disc popping, burst a third out; check half drawn, burst two thirds; overshooting disc"
        Row {
            spacing: -12 // the figures' empty margins overlap
            Repeater {
                model: [{ disc: 0.7, check: 0, burst: 0.3 }, { disc: 1, check: 0.5, burst: 0.66 },
                        { disc: 1.12, check: 1, burst: 0.9 }]
                PaymentBurst {
                    required property var modelData
                    width: 132
                    height: 132
                    disc: modelData.disc
                    check: modelData.check
                    burst: modelData.burst
                    color: ThemeScope.theme.status.success
                }
            }
        }
    }

    StateBox {
        title: "电费充值成功, ¥, the room's reading"
        PaymentSuccess {
            width: parent.width
            height: 320
            amount: 10
            title: "电费充值成功"
            prefix: "¥"
            detail: "宿舍剩余 43.56 度"
        }
    }
    StateBox {
        title: "充值已到账, +¥, the balance"
        PaymentSuccess {
            width: parent.width
            height: 320
            amount: 50
            title: "充值已到账"
            prefix: "+¥"
            detail: "余额 ¥106.78"
        }
    }
    StateBox {
        title: "支付成功, -¥, no detail given: merchant and balance"
        PaymentSuccess {
            width: parent.width
            height: 320
            amount: 8.5
            balance: 12.3
            merchant: "一食堂"
            title: "支付成功"
            prefix: "-¥"
        }
    }
}
