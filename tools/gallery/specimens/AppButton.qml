pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Gallery

// AppButton: filled and outlined, with an icon, busy, without an action, destructive.
Column {
    spacing: 20

    StateBox {
        title: "filled"
        AppButton { width: parent.width; label: "登录"; variant: AppButtonVariant.Filled }
    }
    StateBox {
        title: "filled, loading"
        AppButton {
            width: parent.width
            label: "登录"
            loadingLabel: "登录中…"
            loading: true
            variant: AppButtonVariant.Filled
        }
    }
    StateBox {
        title: "filled, no action (disabled)"
        AppButton { width: parent.width; label: "登录"; enabled: false; variant: AppButtonVariant.Filled }
    }
    StateBox {
        title: "filled, destructive"
        AppButton { width: parent.width; label: "退出登录"; destructive: true; variant: AppButtonVariant.Filled }
    }
    StateBox {
        title: "outlined, with an icon"
        AppButton { width: parent.width; label: "刷新"; icon: "refresh"; variant: AppButtonVariant.Outlined }
    }
    StateBox {
        title: "outlined, loading"
        AppButton {
            width: parent.width
            label: "下载更新"
            loadingLabel: "下载中…"
            loading: true
            variant: AppButtonVariant.Outlined
        }
    }
    StateBox {
        title: "outlined, destructive"
        AppButton { width: parent.width; label: "删除"; destructive: true; variant: AppButtonVariant.Outlined }
    }
    StateBox {
        title: "outlined, no action (disabled)"
        AppButton { width: parent.width; label: "重试"; enabled: false; variant: AppButtonVariant.Outlined }
    }
}
