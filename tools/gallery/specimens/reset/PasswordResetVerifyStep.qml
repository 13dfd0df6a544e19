pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Auth
import Qihe.Gallery

// Step 2 of the password reset: a code sent by SMS during its cool-down; the security question
// while a status query is needed.
Column {
    spacing: 20

    component VerifyStep: PasswordResetVerifyStep {
        width: parent.width
        caption: "第 2 步，共 3 步"
        title: "完成安全验证"
        methodLabels: ["手机短信", "邮箱验证", "密保问题"]
        methodSwitchShown: true
        questionCaption: "密保问题"
        answerLabel: "密保答案"
        codeLabel: "验证码"
        submitLabel: "验证并继续"
        loadingLabel: "正在验证…"
        officialLabel: "使用学校官方网页找回"
        privacyNote: "核验与改密由学校统一身份认证系统处理，客户端不保存密码"
    }

    StateBox {
        title: "code sent, cool-down"
        VerifyStep {
            height: 720
            description: "请获取并填写学校发送的验证码。"
            expiryText: "02:41 后过期"
            selectedIndex: 0
            targetIcon: "phone"
            targetCaption: "接收手机号"
            targetText: "138****0101"
            sendLabel: "45s 后重发"
            sendEnabled: false
            note: "验证码已发送至 138****0101，请查收并填写。"
            noteSuccess: true
            code: "1234"
        }
    }
    StateBox {
        title: "question, status query needed"
        VerifyStep {
            height: 800
            description: "请回答你在学校系统设置的密保问题。"
            selectedIndex: 2
            questionSelected: true
            questionText: "你的小学班主任姓什么？"
            answer: "陈"
            submitEnabled: false
            banner: ({ shown: true, key: "reset.error", switchKey: "b", text: "未能确认响应，请查询进度",
                       tone: StatusTone.Warning, actionLabel: "查询进度", busy: false })
        }
    }
}
