pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Ops
import Qihe.Gallery

// The announcement center "公告与动态" (its layout, AnnouncementCenterView, with static states):
// the list with unread, pinned and read cards, an expired one and one without a time; the
// failure panel; the empty panel.
Column {
    spacing: 20

    readonly property var looks: ({
        info: { background: "primaryContainer", foreground: "onPrimaryContainer", statusRoles: false, pill: "通知" },
        success: { background: "successContainer", foreground: "onSuccessContainer", statusRoles: true, pill: "恢复" },
        warning: { background: "warningContainer", foreground: "onWarningContainer", statusRoles: true, pill: "维护" },
        danger: { background: "errorContainer", foreground: "onErrorContainer", statusRoles: false, pill: "紧急" }
    })

    function item(key, severity, title, preview, time, unread, pinned) {
        return { revisionKey: key, title: title, preview: preview, look: looks[severity], time: time,
                 hasTime: time !== "", unread: unread, pinned: pinned };
    }

    function center(body, items) {
        return {
            body: body, items: items, loading: false, title: "公告与动态", markAllReadLabel: "全部已读", backLabel: "返回",
            showMarkAllRead: items.some(entry => entry.unread), failureTitle: "公告加载失败",
            failure: "暂时无法拉取公告，请检查网络后重试", retryLabel: "重试", emptyTitle: "暂无公告",
            emptyMessage: "学校维护通知、版本动态和重要提醒会显示在这里。"
        };
    }

    StateBox {
        title: "list: pinned unread, unread, read, expired, no time"
        AnnouncementCenterView {
            width: parent.width
            height: 700
            model: center(AnnouncementCenterModel.List, [
                item("a:1", "warning", "宿舍区电费系统维护", "周五 22:00 至周六 06:00 暂停电费查询和缴纳，已缴费用不受影响。",
                     "2025-03-21 18:30", true, true),
                item("b:1", "info", "新版课表上线", "课表支持按周查看和桌面小组件，欢迎更新体验。", "2025-03-20 09:05", true, false),
                item("c:2", "success", "校园卡充值已恢复", "充值通道已恢复正常，此前未到账的订单将在 24 小时内自动补发。",
                     "2025-03-18 12:00", false, false),
                item("d:1", "danger", "寒假期间图书馆开放时间调整",
                     "寒假期间图书馆每日 9:00 至 17:00 开放，周日闭馆。借阅到期日自动顺延至开学后第一周。"
                     + "请同学们合理安排时间，如有疑问请咨询服务台。", "2025-01-10 08:00", true, false),
                item("e:1", "info", "关于栖禾Duvu", "学校维护通知、版本动态和重要提醒会显示在这里。", "", false, false)
            ])
        }
    }
    StateBox {
        title: "failure with nothing to show"
        AnnouncementCenterView {
            width: parent.width
            height: 520
            model: center(AnnouncementCenterModel.Failed, [])
        }
    }
    StateBox {
        title: "empty"
        AnnouncementCenterView {
            width: parent.width
            height: 460
            model: center(AnnouncementCenterModel.Empty, [])
        }
    }
}
