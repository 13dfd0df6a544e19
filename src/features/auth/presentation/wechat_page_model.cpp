/*
 * Presents the sign-in controller's state as the values a WeChat page binds to, and turns the web
 * view's reports into controller calls or page state. The getters for the body, the panels and the
 * challenge read the controller's state at each call, so one changed() refreshes them together.
 * What the web view reports, such as load progress and a load failure, is kept here and reset by
 * open(), by a reload or by a new challenge. open() starts the sign-in, a ticket address seen by
 * either navigation callback goes to handRedirect(), and popped() ends the visit.
 */
#include "features/auth/presentation/wechat_page_model.h"

#include "core/async/detached.h"
#include "core/platform/link_opener.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/presentation/wechat_navigation.h"

#include <QCoroTask>

#include <algorithm>
#include <chrono>

namespace qihe::auth {

namespace {

using namespace std::chrono_literals;

const QString kBlockedNotice = QStringLiteral("已阻止不受支持的页面跳转");
const QString kWechatNotOpened = QStringLiteral("未能打开微信，请确认已安装微信，或使用另一台设备扫码");
// The one page that opens WeChat's own links on purpose; every other page opens web addresses only.
const platform::LinkRule kWechatLinks {{QStringLiteral("weixin")}};

// Falls back to an empty state when there is no controller or it has been destroyed (the QPointer
// is null then), so the getters need no null check. That state is static because a reference to it
// is returned.
const AuthState &stateOf(const QPointer<AuthController> &auth)
{
    static const AuthState none;
    return auth ? auth->state() : none;
}

// Wraps the bool task in one without a result for runDetached(). The task is taken by value, so
// the coroutine's own frame holds it until it finishes.
QCoro::Task<> completion(QCoro::Task<bool> redirect)
{
    co_await std::move(redirect);
}

} // namespace

WechatPageModel::WechatPageModel(
    AuthController *auth, const async::Clock &clock, async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_clock(clock)
    , m_timers(timers)
{
    if (auth) {
        m_lastChallenge = auth->state().wechatChallenge();
        connect(auth, &AuthController::stateChanged, this, &WechatPageModel::authChanged);
    }
}

WechatPageModel::~WechatPageModel() = default;

// A pending or completing phase without a challenge leaves the switch, and the failure alone then
// picks the panel. While starting, a failure is not looked at.
QString WechatPageModel::bodyKind() const
{
    const AuthState &state = stateOf(m_auth);
    switch (state.phase()) {
    case AuthPhase::wechatPending:
    case AuthPhase::wechatCompleting:
        if (state.wechatChallenge())
            return QStringLiteral("challenge");
        break;
    case AuthPhase::wechatStarting:
        return QStringLiteral("starting");
    case AuthPhase::authenticated:
        return QStringLiteral("done");
    default:
        break;
    }
    return state.failure() ? QStringLiteral("failure") : QStringLiteral("idle");
}

QString WechatPageModel::panelTitle() const
{
    const auto &failure = stateOf(m_auth).failure();
    if (!failure)
        return QStringLiteral("扫码登录");
    return failure->kind() == AuthFailureKind::expired ? QStringLiteral("二维码已过期")
                                                       : QStringLiteral("扫码登录未完成");
}

QString WechatPageModel::panelIcon() const
{
    const auto &failure = stateOf(m_auth).failure();
    if (!failure)
        return QStringLiteral("qrCode");
    return failure->kind() == AuthFailureKind::expired ? QStringLiteral("timerOff") : QStringLiteral("error");
}

QString WechatPageModel::panelTone() const
{
    const auto &failure = stateOf(m_auth).failure();
    // An expired code keeps the neutral tone; any other failure gets the error tone.
    return failure && failure->kind() != AuthFailureKind::expired ? QStringLiteral("error")
                                                                  : QStringLiteral("neutral");
}

QString WechatPageModel::panelMessage() const
{
    const auto &failure = stateOf(m_auth).failure();
    return failure ? failure->message() : QStringLiteral("获取二维码后，请使用另一台设备上的微信扫码。");
}

QString WechatPageModel::retryLabel() const
{
    return stateOf(m_auth).failure() ? QStringLiteral("重新获取二维码") : QStringLiteral("获取二维码");
}

QUrl WechatPageModel::authUrl() const
{
    const auto &challenge = stateOf(m_auth).wechatChallenge();
    return challenge ? challenge->authUrl() : QUrl();
}

QString WechatPageModel::webViewKey() const
{
    const auto &challenge = stateOf(m_auth).wechatChallenge();
    if (!challenge)
        return {};
    // After two reloads the key ends in "-2". A new challenge changes the part before it, so the
    // count may run on from one challenge to the next.
    return QStringLiteral("%1-%2").arg(challenge->identity()).arg(m_reloadCount);
}

WechatCountdown WechatPageModel::countdown() const
{
    const auto &challenge = stateOf(m_auth).wechatChallenge();
    // The empty countdown has no text and no warning, unlike an expired one, which shows 00:00
    // with the warning set.
    if (!challenge)
        return {};
    return wechatCountdown(challenge->expiresAt(), m_clock.now());
}

bool WechatPageModel::retryNoticeVisible() const
{
    return bodyKind() == u"challenge" && stateOf(m_auth).failure().has_value();
}

QString WechatPageModel::retryNoticeMessage() const
{
    return retryNoticeVisible() ? stateOf(m_auth).failure()->message() : QString();
}

bool WechatPageModel::progressVisible() const
{
    return m_progress < 100 && !m_loadFailed && !completing();
}

bool WechatPageModel::loadFailedVisible() const
{
    return m_loadFailed && !completing();
}

bool WechatPageModel::completing() const
{
    return stateOf(m_auth).phase() == AuthPhase::wechatCompleting;
}

void WechatPageModel::open()
{
    m_shown = true;
    m_progress = 0;
    m_loadFailed = false;
    m_reloadCount = 0;
    // A page opened anew may open WeChat once, as any page load may.
    m_outside.pageLoadStarted();
    // Noted before startWechat(), so that a challenge arriving later differs from it and
    // authChanged() resets the load state.
    m_lastChallenge = stateOf(m_auth).wechatChallenge();
    m_ticker = m_timers.repeating(1s, [this] { tick(); });
    emit changed();
    if (m_auth)
        async::runDetached(m_auth->startWechat());
}

void WechatPageModel::retry()
{
    if (m_auth)
        async::runDetached(m_auth->startWechat());
}

void WechatPageModel::usePassword()
{
    emit closeRequested();
}

void WechatPageModel::popped()
{
    // A second call does nothing, so it cannot cancel a sign-in that another visit has begun
    // since.
    if (!m_shown)
        return;
    m_shown = false;
    m_ticker.cancel();
    emit changed();
    if (!m_auth)
        return;
    m_auth->cancelWechat();
    // The phase is read after cancelWechat(), which may have changed it; outside signedOut the
    // failure is left alone.
    if (m_auth->state().phase() == AuthPhase::signedOut)
        m_auth->clearFailure();
}

void WechatPageModel::reloadPage()
{
    m_loadFailed = false;
    m_progress = 0;
    ++m_reloadCount;
    emit changed();
}

qreal WechatPageModel::sideInset(qreal width) const
{
    // 359 gives 16, 360 gives 24.
    return width < 360 ? 16 : 24;
}

// Returns true for allow alone. The other decisions do their work here and still return false, so
// the web view does not load the address.
bool WechatPageModel::shouldAllowNavigation(const web::NavigationRequest &request)
{
    const WechatNavigationDecision decision
        = decideWechatNavigation(request.url, request.isMainFrame, stateOf(m_auth).wechatChallenge());
    switch (decision.action) {
    case WechatNavigationAction::allow:
        return true;
    case WechatNavigationAction::handToController:
        handRedirect(request.url);
        break;
    case WechatNavigationAction::openOutside:
        // Only the page itself opens WeChat, a frame never; once per load or tap in the page.
        if (m_outside.take(request.isMainFrame))
            openOutside(request.url);
        break;
    case WechatNavigationAction::refuse:
        if (decision.notice)
            notify(kBlockedNotice);
        break;
    }
    return false;
}

void WechatPageModel::onUrlChanged(const QString &url)
{
    // A ticket-bearing address reached without a navigation decision; a second report of the same
    // redirect finds the controller completing already and changes nothing.
    const auto &challenge = stateOf(m_auth).wechatChallenge();
    if (challenge && challenge->ticketFromRedirect(url))
        handRedirect(url);
}

void WechatPageModel::onProgress(int progress)
{
    // Clamped before the comparison, so a report of 120 after 100 counts as no change and emits
    // nothing.
    progress = std::clamp(progress, 0, 100);
    if (!m_shown || progress == m_progress)
        return;
    m_progress = progress;
    emit changed();
}

void WechatPageModel::onMainFrameError()
{
    // While completing, the overlay covers the web view already; in other phases there is none.
    if (!m_shown || stateOf(m_auth).phase() != AuthPhase::wechatPending)
        return;
    m_loadFailed = true;
    emit changed();
}

void WechatPageModel::onTap()
{
    m_outside.tapped();
}

void WechatPageModel::onLoadStarted()
{
    m_outside.pageLoadStarted();
}

void WechatPageModel::authChanged()
{
    const auto &challenge = stateOf(m_auth).wechatChallenge();
    // A state change that keeps the challenge, such as a new failure during polling, leaves the
    // progress and the load-failure panel as they are.
    if (challenge != m_lastChallenge) {
        m_lastChallenge = challenge;
        m_loadFailed = false;
        m_progress = 0;
    }
    // Emitted even for the same challenge, since the phase and the failure also feed the getters.
    emit changed();
}

void WechatPageModel::handRedirect(const QString &url)
{
    if (m_auth)
        async::runDetached(completion(m_auth->handleWechatRedirect(url)));
}

// The gate's allowance is already spent here, so after a failed opening the next attempt needs
// another tap or page load.
void WechatPageModel::openOutside(const QString &url)
{
    if (!platform::openLink(url, kWechatLinks))
        notify(kWechatNotOpened);
}

void WechatPageModel::notify(const QString &text)
{
    // Dropped once the page is popped, when a late web view report has no page to show its message
    // on.
    if (m_shown)
        emit messageRequested(text);
}

void WechatPageModel::tick()
{
    // Nothing is stored per tick: changed() makes the page read countdown() again, which asks the
    // clock. Without a challenge no value depends on the time, so the tick is skipped.
    if (m_shown && stateOf(m_auth).wechatChallenge())
        emit changed();
}

} // namespace qihe::auth
