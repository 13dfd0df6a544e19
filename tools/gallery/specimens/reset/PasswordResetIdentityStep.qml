pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Auth
import Qihe.Gallery

// Step 1 of the password reset: three fields with the login page's account name and the expiry
// countdown; then a refused attempt with the fields' messages and the failure banner.
Column {
    spacing: 20

    component IdentityStep: PasswordResetIdentityStep {
        width: parent.width
        caption: "第 1 步，共 3 步"
        title: "核验基础身份"
        description: "请填写学校统一身份认证登记的个人信息。"
        fields: [
            { slot: "accountName", key: "reset.accountName", label: "学号", icon: "person", limit: 256, last: false },
            { slot: "name", key: "reset.name", label: "姓名", icon: "badge", limit: 128, last: false },
            { slot: "identityNo", key: "reset.identityNo", label: "证件号", icon: "creditCard", limit: 64, last: true }
        ]
        submitLabel: "下一步"
        loadingLabel: "正在核验…"
        officialLabel: "使用学校官方网页找回"
        privacyNote: "核验与改密由学校统一身份认证系统处理，客户端不保存密码"
    }

    StateBox {
        title: "filled in, 95 s left"
        IdentityStep {
            height: 640
            expiryText: "01:35 后过期"
            texts: ({ accountName: "2024010101", name: "林晓舟", identityNo: "" })
        }
    }
    StateBox {
        title: "refused: messages, error banner with attempts, 45 s left (warning)"
        IdentityStep {
            height: 760
            expiryText: "00:45 后过期"
            expiryWarning: true
            texts: ({ accountName: "2024010101", name: "", identityNo: "0000002004" })
            errors: ({ accountName: "", name: "请输入姓名", identityNo: "" })
            banner: ({ shown: true, key: "reset.error", switchKey: "a", text: "身份信息不匹配（当前流程还可重试 2 次）",
                       tone: StatusTone.Error, actionLabel: "", busy: false })
        }
    }
}
