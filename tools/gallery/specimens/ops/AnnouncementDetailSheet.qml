pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Gallery

// The announcement detail of the center, on a sheet drawn like the top sheet (fill and lower
// corners): with time and an action; without either.
Column {
    spacing: 20

    component SheetFrame: Rectangle {
        default property alias content: holder.data

        width: parent.width
        height: holder.childrenRect.height
        radius: 28
        color: TopSheetLayout.fill(ThemeScope.theme.glassFill(1.3), ThemeScope.theme.surface)

        Item {
            id: holder
            width: parent.width
        }
    }

    StateBox {
        title: "danger, time, action"
        SheetFrame {
            AnnouncementDetailSheet {
                width: parent.width
                height: implicitHeight
                model: ({
                    closeTooltip: "关闭",
                    detail: {
                        look: { background: "errorContainer", foreground: "onErrorContainer", statusRoles: false,
                                pill: "紧急" },
                        hasTime: true, time: "2025-03-07 09:05", title: "东区宿舍停电检修通知",
                        body: "因供电线路检修，东区 1-6 号宿舍楼将于 3 月 8 日 9:00 至 12:00 停电。\n\n"
                              + "请提前为电子设备充电，离开宿舍时关闭电器电源。检修工单号 QH-2025-0308。",
                        actionable: true, actionLabel: "复制工单号"
                    }
                })
            }
        }
    }
    StateBox {
        title: "info, no time, no action"
        SheetFrame {
            AnnouncementDetailSheet {
                width: parent.width
                height: implicitHeight
                model: ({
                    closeTooltip: "关闭",
                    detail: {
                        look: { background: "primaryContainer", foreground: "onPrimaryContainer", statusRoles: false,
                                pill: "通知" },
                        hasTime: false, time: "", title: "新版课表上线", body: "课表支持按周查看和桌面小组件。",
                        actionable: false, actionLabel: ""
                    }
                })
            }
        }
    }
}
