pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Auth
import Qihe.Gallery

// Step 3 of the password reset: the school's rules, the new password shown and its
// confirmation hidden, with both messages; then the step running.
Column {
    spacing: 20

    component PasswordStep: PasswordResetPasswordStep {
        width: parent.width
        caption: "第 3 步，共 3 步"
        title: "设置新密码"
        description: "身份验证已通过，请为统一身份认证账号设置新密码。"
        tipsTitle: "学校密码要求"
        newPasswordLabel: "新密码"
        confirmPasswordLabel: "确认新密码"
        submitLabel: "确认重置密码"
        loadingLabel: "正在重置…"
        officialLabel: "使用学校官方网页找回"
        privacyNote: "核验与改密由学校统一身份认证系统处理，客户端不保存密码"
    }

    StateBox {
        title: "rules, messages, new password shown"
        PasswordStep {
            height: 780
            tips: "8 至 20 位，须包含大小写字母和数字，不能与近 3 次密码相同。"
            newPassword: "Qihe2025"
            newPasswordHidden: false
            newPasswordToggleTooltip: "隐藏新密码"
            confirmPassword: "Qihe2024"
            confirmPasswordToggleTooltip: "显示确认密码"
            confirmPasswordError: "两次输入的密码不一致"
        }
    }
    StateBox {
        title: "no rules, resetting"
        PasswordStep {
            height: 620
            newPassword: "Qihe2025"
            newPasswordToggleTooltip: "显示新密码"
            confirmPassword: "Qihe2025"
            confirmPasswordToggleTooltip: "显示确认密码"
            fieldsEnabled: false
            submitEnabled: false
            submitLoading: true
            officialEnabled: false
        }
    }
}
