pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Ops
import Qihe.Gallery

// The maintenance page (MaintenanceView with static states): the built-in texts; the backend's
// texts with an estimated recovery and the way to the announcements; a re-check under way.
Column {
    spacing: 20

    function maintenance(title, message, retrying, showNoticeCenter) {
        return { title: title, message: message, retryLabel: "重新检查状态", retryLoadingLabel: "正在检查…",
                 retrying: retrying, showNoticeCenter: showNoticeCenter, noticeCenterLabel: "查看最新公告",
                 retryKey: "maintenance.retry" };
    }

    StateBox {
        title: "built-in texts"
        MaintenanceView {
            width: parent.width
            height: 560
            model: maintenance("服务维护中", "服务正在例行维护，请稍后再试。", false, false)
        }
    }
    StateBox {
        title: "estimated recovery, announcements allowed"
        MaintenanceView {
            width: parent.width
            height: 620
            model: maintenance("系统升级中", "教务系统接口升级，期间无法登录和查询。\n\n预计恢复：今晚 22:00", false, true)
        }
    }
    StateBox {
        title: "re-checking"
        MaintenanceView {
            width: parent.width
            height: 560
            model: maintenance("服务维护中", "服务正在例行维护，请稍后再试。", true, false)
        }
    }
}
