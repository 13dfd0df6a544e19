pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops
import Qihe.Gallery

// ModuleNoticeBanner: a disabled feature, the notices of enabled ones in the three tones, and the
// insets a page gives (12 above, 8 below; the dashed frame is the banner's own box).
Column {
    spacing: 20

    StateBox {
        title: "disabled, built-in message"
        ModuleNoticeBanner {
            width: parent.width
            notice: ({ visible: true, title: "该功能暂时停用", message: "学校上游服务或本功能正在维护，请稍后再试。",
                       tone: StatusTone.Error })
            topInset: 0
            bottomInset: 0
        }
    }
    StateBox {
        title: "enabled, warning notice"
        ModuleNoticeBanner {
            width: parent.width
            notice: ({ visible: true, title: "功能提示", message: "高峰期查询较慢，请耐心等待。", tone: StatusTone.Warning })
            topInset: 0
            bottomInset: 0
        }
    }
    StateBox {
        title: "enabled, info notice, insets 12 / 8"
        Rectangle {
            width: parent.width
            height: framed.height
            color: "transparent"
            border.color: "#888888"
            border.width: 1

            ModuleNoticeBanner {
                id: framed
                width: parent.width
                notice: ({ visible: true, title: "功能提示", message: "微信登录由学校统一认证提供。", tone: StatusTone.Info })
                topInset: 12
                bottomInset: 8
            }
        }
    }
    StateBox {
        title: "enabled without notice: nothing (0 high)"
        ModuleNoticeBanner {
            width: parent.width
            notice: ({ visible: false, title: "", message: "", tone: StatusTone.Info })
            topInset: 12
            bottomInset: 8
        }
    }
}
