/*
 * Runs sign-in by password, by WeChat code or from a stored session, and publishes each step as a
 * new AuthState through stateChanged. A flow that takes over calls begin(), which stops the WeChat
 * timers and raises a shared revision; after a wait, a flow compares its own number with the
 * current one and drops its result when it has been superseded. Saves and clears of the stored
 * record go through one storage chain, and accept() publishes a session only once its save has
 * finished.
 */
#include "features/auth/application/auth_controller.h"

#include "core/async/attempt.h"
#include "core/async/detached.h"
#include "core/text/white_space.h"

#include <chrono>

namespace qihe::auth {

namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 2s;

const QString kEnterCredentials = QStringLiteral("请输入学号和 CAS 密码");
const QString kEnterCaptcha = QStringLiteral("请输入图形验证码");
const QString kCaptchaLapsed = QStringLiteral("验证码已失效，请重新登录");
const QString kSessionLapsed = QStringLiteral("登录信息已过期，请重试");
const QString kUnexpected = QStringLiteral("操作未完成，请稍后重试");
const QString kSessionInvalid = QStringLiteral("登录已失效，请重新登录");
const QString kQrLapsed = QStringLiteral("二维码已过期，请重新获取");
const QString kQrFailed = QStringLiteral("扫码登录失败，请重新获取二维码");
const QString kQrNoSession = QStringLiteral("扫码未返回登录信息");

// The states are built from empty fields, so a session, challenge or failure of the previous state
// disappears unless a helper sets it again.
AuthState::Fields phaseOnly(AuthPhase phase)
{
    AuthState::Fields fields;
    fields.phase = phase;
    return fields;
}

AuthState::Fields signedOutWith(
    std::optional<AuthFailure> failure, std::optional<LoginCaptchaChallenge> captcha = std::nullopt)
{
    AuthState::Fields fields = phaseOnly(AuthPhase::signedOut);
    fields.failure = std::move(failure);
    fields.captcha = std::move(captcha);
    return fields;
}

AuthState::Fields wechatWith(
    AuthPhase phase, WechatChallenge challenge, std::optional<AuthFailure> failure = {})
{
    AuthState::Fields fields = phaseOnly(phase);
    fields.wechatChallenge = std::move(challenge);
    fields.failure = std::move(failure);
    return fields;
}

AuthState::Fields authenticatedWith(
    AuthSession session, std::optional<AuthFailure> failure = {}, bool refreshing = false)
{
    AuthState::Fields fields = phaseOnly(AuthPhase::authenticated);
    fields.session = std::move(session);
    fields.failure = std::move(failure);
    fields.refreshing = refreshing;
    return fields;
}

// Keeps apart what failureOf() merges: an exception that is not an AuthFailure gives no kind here,
// while failureOf() reports it as a server failure.
std::optional<AuthFailureKind> authFailureKind(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthFailure &failure) {
        return failure.kind();
    } catch (...) {
        return std::nullopt;
    }
}

// Both arguments are taken by value, so the coroutine frame keeps them alive even when the
// controller is destroyed before the backend answers.
QCoro::Task<> revokeIgnoringOutcome(std::shared_ptr<AuthRepository> repository, AuthSession session)
{
    try {
        auto revocation = repository->revoke(std::move(session));
        co_await std::move(revocation);
    } catch (...) {
        // Revocation is a courtesy to the backend: the record is already gone.
    }
}

QCoro::Task<> saveStep(
    std::shared_ptr<AuthRepository> repository, AuthSession session, std::function<bool()> stillWanted)
{
    // Asked when the step runs, not when it is queued, so a sign-out in between keeps the old
    // session from being written. A skipped save ends normally, which is why accept() checks the
    // revision again afterwards.
    if (!stillWanted())
        co_return;
    auto saving = repository->saveSession(std::move(session));
    co_await std::move(saving);
}

} // namespace

AuthController::AuthController(std::shared_ptr<AuthRepository> repository, std::function<void()> onDispose,
    const async::Clock &clock, async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_onDispose(std::move(onDispose))
    , m_clock(clock)
    , m_timers(timers)
{ }

AuthController::~AuthController()
{
    // Suspended coroutines hold their own pointer to this record, and the flag tells them that the
    // members may no longer be touched.
    m_life->destroyed = true;
}

// Works on the shared record alone, so it can be called after the controller is destroyed.
// Destruction does not raise the revision, hence the separate flag.
bool AuthController::gone(const LifePtr &life, qint64 revision)
{
    return life->destroyed || life->disposed || life->revision != revision;
}

void AuthController::emitState(AuthState::Fields fields)
{
    if (m_life->disposed)
        return;
    // Stored before the signal, so that a listener that reads the state gets the new one.
    m_state = AuthState(std::move(fields));
    emit stateChanged();
}

// Makes the caller the current flow. If a flow holds revision 4 and another calls begin(), the new
// one gets 5 and the older finds itself gone after its next wait. The returned number has to be
// passed to each step that works for this flow.
qint64 AuthController::begin()
{
    stopWechatTimers();
    return ++m_life->revision;
}

void AuthController::stopWechatTimers()
{
    m_pollTimer.cancel();
    m_expiryTimer.cancel();
}

// Labels the error with the operation it interrupted. An unknown exception becomes a server
// failure, which poll() counts as passing, so it leads to another attempt there and not to a
// sign-out.
AuthFailure AuthController::failureOf(std::exception_ptr error, AuthOperation operation) const
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthFailure &failure) {
        return failure.withOperation(operation);
    } catch (...) {
        return AuthFailure(AuthFailureKind::server, kUnexpected, {.operation = operation});
    }
}

// ---- the storage chain ----

QCoro::Task<> AuthController::queueSave(AuthSession session, qint64 revision)
{
    const LifePtr life = m_life;
    std::function<bool()> stillWanted = [life, revision] { return !gone(life, revision); };
    // The step captures the repository and the life record but not `this`, so it does not need the
    // controller when its turn comes. saveStep() takes its arguments by value, so its frame does
    // not depend on the lambda either.
    std::function<QCoro::Task<>()> step = [repository = m_repository, session, stillWanted] {
        return saveStep(repository, session, stillWanted);
    };
    auto queued = m_storageChain.run<void>(std::move(step));
    co_await std::move(queued);
}

QCoro::Task<> AuthController::queueClear()
{
    // A queued clear runs even after dispose: the record must not outlive a sign-out.
    std::function<QCoro::Task<>()> step = [repository = m_repository] { return repository->clearSession(); };
    auto queued = m_storageChain.run<void>(std::move(step));
    co_await std::move(queued);
}

// ---- shared steps ----

QCoro::Task<> AuthController::accept(AuthSession session, qint64 revision)
{
    const LifePtr life = m_life;
    if (gone(life, revision))
        co_return;
    // Thrown, not emitted, because the callers react differently: signIn() ends signed out, while
    // restore() and renew() go on to handleSessionError().
    if (session.accessToken().isEmpty() || session.isExpired(now()))
        throw AuthFailure(AuthFailureKind::invalidResponse, kSessionLapsed);
    // Otherwise the QR code could expire while the save is pending; expireWechat() would raise the
    // revision and the session just granted would be dropped.
    stopWechatTimers();
    // The queue gets a copy, as the session is still needed for the state below. A failing save
    // throws here, so the authenticated state is not published by this call.
    auto saving = queueSave(session, revision);
    co_await std::move(saving);
    if (gone(life, revision))
        co_return;
    emitState(authenticatedWith(std::move(session)));
}

// Decides whether a session survives an error. An unauthorized failure clears the record and signs
// out. After any other failure, a session whose expiry is known and still ahead stays
// authenticated with the failure beside it: a network error ten minutes before expiry does not
// sign the user out. A session without an expiry is not kept.
QCoro::Task<> AuthController::handleSessionError(
    std::exception_ptr error, std::optional<AuthSession> session, qint64 revision, AuthOperation operation)
{
    const LifePtr life = m_life;
    AuthFailure failure = failureOf(error, operation);
    if (failure.kind() == AuthFailureKind::unauthorized) {
        auto clearing = async::attempt(queueClear());
        const auto cleared = co_await std::move(clearing);
        const std::exception_ptr clearError = cleared.error;
        // failureOf() is a member function, so destruction has to be ruled out before it; the
        // wider gone() check then guards the emit.
        if (life->destroyed)
            co_return;
        // A failed clear replaces the first failure, since the record may still be stored.
        if (clearError)
            failure = failureOf(clearError, operation);
        if (!gone(life, revision))
            emitState(signedOutWith(failure));
        co_return;
    }
    if (gone(life, revision))
        co_return;
    if (session && session->expiresAt() && !session->isExpired(now()))
        emitState(authenticatedWith(*session, failure));
    else
        emitState(signedOutWith(failure));
}

void AuthController::revokeQuietly(AuthSession session)
{
    async::runDetached(revokeIgnoringOutcome(m_repository, std::move(session)));
}

// ---- operations ----

QCoro::Task<> AuthController::restore()
{
    if (m_life->disposed || m_state.isBusy() || m_state.phase() == AuthPhase::authenticated)
        co_return;
    // Local copies stay valid after a wait even if the controller has been destroyed by then, when
    // its members can no longer be read.
    const LifePtr life = m_life;
    const auto repository = m_repository;
    const qint64 r = begin();
    emitState(phaseOnly(AuthPhase::restoring));

    auto reading = async::attempt(repository->readSession());
    const auto read = co_await std::move(reading);
    if (gone(life, r))
        co_return;
    if (read.error) {
        auto handling = handleSessionError(read.error, std::nullopt, r, AuthOperation::restore);
        co_await std::move(handling);
        co_return;
    }
    // The outer value is the outcome of the attempt, the inner one the record itself. No record is
    // an ordinary start: signed out, without a failure.
    const std::optional<AuthSession> stored = *read.value;
    if (!stored) {
        emitState(phaseOnly(AuthPhase::signedOut));
        co_return;
    }

    // Close to its expiry (or without one) the stored session is renewed, else confirmed.
    auto confirmation = async::attempt(
        stored->needsRefresh(now()) ? repository->refresh(*stored) : repository->current(*stored));
    const auto confirmed = co_await std::move(confirmation);
    if (gone(life, r))
        co_return;
    if (confirmed.error) {
        // The stored session goes along, so a start without network still ends authenticated while
        // that session has time left.
        auto handling = handleSessionError(confirmed.error, stored, r, AuthOperation::restore);
        co_await std::move(handling);
        co_return;
    }

    const std::optional<AuthSession> fresh = confirmed.value;
    auto acceptance = async::attempt(accept(*fresh, r));
    const auto accepted = co_await std::move(acceptance);
    const std::exception_ptr error = accepted.error;
    // Handing on the session just received, not the stored one, lets a failed save still end
    // authenticated with the newer session.
    if (error && !gone(life, r)) {
        auto handling = handleSessionError(error, fresh, r, AuthOperation::restore);
        co_await std::move(handling);
    }
}

QCoro::Task<> AuthController::signIn(
    QString username, QString password, std::optional<QString> challengeId, std::optional<QString> captcha)
{
    if (m_life->disposed || m_state.isBusy() || m_state.phase() == AuthPhase::authenticated)
        co_return;
    const LifePtr life = m_life;
    const auto repository = m_repository;
    // Read before the first emit, which replaces the state and the captcha in it.
    const std::optional<LoginCaptchaChallenge> pending = m_state.captcha();
    const qint64 r = begin();

    // Only the user name is trimmed; spaces in the password may belong to it and are passed on.
    const QString user = text::trimmed(username);
    if (user.isEmpty() || password.isEmpty()) {
        emitState(signedOutWith(AuthFailure(
            AuthFailureKind::validation, kEnterCredentials, {.operation = AuthOperation::signIn})));
        co_return;
    }
    // Only the challenge on screen has a known expiry, so only its answer can be refused here
    // without a request. An answer to another id goes to the repository.
    if (challengeId && pending && *challengeId == pending->challengeId() && now() >= pending->expiresAt()) {
        emitState(signedOutWith(AuthFailure(AuthFailureKind::expired, kCaptchaLapsed,
            {.operation = AuthOperation::signIn, .code = QStringLiteral("challenge_expired")})));
        co_return;
    }
    // The id and the answer come together or not at all. An id with the answer "  " is neither
    // plain nor answered, so it is refused and the pending challenge is put back for another try.
    const bool plain = !challengeId && !captcha;
    const bool answered = challengeId && !challengeId->isEmpty() && captcha && !text::isBlank(*captcha);
    if (!plain && !answered) {
        emitState(signedOutWith(
            AuthFailure(AuthFailureKind::validation, kEnterCaptcha, {.operation = AuthOperation::signIn}),
            pending));
        co_return;
    }

    emitState(phaseOnly(AuthPhase::signingIn));
    auto signingIn = async::attempt(repository->signIn(user, password, challengeId, captcha));
    auto signedIn = co_await std::move(signingIn);
    if (gone(life, r))
        co_return;
    std::exception_ptr error = signedIn.error;
    if (!error) {
        auto acceptance = async::attempt(accept(std::move(*signedIn.value), r));
        const auto accepted = co_await std::move(acceptance);
        error = accepted.error;
    }
    if (!error || gone(life, r))
        co_return;
    AuthFailure failure = failureOf(error, AuthOperation::signIn);
    // Copied out in a statement of its own, because the next line moves the failure and the order
    // in which arguments are evaluated is not fixed.
    std::optional<LoginCaptchaChallenge> next = failure.captcha();
    emitState(signedOutWith(std::move(failure), std::move(next)));
}

QCoro::Task<> AuthController::refreshSession()
{
    if (m_life->disposed)
        co_return;
    // The first caller starts the renewal and later ones wait for the same operation, so several
    // requests that find the session near its expiry cause one refresh.
    if (!m_renewal) {
        const auto &session = m_state.session();
        if (m_state.phase() != AuthPhase::authenticated || !session || m_state.isBusy()
            || !session->needsRefresh(now()))
            co_return;
        auto renewal = async::SharedOperation<void>::start(renew(*session));
        // renew() can finish inside start(), and its reset of m_renewal has then already run.
        // Storing the finished operation would make later calls wait on it and start no renewal
        // again.
        if (!renewal->isFinished())
            m_renewal = renewal;
        co_await renewal->future();
        co_return;
    }
    // The local copy keeps the operation alive while it is awaited, as renew() resets the member
    // at its end.
    const auto renewal = m_renewal;
    co_await renewal->future();
}

QCoro::Task<> AuthController::renew(AuthSession session)
{
    const LifePtr life = m_life;
    const auto repository = m_repository;
    // Joins the current revision without raising it. A sign-out or invalidation during the refresh
    // does raise it, and the renewed session is then dropped.
    const qint64 r = m_life->revision;
    emitState(authenticatedWith(session, std::nullopt, true));

    auto renewal = async::attempt(repository->refresh(session));
    const auto renewed = co_await std::move(renewal);
    std::exception_ptr error = renewed.error;
    if (!error && !gone(life, r)) {
        auto acceptance = async::attempt(accept(*renewed.value, r));
        const auto accepted = co_await std::move(acceptance);
        error = accepted.error;
    }
    if (error && !gone(life, r)) {
        // If the refresh worked and only accepting it failed, the renewed session is the one to
        // keep; otherwise it is the one that was to be renewed.
        std::optional<AuthSession> last = renewed.value ? renewed.value : std::optional<AuthSession>(session);
        auto handling = handleSessionError(error, std::move(last), r, AuthOperation::refresh);
        co_await std::move(handling);
    }
    // Done for a superseded run too, or refreshSession() would go on waiting for this finished
    // operation.
    if (!life->destroyed)
        m_renewal.reset();
}

QCoro::Task<> AuthController::invalidateSession(QString token)
{
    // Comparing tokens keeps a late report about an already replaced token from ending the newer
    // session.
    if (m_life->disposed || m_state.phase() != AuthPhase::authenticated || !m_state.session()
        || m_state.session()->accessToken() != token)
        co_return;
    const LifePtr life = m_life;
    const qint64 r = begin();
    // Published before the clear is awaited, so the session leaves the state at once. A second
    // state follows only if the clear fails.
    emitState(signedOutWith(
        AuthFailure(AuthFailureKind::unauthorized, kSessionInvalid, {.operation = AuthOperation::refresh})));
    auto clearing = async::attempt(queueClear());
    const auto cleared = co_await std::move(clearing);
    const std::exception_ptr error = cleared.error;
    if (error && !gone(life, r))
        emitState(signedOutWith(failureOf(error, AuthOperation::signOut)));
}

QCoro::Task<> AuthController::signOut()
{
    // Other busy phases do not block a sign-out: it supersedes a running sign-in, restore or
    // refresh through begin().
    if (m_life->disposed || m_state.phase() == AuthPhase::signingOut)
        co_return;
    const LifePtr life = m_life;
    // The next emit drops the session from the state, but its token is still needed for the
    // revocation.
    const std::optional<AuthSession> noted = m_state.session();
    const qint64 r = begin();
    emitState(phaseOnly(AuthPhase::signingOut));
    auto clearing = async::attempt(queueClear());
    const auto cleared = co_await std::move(clearing);
    const std::exception_ptr error = cleared.error;
    if (gone(life, r))
        co_return;
    emitState(phaseOnly(AuthPhase::signedOut));
    if (error) {
        // The token stays valid at the backend until the record is gone: no revocation yet.
        emitState(signedOutWith(failureOf(error, AuthOperation::signOut)));
        co_return;
    }
    if (noted)
        revokeQuietly(*noted);
}

void AuthController::clearFailure()
{
    if (m_life->disposed || !m_state.failure())
        return;
    // Starts from the current fields, unlike phaseOnly(), so that the phase, session and challenge
    // stay and only the notice goes.
    AuthState::Fields fields = m_state.fields();
    fields.failure.reset();
    emitState(std::move(fields));
}

void AuthController::clearCaptcha()
{
    if (m_life->disposed || !m_state.captcha())
        return;
    // A captcha is published only with the signed-out phase, so the phase does not change here;
    // the failure shown beside it goes too.
    emitState(phaseOnly(AuthPhase::signedOut));
}

QCoro::Task<HelpLinks> AuthController::helpLinks()
{
    // Takes no revision and leaves the state alone; a failure reaches the caller as an exception.
    const auto repository = m_repository;
    auto fetching = repository->helpLinks();
    HelpLinks links = co_await std::move(fetching);
    co_return links;
}

void AuthController::dispose()
{
    if (m_life->disposed)
        return;
    // Set before the callback runs, so a nested or later dispose() returns early and m_onDispose
    // is called once. Suspended flows find themselves gone after their wait.
    m_life->disposed = true;
    ++m_life->revision;
    stopWechatTimers();
    if (m_onDispose)
        m_onDispose();
    QObject::disconnect(this, nullptr, nullptr, nullptr);
}

// ---- WeChat ----

QCoro::Task<> AuthController::startWechat()
{
    if (m_life->disposed || m_state.isBusy() || m_state.phase() == AuthPhase::authenticated)
        co_return;
    const LifePtr life = m_life;
    const auto repository = m_repository;
    const qint64 r = begin();
    emitState(phaseOnly(AuthPhase::wechatStarting));
    auto starting = async::attempt(repository->startWechat());
    const auto started = co_await std::move(starting);
    if (gone(life, r))
        co_return;
    if (started.error) {
        emitState(signedOutWith(failureOf(started.error, AuthOperation::wechat)));
        co_return;
    }
    // Published before watching starts, because watchChallenge() may find the challenge already
    // expired, and that signed-out state has to be the last one.
    emitState(wechatWith(AuthPhase::wechatPending, *started.value));
    watchChallenge(*started.value, r);
}

// Arms a single round. Polling repeats because poll() comes back here after a pending answer or a
// passing fault, so the next request starts two seconds after the last answer was handled and not
// on a fixed beat.
void AuthController::watchChallenge(WechatChallenge challenge, qint64 revision)
{
    if (m_life->disposed || m_life->revision != revision)
        return;
    if (now() >= challenge.expiresAt()) {
        expireWechat();
        return;
    }
    armExpiry(challenge, revision);
    m_pollTimer.cancel();
    // The timer belongs to this controller: destroying it cancels the callback.
    m_pollTimer = m_timers.singleShot(
        kPollInterval, [this, challenge, revision] { async::runDetached(poll(challenge, revision)); });
}

void AuthController::armExpiry(WechatChallenge challenge, qint64 revision)
{
    m_expiryTimer.cancel();
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(challenge.expiresAt() - now());
    m_expiryTimer = m_timers.singleShot(left, [this, revision] {
        if (!m_life->disposed && m_life->revision == revision)
            expireWechat();
    });
}

void AuthController::expireWechat()
{
    // Raising the revision first makes a request still under way stale, so a late success cannot
    // sign in after the code was reported as expired.
    begin();
    emitState(signedOutWith(
        AuthFailure(AuthFailureKind::expired, kQrLapsed, {.operation = AuthOperation::wechat})));
}

QCoro::Task<> AuthController::poll(WechatChallenge challenge, qint64 revision)
{
    const LifePtr life = m_life;
    const auto repository = m_repository;
    if (gone(life, revision))
        co_return;
    // The attempt spans the answer and its handling, so an error thrown by accept() arrives in the
    // same place as a failed request.
    auto answering = async::attempt(answerWechat(repository->checkWechat(challenge), challenge, revision));
    const auto answered = co_await std::move(answering);
    const std::exception_ptr error = answered.error;
    if (!error || gone(life, revision))
        co_return;
    AuthFailure failure = failureOf(error, AuthOperation::wechat);
    if (failure.kind() == AuthFailureKind::network || failure.kind() == AuthFailureKind::server) {
        // A passing fault: keep the code on screen with the notice and ask again.
        emitState(wechatWith(AuthPhase::wechatPending, challenge, std::move(failure)));
        watchChallenge(challenge, revision);
        co_return;
    }
    begin();
    emitState(signedOutWith(std::move(failure)));
}

QCoro::Task<> AuthController::answerWechat(
    QCoro::Task<WechatResult> asking, WechatChallenge challenge, qint64 revision)
{
    const LifePtr life = m_life;
    WechatResult result = co_await std::move(asking);
    // Checked before applyWechatResult(), a member function that could not be called on a
    // destroyed controller.
    if (gone(life, revision))
        co_return;
    auto applying = applyWechatResult(std::move(result), std::move(challenge), revision);
    co_await std::move(applying);
}

QCoro::Task<> AuthController::applyWechatResult(
    WechatResult result, WechatChallenge challenge, qint64 revision)
{
    const LifePtr life = m_life;
    if (gone(life, revision))
        co_return;
    switch (result.status()) {
    case WechatStatus::pending:
        // Passing no failure also removes the notice left by an earlier passing fault.
        emitState(wechatWith(AuthPhase::wechatPending, challenge));
        watchChallenge(challenge, revision);
        co_return;
    case WechatStatus::success: {
        if (!result.session())
            throw AuthFailure(AuthFailureKind::invalidResponse, kQrNoSession);
        auto acceptance = accept(*result.session(), revision);
        co_await std::move(acceptance);
        co_return;
    }
    case WechatStatus::expired:
        expireWechat();
        co_return;
    case WechatStatus::failed:
        begin();
        emitState(signedOutWith(
            AuthFailure(AuthFailureKind::rejected, kQrFailed, {.operation = AuthOperation::wechat})));
        co_return;
    }
}

QCoro::Task<bool> AuthController::handleWechatRedirect(QString url)
{
    if (m_life->disposed)
        co_return false;
    const std::optional<WechatChallenge> challenge = m_state.wechatChallenge();
    // The result says whether the URL belongs to the current challenge, not whether the sign-in
    // worked: false leaves the URL to the caller.
    if (!challenge || !challenge->ticketFromRedirect(url))
        co_return false;
    if (m_state.phase() != AuthPhase::wechatPending)
        co_return true; // a second report of the same redirect, or a stale one
    if (now() >= challenge->expiresAt()) {
        expireWechat();
        co_return true;
    }
    const LifePtr life = m_life;
    const auto repository = m_repository;
    // A poll still under way becomes stale here, so its answer cannot compete with the completion.
    const qint64 r = begin();
    emitState(wechatWith(AuthPhase::wechatCompleting, *challenge));
    // begin() stopped both timers. Polling stays off while completing, but the expiry still has to
    // end a completion that takes too long.
    armExpiry(*challenge, r);
    auto answering = async::attempt(answerWechat(repository->completeWechat(*challenge, url), *challenge, r));
    const auto answered = co_await std::move(answering);
    const std::exception_ptr error = answered.error;
    if (!error || gone(life, r))
        co_return true;
    const auto kind = authFailureKind(error);
    AuthFailure failure = failureOf(error, AuthOperation::wechat);
    // These kinds end the attempt. Anything else, including an unknown exception with no kind,
    // returns to the pending code and polls on.
    if (kind == AuthFailureKind::expired || kind == AuthFailureKind::rejected
        || kind == AuthFailureKind::unauthorized) {
        begin();
        emitState(signedOutWith(std::move(failure)));
    } else {
        emitState(wechatWith(AuthPhase::wechatPending, *challenge, std::move(failure)));
        // `r` is still the current revision at this point, so the new round is accepted under the
        // same number.
        watchChallenge(*challenge, r);
    }
    co_return true;
}

void AuthController::cancelWechat()
{
    const AuthPhase phase = m_state.phase();
    // The phase test keeps a late cancel from signing out a user whose session has already been
    // accepted.
    if (m_life->disposed
        || (phase != AuthPhase::wechatStarting && phase != AuthPhase::wechatPending
            && phase != AuthPhase::wechatCompleting))
        return;
    begin();
    emitState(phaseOnly(AuthPhase::signedOut));
}

} // namespace qihe::auth
