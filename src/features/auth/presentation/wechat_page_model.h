#pragma once

#include "core/async/clock.h"
#include "core/async/timer_handle.h"
#include "core/async/timer_source.h"
#include "features/auth/domain/wechat_challenge.h"
#include "features/auth/presentation/wechat_countdown.h"
#include "features/auth/presentation/web_page_rules.h"
#include "shared/web/web_view_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::auth {

class AuthController;

/// The fixed texts of the WeChat page.
struct WechatPageTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString closeTooltip MEMBER closeTooltip CONSTANT)
    Q_PROPERTY(QString starting MEMBER starting CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString usePassword MEMBER usePassword CONSTANT)
    Q_PROPERTY(QString retryNoticeTitle MEMBER retryNoticeTitle CONSTANT)
    Q_PROPERTY(QString progressLabel MEMBER progressLabel CONSTANT)
    Q_PROPERTY(QString loadFailedTitle MEMBER loadFailedTitle CONSTANT)
    Q_PROPERTY(QString loadFailedMessage MEMBER loadFailedMessage CONSTANT)
    Q_PROPERTY(QString reload MEMBER reload CONSTANT)
    Q_PROPERTY(QString completingTitle MEMBER completingTitle CONSTANT)
    Q_PROPERTY(QString completingMessage MEMBER completingMessage CONSTANT)
    Q_PROPERTY(QString scanHintTitle MEMBER scanHintTitle CONSTANT)
    Q_PROPERTY(QString scanHintText MEMBER scanHintText CONSTANT)

public:
    QString title = QStringLiteral("微信扫码登录");
    QString closeTooltip = QStringLiteral("关闭");
    QString starting = QStringLiteral("正在获取扫码入口…");
    QString done = QStringLiteral("登录成功");
    /// The panels' second button and the scan hint's text button.
    QString usePassword = QStringLiteral("改用账号密码登录");
    QString retryNoticeTitle = QStringLiteral("正在自动重试");
    /// The progress bar's accessibility label.
    QString progressLabel = QStringLiteral("授权页面加载中");
    QString loadFailedTitle = QStringLiteral("授权页面加载失败");
    QString loadFailedMessage = QStringLiteral("请检查网络连接后重试。");
    QString reload = QStringLiteral("重新加载");
    QString completingTitle = QStringLiteral("正在确认登录…");
    QString completingMessage = QStringLiteral("已收到扫码结果，请稍候，不要关闭此页面。");
    QString scanHintTitle = QStringLiteral("请用另一台设备上的微信扫码");
    QString scanHintText = QStringLiteral("受微信限制，在同一台手机上截图或长按识别二维码无法完成登录。扫码并"
                                          "在微信中确认后，本页会自动完成登录。");
};

/// The WeChat sign-in page: follows the sign-in controller's WeChat phases, challenge and failure,
/// and holds what the page draws beyond them (the web view's progress and load failure, the
/// reload count, the 1-second countdown ticker). It is the web view's client: it decides every
/// navigation with decideWechatNavigation(), hands the portal's ticket redirect to the controller
/// (never loading it) and opens "weixin" addresses outside the app.
///
/// One model serves one visit of the page: the login page makes and opens it for each tap of its
/// WeChat button, and QML calls popped() as soon as the page is popped, by any means (not when the
/// page is finally taken down after its closing slide, by which time a new visit may be under way). Everything notifies through changed(); the countdown is read from the clock at each
/// read and refreshed every second while the page is shown with a challenge.
class WechatPageModel final : public QObject, public web::WebViewClient
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the login page makes the WeChat page's model for each visit")
    Q_INTERFACES(qihe::web::WebViewClient)
    Q_DISABLE_COPY_MOVE(WechatPageModel)

    Q_PROPERTY(qihe::auth::WechatPageTexts texts READ texts CONSTANT)
    /// Between open() and popped().
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    /// What the body shows, also the key of its fade-through switch: "challenge" (the web view),
    /// "starting", "done", "idle" (the start panel) or "failure" (the failure panel).
    Q_PROPERTY(QString bodyKind READ bodyKind NOTIFY changed)

    // The start and failure panels ("idle", "failure"), keyed "wechat.failure".
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY changed)
    /// The panel's icon: "qrCode", "timerOff" or "error".
    Q_PROPERTY(QString panelIcon READ panelIcon NOTIFY changed)
    /// The panel's tone: "neutral" or "error".
    Q_PROPERTY(QString panelTone READ panelTone NOTIFY changed)
    Q_PROPERTY(QString panelMessage READ panelMessage NOTIFY changed)
    /// The first button, keyed "wechat.retry": "获取二维码" or "重新获取二维码".
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)

    // The challenge view ("challenge").
    /// The web view's first address: the challenge's authorisation page.
    Q_PROPERTY(QUrl authUrl READ authUrl NOTIFY changed)
    /// Changes with every new challenge and every reload: the page builds a fresh web view then.
    Q_PROPERTY(QString webViewKey READ webViewKey NOTIFY changed)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed)
    Q_PROPERTY(QString countdownLabel READ countdownLabel NOTIFY changed)
    Q_PROPERTY(bool countdownWarning READ countdownWarning NOTIFY changed)
    /// The warning banner "正在自动重试" with the failure's message, while a challenge is shown
    /// with a failure (the controller keeps polling).
    Q_PROPERTY(bool retryNoticeVisible READ retryNoticeVisible NOTIFY changed)
    Q_PROPERTY(QString retryNoticeMessage READ retryNoticeMessage NOTIFY changed)
    /// The web view's last load progress, 0..100.
    Q_PROPERTY(int progress READ progress NOTIFY changed)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY changed)
    /// The progress bar has no value yet (progress 0); otherwise it shows progress / 100.
    Q_PROPERTY(bool progressIndeterminate READ progressIndeterminate NOTIFY changed)
    /// The load-failure panel ("wechat.loadFailed") covers the web view.
    Q_PROPERTY(bool loadFailedVisible READ loadFailedVisible NOTIFY changed)
    /// The completing overlay ("wechat.completing") covers the web view.
    Q_PROPERTY(bool completing READ completing NOTIFY changed)

public:
    /// `auth`, `clock` and `timers` must outlive the model.
    WechatPageModel(AuthController *auth, const async::Clock &clock = async::systemClock(),
        async::TimerSource &timers = async::systemTimers(), QObject *parent = nullptr);
    ~WechatPageModel() override;

    WechatPageTexts texts() const { return {}; }
    bool isShown() const { return m_shown; }
    QString bodyKind() const;

    QString panelTitle() const;
    QString panelIcon() const;
    QString panelTone() const;
    QString panelMessage() const;
    QString retryLabel() const;

    QUrl authUrl() const;
    QString webViewKey() const;
    WechatCountdown countdown() const;
    QString countdownText() const { return countdown().text; }
    QString countdownLabel() const { return countdown().accessibleLabel; }
    bool countdownWarning() const { return countdown().warning; }
    bool retryNoticeVisible() const;
    QString retryNoticeMessage() const;
    int progress() const { return m_progress; }
    bool progressVisible() const;
    bool progressIndeterminate() const { return m_progress == 0; }
    bool loadFailedVisible() const;
    bool completing() const;

    /// The page is pushed: starts WeChat sign-in (not awaited) and the countdown ticker.
    Q_INVOKABLE void open();
    /// The panels' first button: a new challenge (not awaited).
    Q_INVOKABLE void retry();
    /// The close button and "改用账号密码登录": asks the page to pop (closeRequested()).
    Q_INVOKABLE void usePassword();
    /// The page was popped, by any means: stops the ticker, ends a WeChat phase left behind and
    /// clears its failure so that it does not stay on the login page.
    Q_INVOKABLE void popped();
    /// "重新加载": a fresh web view loads the authorisation page again; the challenge and its
    /// countdown stay.
    Q_INVOKABLE void reloadPage();
    /// The challenge view's side inset for a screen `width` points wide.
    Q_INVOKABLE qreal sideInset(qreal width) const;

    // The web view's client.
    bool shouldAllowNavigation(const web::NavigationRequest &request) override;
    void onUrlChanged(const QString &url) override;
    void onProgress(int progress) override;
    void onMainFrameError() override;
    void onTap() override;
    void onLoadStarted() override;

signals:
    void changed();
    /// Show `text` for 4 seconds, in place of any message shown.
    void messageRequested(const QString &text);
    /// Pop the page.
    void closeRequested();

private:
    void authChanged();
    void handRedirect(const QString &url);
    void openOutside(const QString &url);
    void notify(const QString &text);
    void tick();

    QPointer<AuthController> m_auth;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    async::TimerHandle m_ticker;
    bool m_shown = false;
    int m_progress = 0;
    bool m_loadFailed = false;
    int m_reloadCount = 0;
    std::optional<WechatChallenge> m_lastChallenge;
    // WeChat opens at most once per tap in the page (or once for a page that loads).
    OutsideAppGate m_outside;
};

} // namespace qihe::auth
