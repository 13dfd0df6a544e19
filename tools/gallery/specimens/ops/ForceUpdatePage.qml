pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Ops
import Qihe.Gallery

// The forced-update page (ForceUpdateView with static states): a release, idle; downloading;
// failed; no release known.
Column {
    id: specimen

    spacing: 20

    function page(overrides) {
        const base = {
            hasTarget: true, title: "栖禾Duvu 1.1", versionLine: "当前 v1.0.2 (9) · 最新 v1.1.0 (12)",
            notesTitle: "更新说明", sizeText: "48.20 MB",
            changelog: "• 修复部分机型登录后闪退的问题\n• 适配学校新版统一认证接口\n• 课表页性能优化",
            installBox: InstallBox.None, installTitle: "", installMessage: "", installActionLabel: "",
            progressText: "", showCancel: false, cancelLabel: "取消", progress: 0, progressIndeterminate: false,
            bytesText: "", primaryLabel: "前往下载新版", primaryEnabled: true, installBusy: false,
            primaryLoadingLabel: "", guideLabel: "查看自签名安装教程", copyLabel: "复制下载链接",
            recheckLabel: "重新检查更新状态", recheckEnabled: true, primaryKey: "forceUpdate.primary",
            recheckKey: "forceUpdate.recheck"
        };
        for (const key in overrides)
            base[key] = overrides[key];
        return base;
    }

    StateBox {
        title: "a release, idle"
        ForceUpdateView {
            width: parent.width
            height: 760
            model: specimen.page({})
        }
    }
    StateBox {
        title: "downloading 42 %"
        ForceUpdateView {
            width: parent.width
            height: 860
            model: specimen.page({
                installBox: InstallBox.Progress, progressText: "正在下载安装包 42%", showCancel: true,
                progress: 0.42, bytesText: "20.24 MB / 48.20 MB", primaryEnabled: false, installBusy: true,
                primaryLoadingLabel: "正在下载更新…"
            })
        }
    }
    StateBox {
        title: "failed"
        ForceUpdateView {
            width: parent.width
            height: 860
            model: specimen.page({
                installBox: InstallBox.Failed, installTitle: "更新未能完成",
                installMessage: "下载或校验安装包失败，请重试或改用浏览器下载。"
            })
        }
    }
    StateBox {
        title: "no release known, re-checking"
        ForceUpdateView {
            width: parent.width
            height: 640
            model: specimen.page({
                hasTarget: false, title: "需要更新后继续使用", versionLine: "当前版本 v1.0.2 (9) 已不再兼容",
                sizeText: "", changelog: "本次更新包含重要的接口兼容性或安全修复，升级后即可继续正常使用。",
                primaryEnabled: false, recheckLabel: "正在复检…", recheckEnabled: false
            })
        }
    }
}
