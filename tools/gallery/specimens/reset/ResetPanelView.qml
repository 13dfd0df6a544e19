pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Auth
import Qihe.Gallery

// The panel bodies of the password reset: loading, completed, unknown (status query running),
// unavailable, expired, failed, and the verification step without methods.
Column {
    id: specimen

    spacing: 20

    component Panel: ResetPanelView {
        width: parent.width
        bounded: false
    }

    function button(label, filled, icon, extra) {
        return Object.assign({ key: "", label: label, filled: filled, icon: icon ?? "", enabled: true,
                               loading: false, loadingLabel: "", action: "" }, extra ?? {});
    }

    StateBox {
        title: "loading"
        Panel {
            panel: ({ key: "reset.loading", title: "正在连接学校找回密码服务…", message: "请稍候，正在获取当前账号核验配置。",
                      loading: true, tone: PanelTone.Neutral, buttons: [] })
        }
    }
    StateBox {
        title: "completed, sessions revoked"
        Panel {
            panel: ({ key: "reset.completed", title: "密码已重置", icon: "check", tone: PanelTone.Neutral,
                      message: "新密码已生效，该账号原有的登录会话已自动失效，请使用新密码登录。",
                      buttons: [specimen.button("返回登录", true)] })
        }
    }
    StateBox {
        title: "unknown, status query running"
        Panel {
            panel: ({ key: "reset.unknown", title: "改密结果待核对", icon: "info", tone: PanelTone.Neutral,
                      message: "改密请求已提交，但暂时无法确认最终结果。请尝试用新密码登录，或前往学校页面核对，请勿重复提交。\n该账号原有的登录会话已被撤销。",
                      buttons: [specimen.button("返回登录尝试", true),
                                specimen.button("查询当前进度", false, "", { enabled: false, loading: true, loadingLabel: "正在查询…" }),
                                specimen.button("打开学校官方网页", false)] })
        }
    }
    StateBox {
        title: "unavailable (frozen)"
        Panel {
            panel: ({ key: "reset.unavailable", title: "账号已被冻结", icon: "error", tone: PanelTone.Error,
                      message: "请前往学校统一身份认证页面查看账号状态或联系学校处理。",
                      buttons: [specimen.button("打开学校官方网页", true), specimen.button("返回登录", false)] })
        }
    }
    StateBox {
        title: "expired"
        Panel {
            panel: ({ key: "reset.expired", title: "找回流程已失效", icon: "refresh", tone: PanelTone.Neutral,
                      message: "当前流程已过期或验证次数已用尽，请重新开始。",
                      buttons: [specimen.button("重新开始", true, "refresh"), specimen.button("返回登录", false)] })
        }
    }
    StateBox {
        title: "failed"
        Panel {
            panel: ({ key: "reset.failed", title: "暂时无法找回密码", icon: "wifiOff", tone: PanelTone.Error,
                      message: "学校找回密码服务暂时不可用，请稍后重试。",
                      buttons: [specimen.button("重新开始", true, "refresh"), specimen.button("使用学校官方网页", false)] })
        }
    }
    StateBox {
        title: "verification without methods"
        Panel {
            panel: ({ key: "reset.noMethods", title: "暂无可用的自助验证方式", icon: "lock", tone: PanelTone.Neutral,
                      message: "学校未返回当前账号可用的手机、邮箱或密保问题，请前往学校官方页面找回密码。",
                      buttons: [specimen.button("打开学校官方网页", true), specimen.button("返回登录", false)] })
        }
    }
}
