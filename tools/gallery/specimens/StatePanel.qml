pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Gallery

// StatePanel (unbounded, as inside a list): loading, empty with an icon, failure with actions.
Column {
    spacing: 20

    StateBox {
        title: "loading"
        StatePanel { width: parent.width; bounded: false; loading: true; title: "正在加载" }
    }
    StateBox {
        title: "neutral, icon and message"
        StatePanel {
            width: parent.width
            bounded: false
            icon: "info"
            title: "暂无考试安排"
            message: "本学期的考试发布后会显示在这里"
        }
    }
    StateBox {
        title: "error, with actions"
        StatePanel {
            width: parent.width
            bounded: false
            tone: PanelTone.Error
            icon: "wifiOff"
            title: "加载失败"
            message: "网络连接失败，请稍后重试"

            AppButton { label: "重试"; variant: AppButtonVariant.Filled }
            AppButton { label: "返回"; variant: AppButtonVariant.Outlined }
        }
    }
}
