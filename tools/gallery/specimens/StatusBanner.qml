pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Gallery

// StatusBanner: the three tones, with a title, an action (idle, busy, disabled) and a close
// button.
Column {
    spacing: 20

    StateBox {
        title: "error, title, action, close button"
        StatusBanner {
            width: parent.width
            tone: StatusTone.Error
            title: "登录失败"
            message: "网络连接失败，请检查网络后重试"
            actionLabel: "重试"
            dismissible: true
        }
    }
    StateBox {
        title: "warning, busy action"
        StatusBanner {
            width: parent.width
            tone: StatusTone.Warning
            message: "当前网络不可用，显示的是缓存数据"
            actionLabel: "重新加载"
            busy: true
        }
    }
    StateBox {
        title: "info, message only"
        StatusBanner {
            width: parent.width
            tone: StatusTone.Info
            message: "系统将于今晚 23:00 至 24:00 维护"
        }
    }
    StateBox {
        title: "info, disabled action"
        StatusBanner {
            width: parent.width
            tone: StatusTone.Info
            title: "有新版本"
            message: "新版本已发布，可在设置中更新"
            actionLabel: "更新"
            actionEnabled: false
        }
    }
}
