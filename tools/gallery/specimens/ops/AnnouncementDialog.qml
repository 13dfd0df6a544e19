pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops
import Qihe.Gallery

// The modal announcement dialog (AnnouncementDialogView) over the dialog route's dimmed barrier:
// counting down with an action; ready without an action; an empty body.
Column {
    spacing: 20

    component Dimmed: Rectangle {
        default property alias content: holder.data

        width: parent.width
        height: holder.childrenRect.height + 48
        color: Qt.rgba(0, 0, 0, 0.54)

        Item {
            id: holder
            y: 24
            width: parent.width
        }
    }

    StateBox {
        title: "warning, counting (3 s left), action"
        Dimmed {
            AnnouncementDialogView {
                x: (parent.width - width) / 2
                width: implicitWidth
                height: implicitHeight
                availableWidth: 360
                model: ({
                    title: "今晚系统维护", hasBody: true,
                    body: "为提升服务稳定性，栖禾Duvu 将于今晚 23:00 至次日 01:00 进行系统维护。维护期间课表、成绩与"
                          + "校园卡功能暂不可用，已缓存的课表仍可查看。给您带来不便，敬请谅解。",
                    look: { background: "warningContainer", foreground: "onWarningContainer", statusRoles: true,
                            icon: "megaphoneFilled" },
                    actionable: true, actionLabel: "查看详情", confirmLabel: "请阅读公告 (3s)",
                    confirmEnabled: false, confirmKey: "announcementDialog.confirm"
                })
            }
        }
    }
    StateBox {
        title: "info, ready, no action"
        Dimmed {
            AnnouncementDialogView {
                x: (parent.width - width) / 2
                width: implicitWidth
                height: implicitHeight
                availableWidth: 360
                model: ({
                    title: "新学期课表已更新", hasBody: true, body: "请在课表页查看本学期的课程安排。",
                    look: { background: "primaryContainer", foreground: "onPrimaryContainer", statusRoles: false,
                            icon: "megaphone" },
                    actionable: false, actionLabel: "", confirmLabel: "我知道了", confirmEnabled: true,
                    confirmKey: "announcementDialog.confirm"
                })
            }
        }
    }
    StateBox {
        title: "danger, empty body"
        Dimmed {
            AnnouncementDialogView {
                x: (parent.width - width) / 2
                width: implicitWidth
                height: implicitHeight
                availableWidth: 360
                model: ({
                    title: "账号存在异常登录", hasBody: false, body: "",
                    look: { background: "errorContainer", foreground: "onErrorContainer", statusRoles: false,
                            icon: "error" },
                    actionable: false, actionLabel: "", confirmLabel: "我知道了", confirmEnabled: true,
                    confirmKey: "announcementDialog.confirm"
                })
            }
        }
    }
}
