pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Ops
import Qihe.Gallery

// AnnouncementBanner: the four severities, with a summary or without, with the close button of a
// dismissible announcement or the chevron.
Column {
    spacing: 20

    readonly property var looks: ({
        info: { background: "primaryContainer", foreground: "onPrimaryContainer", statusRoles: false,
                icon: "megaphone", pill: "通知", bannerOpacity: 0.72 },
        success: { background: "successContainer", foreground: "onSuccessContainer", statusRoles: true,
                   icon: "checkCircle", pill: "恢复", bannerOpacity: 1 },
        warning: { background: "warningContainer", foreground: "onWarningContainer", statusRoles: true,
                   icon: "megaphoneFilled", pill: "维护", bannerOpacity: 1 },
        danger: { background: "errorContainer", foreground: "onErrorContainer", statusRoles: false,
                  icon: "error", pill: "紧急", bannerOpacity: 1 }
    })

    function banner(severity, title, summary) {
        return { title: title, summary: summary, hasSummary: summary !== "", look: looks[severity],
                 accessibleName: "公告：" + title };
    }

    StateBox {
        title: "info, summary, chevron"
        AnnouncementBanner {
            width: parent.width
            announcement: banner("info", "教务系统将于周六凌晨升级", "升级期间成绩与课表查询暂停，预计 2 小时。")
            closeTooltip: "关闭公告"
        }
    }
    StateBox {
        title: "success, title only, close button"
        AnnouncementBanner {
            width: parent.width
            announcement: banner("success", "校园卡充值已恢复", "")
            showClose: true
            closeTooltip: "关闭公告"
        }
    }
    StateBox {
        title: "warning, long summary cut after two lines, close button"
        AnnouncementBanner {
            width: parent.width
            announcement: banner("warning", "宿舍区电费系统维护通知（周五 22:00 至周六 06:00）",
                                 "维护期间无法查询电量和缴纳电费，已缴费用不受影响。如遇紧急情况请联系宿管中心，"
                                 + "或拨打后勤服务热线。维护结束后系统将自动恢复。")
            showClose: true
            closeTooltip: "关闭公告"
        }
    }
    StateBox {
        title: "danger, summary, chevron"
        AnnouncementBanner {
            width: parent.width
            announcement: banner("danger", "请立即更新到最新版本", "旧版本存在登录安全问题。")
            closeTooltip: "关闭公告"
        }
    }
}
