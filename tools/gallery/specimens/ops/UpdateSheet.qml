pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Gallery

// The update panel (UpdateSheetView with static states) on a sheet drawn like the top sheet:
// checking; check failed; up to date; a release offered in prompt mode; downloading; permission
// needed.
Column {
    id: specimen

    spacing: 20

    function sheet(overrides) {
        const base = {
            title: "发现新版本", closeTooltip: "关闭", canClose: true, currentVersion: "当前版本 v1.0.2 (9)",
            content: UpdateSheetModel.Release, checkingText: "正在检查新版本…", checkFailedTitle: "检查更新失败",
            checkFailedMessage: "", retryLabel: "重试", upToDateTitle: "已是最新版本",
            upToDateMessage: "当前已安装最新适用构建，无需更新。", releaseTitle: "栖禾Duvu 1.1",
            versionPill: "v1.1.0 (12)", sizeText: "安装包大小 48.20 MB",
            changelog: "• 课表支持桌面小组件\n• 修复校园卡余额刷新问题", installBox: InstallBox.None,
            installTitle: "", installMessage: "", installActionLabel: "", progress: 0,
            progressIndeterminate: false, installLabel: "前往下载新版", installBusy: false,
            installLoadingLabel: "", showIgnore: true, ignoreLabel: "忽略此版本", guideLabel: "查看自签名教程",
            copyLabel: "复制链接", installKey: "updateSheet.install", ignoreKey: "updateSheet.ignore"
        };
        for (const key in overrides)
            base[key] = overrides[key];
        return base;
    }

    component SheetFrame: Rectangle {
        default property alias content: holder.data

        width: parent.width
        height: holder.childrenRect.height + 32
        radius: 28
        color: TopSheetLayout.fill(ThemeScope.theme.glassFill(1.3), ThemeScope.theme.surface)

        Item {
            id: holder
            width: parent.width
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 14
            width: 36
            height: 4
            radius: 2
            color: ThemeScope.theme.onSurfaceVariant
            opacity: 0.35
        }
    }

    StateBox {
        title: "manual, checking"
        SheetFrame {
            UpdateSheetView {
                width: parent.width
                height: implicitHeight
                model: specimen.sheet({ title: "检查更新", content: UpdateSheetModel.Checking })
            }
        }
    }
    StateBox {
        title: "manual, check failed"
        SheetFrame {
            UpdateSheetView {
                width: parent.width
                height: implicitHeight
                model: specimen.sheet({ title: "检查更新", content: UpdateSheetModel.CheckFailed,
                                        checkFailedMessage: "检查更新失败，请稍后重试" })
            }
        }
    }
    StateBox {
        title: "manual, up to date"
        SheetFrame {
            UpdateSheetView {
                width: parent.width
                height: implicitHeight
                model: specimen.sheet({ title: "检查更新", content: UpdateSheetModel.UpToDate })
            }
        }
    }
    StateBox {
        title: "prompt, optional release"
        SheetFrame {
            UpdateSheetView {
                width: parent.width
                height: implicitHeight
                model: specimen.sheet({})
            }
        }
    }
    StateBox {
        title: "downloading 64 % (close disabled)"
        SheetFrame {
            UpdateSheetView {
                width: parent.width
                height: implicitHeight
                model: specimen.sheet({ canClose: false, installBox: InstallBox.Progress, progress: 0.64,
                                        installBusy: true, installLoadingLabel: "正在下载 64%…" })
            }
        }
    }
    StateBox {
        title: "install permission needed"
        SheetFrame {
            UpdateSheetView {
                width: parent.width
                height: implicitHeight
                model: specimen.sheet({ installBox: InstallBox.PermissionRequired, installTitle: "需要安装权限",
                                        installMessage: "请允许栖禾Duvu 安装未知应用后重试。",
                                        installActionLabel: "去设置" })
            }
        }
    }
}
