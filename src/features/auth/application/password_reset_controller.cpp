/*
 * Drives a password reset one backend step at a time and publishes the outcome as an immutable
 * state with countdowns. A step method checks its turn with `allowed()`, validates its input and
 * calls `run()`, which marks the controller busy and starts `runStep()`. That coroutine waits for
 * the repository, feeds the reply to `accept()` or the error to `handle()`, then clears the busy
 * mark, rearms the expiry watch and publishes. The working members change freely in between; the
 * property getters read only `m_state`, which `publish()` replaces, so a change stays unseen until
 * then. Closing the page during a live flow first tries to abort it.
 */
#include "features/auth/application/password_reset_controller.h"

#include "core/async/shared_operation.h"
#include "core/text/characters.h"
#include "core/text/white_space.h"
#include "features/auth/domain/instant_range.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace qihe::auth {

namespace {

using namespace std::chrono_literals;
using Op = PasswordResetOperation;
using Phase = PasswordResetPhase;

constexpr auto kCountdownTick = 1s;
// Longest wait for the abort before `closed` is emitted anyway; the abort request itself is not
// cancelled when this runs out.
constexpr auto kAbortOnCloseLimit = 600ms;

// Input limits: code points of the untrimmed text; the new password in UTF-8 bytes.
constexpr qsizetype kAccountNameLimit = 256;
constexpr qsizetype kNameLimit = 128;
constexpr qsizetype kIdentityNoLimit = 64;
constexpr qsizetype kCodeLimit = 64;
constexpr qsizetype kAnswerLimit = 512;
// Bytes rather than characters: 245 ASCII letters fit, but only 81 characters of three bytes each
// (243 bytes). The number also stands in `kPasswordMessage`, so both change together.
constexpr qsizetype kPasswordBytesLimit = 245;

const QString kInvalidInput = QStringLiteral("invalid_input");
const QString kResetExpired = QStringLiteral("reset_expired");
const QString kOutOfOrderCode = QStringLiteral("reset_out_of_order");
// This code and the two after it work both ways: `handle()` recognises them in backend failures,
// and the local guards reject with them, so the page sees the same code whichever side refused.
const QString kRateLimitedCode = QStringLiteral("reset_account_rate_limited");
const QString kCooldownCode = QStringLiteral("reset_cooldown");
const QString kSendLimitCode = QStringLiteral("reset_send_limit");

const QString kExpiredMessage = QStringLiteral("流程已过期，请重新开始");
const QString kOutOfOrderMessage = QStringLiteral("请先查询当前进度");
const QString kRateLimitedMessage = QStringLiteral("请求过于频繁，请稍后重试");
const QString kIdentityMessage = QStringLiteral("请检查身份信息是否填写完整");
const QString kSendLimitMessage = QStringLiteral("本流程发送次数已达上限");
const QString kCooldownMessage = QStringLiteral("请等待冷却结束");
const QString kMethodMessage = QStringLiteral("请选择可用的验证方式");
const QString kCodeMessage = QStringLiteral("请核对验证码及发送方式");
const QString kAnswerMessage = QStringLiteral("请检查密保答案");
const QString kPasswordMessage = QStringLiteral("请确认两次密码相同、非空且不超过 245 字节");
const QString kUnconfirmedMessage = QStringLiteral("未能确认响应，请查询进度");

// Compared with the methods the backend offers, and the two sendable ones go back to it unchanged,
// so the spelling and case must match exactly.
const QString kMobile = QStringLiteral("mobile");
const QString kEmail = QStringLiteral("emailAddress");
const QString kQuestion = QStringLiteral("question");

bool isVerify(Op operation)
{
    return operation == Op::verifyCode || operation == Op::verifyQuestion;
}

bool isOneOf(const QString &code, std::initializer_list<const char *> codes)
{
    return std::any_of(
        codes.begin(), codes.end(), [&code](const char *c) { return code == QLatin1String(c); });
}

// A pair of surrogates counts once; a lone surrogate counts as one code point of its own.
using text::codePointCount;

// Not blank, at most `limit` code points counted on the untrimmed text, and no NUL.
bool isValidText(const QString &text, qsizetype limit)
{
    // Surrounding spaces count although the steps send the text trimmed: a code of 60 characters
    // with 5 spaces on each side counts as 70 and fails a limit of 64.
    return !text::isBlank(text) && codePointCount(text) <= limit && !text.contains(QChar(u'\0'));
}

// `from` plus `seconds`; a sum beyond the range that instants may take holds at its edge.
async::Instant instantAfter(async::Instant from, qint64 seconds)
{
    if (const auto sum = instantAfterSeconds(from, seconds))
        return *sum;
    // The limit is in milliseconds and the instant is built from microseconds, hence the factor
    // 1000. The sign of `seconds` picks the edge, so an oversized wait ends at the latest allowed
    // instant instead of wrapping into the past.
    const qint64 edge = kInstantLimitMilliseconds * 1000;
    return async::Instant(std::chrono::microseconds(seconds < 0 ? -edge : edge));
}

// Whole seconds until `instant`, rounded up; 0 when there is none or it has passed.
int remainingSeconds(const std::optional<async::Instant> &instant, async::Instant now)
{
    if (!instant)
        return 0;
    // The cast drops fractions of a millisecond, so with less than 1 ms left the result is already
    // 0.
    const qint64 milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(*instant - now).count();
    if (milliseconds <= 0)
        return 0;
    // Adding 999 rounds up: 1 ms gives 1, 1000 ms gives 1 and 1001 ms gives 2. The cap keeps a
    // far-off instant from overflowing `int`.
    return int(std::min<qint64>((milliseconds + 999) / 1000, std::numeric_limits<int>::max()));
}

// Needs a caught exception, since rethrowing a null pointer is undefined. An error of another type
// becomes `invalid_response`, which `handle()` answers by asking for a status query and, for the
// complete step, by treating the outcome as unknown.
PasswordResetFailure failureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PasswordResetFailure &failure) {
        return failure;
    } catch (...) {
        return PasswordResetFailure(QStringLiteral("invalid_response"), kUnconfirmedMessage);
    }
}

// Refusals after which the backend's view of the flow is fetched before the step ends.
bool reconciles(Op operation, const QString &code)
{
    // `handle()` has no branch of its own for these codes, so it raises `m_needsStatus`, which
    // blocks the guarded steps; a successful reconciliation lowers it again without the user
    // having to ask. Start is left out because its failure ends in `failed`, and status because
    // the query would only repeat itself.
    return operation != Op::start && operation != Op::status
        && isOneOf(code,
            {"identity_rejected", "invalid_input", "send_code_rejected", "school_rate_limited",
                "reset_out_of_order"});
}

} // namespace

PasswordResetController::PasswordResetController(std::shared_ptr<PasswordResetRepository> repository,
    std::function<void()> onDispose, const async::Clock &clock, async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_onDispose(std::move(onDispose))
    , m_clock(clock)
    , m_timers(timers)
{ }

PasswordResetController::~PasswordResetController()
{
    // Set before `dispose()`, which returns at once if it has already run. Only this flag then
    // tells a waiting `runStep()` that it may no longer touch even `m_busyOperation`.
    m_life->destroyed = true;
    dispose();
}

// ---- publishing ----

void PasswordResetController::publish()
{
    if (m_life->disposed)
        return;
    PasswordResetState::Fields fields;
    fields.phase = m_phase;
    fields.progress = m_progress;
    fields.busyOperation = m_busyOperation;
    fields.failure = m_failure;
    fields.cooldownUntil = m_cooldownEnd;
    fields.rateLimitedUntil = m_rateLimitEnd;
    fields.rateLimitedOperation = m_rateLimitedOperation;
    fields.attemptsRemaining = m_attemptsRemaining;
    fields.sendLimitReached = m_sendLimitReached;
    fields.needsStatus = m_needsStatus;
    fields.unavailableReason = m_unavailableReason;
    // Tips, link and revocation flag taken from a failure win over those of the progress until
    // `accept()` or `reset()` drops them.
    if (m_tipsOverride)
        fields.passwordTips = *m_tipsOverride;
    else if (m_progress)
        fields.passwordTips = m_progress->passwordTips();
    if (m_officialOverride)
        fields.officialUrl = m_officialOverride;
    else if (m_progress)
        fields.officialUrl = m_progress->officialUrl();
    if (m_revokedOverride)
        fields.sessionsRevoked = *m_revokedOverride;
    else if (m_progress)
        fields.sessionsRevoked = m_progress->sessionsRevoked();
    m_state = PasswordResetState(std::move(fields));

    // Must follow the assignment above: the ticker is decided by `countdownRunning()`, which reads
    // `m_state` and not the working members.
    updateTicker();
    updateCanClose();
    emit stateChanged();
    // Emitted even when the ticker rests, so a countdown that has just been set or cleared is read
    // anew at once and not a second later.
    emit countdownChanged();
}

bool PasswordResetController::countdownRunning() const
{
    // One reading of the clock serves both comparisons. The expiry is not compared with it: the
    // ticker runs as long as the phase is pending, and `expire()` ends that by changing the phase.
    const async::Instant t = now();
    const auto &progress = m_state.progress();
    return (m_state.cooldownUntil() && t < *m_state.cooldownUntil())
        || (m_state.rateLimitedUntil() && t < *m_state.rateLimitedUntil())
        || (progress && progress->expiresAt() && isPendingPhase(m_state.phase()));
}

void PasswordResetController::updateTicker()
{
    if (m_life->disposed || !countdownRunning()) {
        m_ticker.cancel();
        return;
    }
    // A running ticker is left alone, because restarting it on each publish would push the next
    // tick back.
    if (m_ticker.isActive())
        return;
    m_ticker = m_timers.repeating(kCountdownTick, [this] {
        // The last tick brings the countdowns to 0, then the ticker rests.
        if (!countdownRunning())
            m_ticker.cancel();
        emit countdownChanged();
    });
}

void PasswordResetController::updateCanClose()
{
    // `m_canClose` holds the last announced value, so the signal goes out only on a real change
    // although every publish comes through here.
    const bool value = canClose();
    if (value == m_canClose)
        return;
    m_canClose = value;
    emit canCloseChanged();
}

// ---- running one step ----

Completion PasswordResetController::run(Op operation, PasswordResetBody body)
{
    // One step at a time: a call during another step completes at once, leaves the state untouched
    // and reports no failure.
    if (m_life->disposed || m_busyOperation)
        return async::completed();
    // A status query needs a flow to ask about. `completed` and `unknown` pass, since the query
    // can still tell how the complete step ended.
    if (operation == Op::status
        && (!m_progress || m_phase == Phase::expired || m_phase == Phase::failed
            || m_phase == Phase::unavailable))
        return async::completed();
    m_busyOperation = operation;
    m_failure.reset();
    // The busy mark is set and published before the step starts, because a QCoro task runs at once
    // up to its first wait; a step that never waits would otherwise finish first and leave the
    // mark standing.
    publish();
    return async::SharedOperation<void>::start(
        runStep(this, m_life, m_repository, operation, std::move(body)))
        ->future();
}

// Works through its parameters instead of `this`: the coroutine frame holds its own `life` and
// `repository`, so both outlast the controller. After each wait, `self` may be touched only once
// the flags in `life` have been checked.
QCoro::Task<> PasswordResetController::runStep(PasswordResetController *self, LifePtr life,
    RepositoryPtr repository, PasswordResetOperation operation, PasswordResetBody body)
{
    std::optional<PasswordResetProgress> progress;
    std::exception_ptr error;
    try {
        auto performing = repository->perform(operation, std::move(body));
        progress = co_await std::move(performing);
    } catch (...) {
        // Kept for later, because a handler cannot contain `co_await` and the reconciliation below
        // has to wait.
        error = std::current_exception();
    }
    if (life->disposed) {
        // The reply may have handed the repository a reset id after dispose dropped the old one.
        if (progress)
            repository->forget();
        // A disposed controller that still exists gets its working mark cleared, but nothing is
        // published any more.
        if (!life->destroyed)
            self->m_busyOperation.reset();
        co_return;
    }

    try {
        if (progress) {
            self->accept(operation, *progress);
        } else {
            const PasswordResetFailure failure = failureOf(error);
            self->handle(operation, failure);
            if (reconciles(operation, failure.code())) {
                auto reconciling = reconcileRejection(self, life, repository);
                co_await std::move(reconciling);
            }
        }
    } catch (...) {
        // Nothing above throws on purpose; the step ends below whatever happened.
    }
    // Checked again because the reconciliation may have waited. If the controller was only
    // disposed meanwhile, the code below may run: `watchExpiry()` and `publish()` stop by
    // themselves, and `dispose()` has lowered `m_closeWaiting`.
    if (life->destroyed)
        co_return;
    // If the mark stayed set, every later step would be refused. The watch comes before the
    // publish because it may find the expiry already passed and change the phase, which the same
    // publish then shows.
    self->m_busyOperation.reset();
    self->watchExpiry();
    self->publish();
    // The page is waiting for this step to end; closing now spares it the rest of the time limit.
    if (self->m_closeWaiting)
        self->finishClose();
}

QCoro::Task<> PasswordResetController::reconcileRejection(
    PasswordResetController *self, LifePtr life, RepositoryPtr repository)
{
    std::optional<PasswordResetProgress> progress;
    std::exception_ptr error;
    try {
        // Asks the repository directly, since the refused step still holds the busy mark and
        // `run()` would return without doing anything.
        auto querying = repository->perform(Op::status, {});
        progress = co_await std::move(querying);
    } catch (...) {
        error = std::current_exception();
    }
    if (life->disposed) {
        if (progress)
            repository->forget();
        co_return;
    }
    if (progress) {
        // The refusal's failure, attempts and overrides stay beside the fresh progress.
        self->m_progress = *progress;
        self->m_phase = progress->phase();
        self->m_cooldownEnd = progress->cooldownUntil();
        self->m_needsStatus = false;
        co_return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const PasswordResetFailure &failure) {
        // An expired flow is the one query failure that replaces the refusal: `handle()` moves the
        // phase to `expired` and has the repository forget the flow.
        if (failure.code() == kResetExpired)
            self->handle(Op::status, failure);
    } catch (...) {
        // The refusal stands, and so does its need for a status query.
    }
}

void PasswordResetController::accept(PasswordResetOperation operation, const PasswordResetProgress &progress)
{
    // After an abort the content of the reply does not matter; everything returns to idle.
    if (operation == Op::abort) {
        reset();
        return;
    }
    // The attempts left belong to one phase. A reply within the same phase, such as after sending
    // a new code, keeps the count.
    if (progress.phase() != m_phase)
        m_attemptsRemaining.reset();
    m_progress = progress;
    m_phase = progress.phase();
    // Also clears the cooldown when the reply names none. The rate limit and the send limit are
    // not touched here and last until `reset()`, apart from a newer rate limit failure.
    m_cooldownEnd = progress.cooldownUntil();
    m_needsStatus = false;
    m_tipsOverride.reset();
    m_officialOverride.reset();
    m_revokedOverride.reset();
}

void PasswordResetController::handle(PasswordResetOperation operation, const PasswordResetFailure &failure)
{
    m_failure = failure;
    // A failure that does not name the attempts keeps the number known so far.
    if (failure.attemptsRemaining())
        m_attemptsRemaining = failure.attemptsRemaining();
    if (failure.officialUrl())
        m_officialOverride = failure.officialUrl();
    // Stays empty when the failure names no wait; with 30 s named at 12:00:00 it is 12:00:30. A
    // rate limit or cooldown failure without a wait therefore clears the earlier end, and the
    // guards no longer hold the step back.
    std::optional<async::Instant> retry;
    if (failure.retryAfterSeconds())
        retry = instantAfter(now(), *failure.retryAfterSeconds());

    const QString &code = failure.code();
    if (operation == Op::status && (m_phase == Phase::completed || m_phase == Phase::unknown)) {
        // The outcome of the complete step is still the question: the phase stays.
        if (code == kResetExpired)
            m_repository->forget();
        // `unknown` keeps asking for a status query, while `completed` needs no further answer
        // even though this query failed.
        m_needsStatus = m_phase == Phase::unknown;
        return;
    }

    if (code == QLatin1String("account_unavailable")) {
        m_phase = Phase::unavailable;
        m_unavailableReason = failure.reason().value_or(QStringLiteral("unavailable"));
        m_repository->forget();
    } else if (isOneOf(code,
                   {"reset_expired", "reset_identity_attempts_exceeded", "reset_code_attempts_exceeded",
                       "verification_failed"})) {
        m_phase = Phase::expired;
        m_repository->forget();
    } else if (code == kRateLimitedCode) {
        m_rateLimitEnd = retry;
        m_rateLimitedOperation = operation;
    } else if (code == kCooldownCode) {
        m_cooldownEnd = retry;
    } else if (code == kSendLimitCode) {
        // Nothing but `reset()` lowers this, so a new flow is needed before another code can be
        // sent.
        m_sendLimitReached = true;
    } else if (code == QLatin1String("password_rejected")) {
        m_tipsOverride = failure.passwordTips();
    } else if (code == QLatin1String("reset_result_unknown")) {
        m_phase = Phase::unknown;
        m_revokedOverride = failure.sessionsRevoked();
    } else if (isOneOf(code, {"code_rejected", "question_rejected"})) {
        // The flow stays usable: the failure and the attempts left show.
    } else if (isOneOf(code, {"school_response_invalid", "school_unavailable"})) {
        if (operation == Op::complete) {
            // The password may have changed: the reset id stays for the status query.
            m_phase = Phase::unknown;
            m_needsStatus = true;
        } else {
            m_phase = Phase::failed;
            m_repository->forget();
        }
    } else if (code == QLatin1String("reset_capacity")) {
        m_phase = Phase::failed;
    } else {
        // Codes without a branch of their own leave the phase alone and block the guarded steps
        // until a status query succeeds. For the complete step, the four codes below can mean that
        // the password was changed and only the answer was lost, so the outcome counts as unknown.
        m_needsStatus = true;
        if (operation == Op::complete
            && isOneOf(code, {"invalid_response", "network", "service_unavailable", "request_replayed"}))
            m_phase = Phase::unknown;
    }

    // Comes last to override the phase chosen above: whatever the code, a failed start ends in
    // `failed`, where `run()` refuses a status query and `start()` may try again.
    if (operation == Op::start)
        m_phase = Phase::failed;
}

// ---- the expiry watch ----

void PasswordResetController::watchExpiry()
{
    // Cancelled before the checks, so a flow that is no longer pending, or has a new expiry, is
    // not ended by the old timer.
    m_expiryTimer.cancel();
    if (m_life->disposed || !m_progress || !m_progress->expiresAt() || !isPendingPhase(m_phase))
        return;
    const auto remaining = *m_progress->expiresAt() - now();
    if (remaining > remaining.zero()) {
        m_expiryTimer = m_timers.singleShot(remaining, [this] {
            // A step in flight runs the watch again when it ends.
            if (m_life->disposed || m_busyOperation)
                return;
            // System timers stop at about 24 days, and the wall clock may have been set back: an
            // expiry still ahead is watched again rather than taken as reached.
            if (m_progress && m_progress->expiresAt() && now() < *m_progress->expiresAt()) {
                watchExpiry();
                return;
            }
            expire();
            publish();
        });
        return;
    }
    // The expiry has already passed. Nothing is published here, as `runStep()` publishes right
    // after calling this method.
    expire();
}

void PasswordResetController::expire()
{
    // The progress stays, so the page can still read its fields; publishing is left to the caller.
    m_phase = Phase::expired;
    m_repository->forget();
    m_failure = PasswordResetFailure(kResetExpired, kExpiredMessage);
}

void PasswordResetController::reset()
{
    // Leaves `m_busyOperation` alone and publishes nothing: `runStep()`, `run()` or `abort()` does
    // so afterwards.
    m_expiryTimer.cancel();
    m_repository->forget();
    m_progress.reset();
    m_cooldownEnd.reset();
    m_rateLimitEnd.reset();
    m_rateLimitedOperation.reset();
    m_attemptsRemaining.reset();
    m_unavailableReason.reset();
    m_tipsOverride.reset();
    m_officialOverride.reset();
    m_revokedOverride.reset();
    m_failure.reset();
    m_sendLimitReached = false;
    m_needsStatus = false;
    m_phase = Phase::idle;
}

// ---- the step guard and the steps ----

bool PasswordResetController::allowed(PasswordResetPhase expected, PasswordResetOperation operation)
{
    // Refused silently, unlike the checks below, which put a failure into the state for the page
    // to show.
    if (m_life->disposed || m_busyOperation)
        return false;
    // Compares with the clock instead of relying on the timer, which may fire late; the instant of
    // expiry itself counts as expired. `unknown` and `completed` are exempt so that the expiry
    // does not hide the outcome of the reset.
    if (m_progress && m_progress->expiresAt() && now() >= *m_progress->expiresAt()
        && m_phase != Phase::unknown && m_phase != Phase::completed) {
        m_repository->forget();
        m_phase = Phase::expired;
        reject(kExpiredMessage, kResetExpired);
        return false;
    }
    // The right phase is not enough: while a status query is due, the known phase may no longer
    // match the backend's.
    if (m_phase != expected || m_needsStatus) {
        reject(kOutOfOrderMessage, kOutOfOrderCode);
        return false;
    }
    // The two verify steps share one limit.
    const bool limited = m_rateLimitedOperation
        && (*m_rateLimitedOperation == operation
            || (isVerify(*m_rateLimitedOperation) && isVerify(operation)));
    // Only the step that was limited is held back: a limit on `sendCode` does not stop
    // `verifyCode`. At the exact end of the limit the step may run again.
    if (limited && m_rateLimitEnd && *m_rateLimitEnd > now()) {
        reject(kRateLimitedMessage, kRateLimitedCode);
        return false;
    }
    return true;
}

Completion PasswordResetController::reject(QString message, QString code)
{
    // A local refusal: it replaces the shown failure but leaves the phase and `m_needsStatus`
    // alone and sends nothing to the backend. The caller gets a completed future and finds the
    // reason in the state.
    m_failure = PasswordResetFailure(std::move(code), std::move(message));
    publish();
    return async::completed();
}

Completion PasswordResetController::start()
{
    if (m_life->disposed || m_busyOperation)
        return async::completed();
    const bool ended = m_phase == Phase::completed || m_phase == Phase::expired || m_phase == Phase::failed
        || m_phase == Phase::unavailable;
    if (m_progress && !ended) {
        // A live flow stays: only one whose expiry has passed makes way.
        const auto &expiry = m_progress->expiresAt();
        // An `unknown` outcome is not thrown away even after the expiry, and a flow without an
        // expiry counts as live.
        if (m_phase == Phase::unknown || !expiry || now() < *expiry)
            return async::completed();
    }
    // Must come before the phase is set, because it puts the phase back to `idle`; it also drops
    // the limits and overrides of the previous flow.
    reset();
    m_phase = Phase::starting;
    return run(Op::start);
}

Completion PasswordResetController::refreshStatus()
{
    // Does not go through `allowed()`, which refuses while `m_needsStatus` is set: this query is
    // the way out of that state.
    return run(Op::status);
}

Completion PasswordResetController::submitIdentity(QString accountName, QString identityNo, QString name)
{
    if (!allowed(Phase::identityPending, Op::identity))
        return async::completed();
    const QStringList required = m_progress ? m_progress->requiredFields() : QStringList();
    for (const QString &field : required) {
        const QString *value = nullptr;
        qsizetype limit = 0;
        if (field == QLatin1String("accountName")) {
            value = &accountName;
            limit = kAccountNameLimit;
        } else if (field == QLatin1String("name")) {
            value = &name;
            limit = kNameLimit;
        } else if (field == QLatin1String("identityNo")) {
            value = &identityNo;
            limit = kIdentityNoLimit;
        }
        // A required field with a name unknown here leaves `value` null and is refused, so an
        // incomplete form is not sent.
        if (!value || !isValidText(*value, limit))
            return reject(kIdentityMessage);
    }
    // All three keys are sent, but a field the backend did not require goes out empty even if it
    // was filled in. With only `name` and `identityNo` required, `accountName` is sent as an empty
    // string.
    const auto sent = [&required](const char *field, const QString &value) {
        return required.contains(QLatin1String(field)) ? text::trimmed(value) : QString();
    };
    return run(Op::identity,
        {{QStringLiteral("accountName"), sent("accountName", accountName)},
            {QStringLiteral("name"), sent("name", name)},
            {QStringLiteral("identityNo"), sent("identityNo", identityNo)}});
}

Completion PasswordResetController::sendCode(QString method)
{
    if (!allowed(Phase::verifyPending, Op::sendCode))
        return async::completed();
    if (m_sendLimitReached)
        return reject(kSendLimitMessage, kSendLimitCode);
    if (m_cooldownEnd && *m_cooldownEnd > now())
        return reject(kCooldownMessage, kCooldownCode);
    const QStringList offered = m_progress ? m_progress->methods() : QStringList();
    // The offered methods may include `question`, which has no code to send, so being on offer is
    // not enough.
    const bool sendable = (method == kMobile || method == kEmail) && offered.contains(method);
    if (!sendable)
        return reject(kMethodMessage);
    return run(Op::sendCode, {{QStringLiteral("method"), method}});
}

Completion PasswordResetController::verifyCode(QString code, QString method)
{
    if (!allowed(Phase::verifyPending, Op::verifyCode))
        return async::completed();
    const QString sentMethod = m_progress ? m_progress->sentMethod() : QString();
    // The code must belong to the method the last one was sent by; an empty `sentMethod` means
    // that no code has been sent yet.
    if (!isValidText(code, kCodeLimit) || sentMethod.isEmpty() || sentMethod != method)
        return reject(kCodeMessage);
    return run(
        Op::verifyCode, {{QStringLiteral("code"), text::trimmed(code)}, {QStringLiteral("method"), method}});
}

Completion PasswordResetController::verifyQuestion(QString answer)
{
    if (!allowed(Phase::verifyPending, Op::verifyQuestion))
        return async::completed();
    if (!m_progress || !m_progress->methods().contains(kQuestion) || !isValidText(answer, kAnswerLimit))
        return reject(kAnswerMessage);
    return run(Op::verifyQuestion, {{QStringLiteral("answer"), text::trimmed(answer)}});
}

Completion PasswordResetController::complete(QString confirmPassword, QString newPassword)
{
    if (!allowed(Phase::resetPending, Op::complete))
        return async::completed();
    // The password is taken as typed: never trimmed.
    if (newPassword.isEmpty() || newPassword.contains(QChar(u'\0')) || newPassword != confirmPassword
        || newPassword.toUtf8().size() > kPasswordBytesLimit)
        return reject(kPasswordMessage);
    return run(Op::complete,
        {{QStringLiteral("newPassword"), std::move(newPassword)},
            {QStringLiteral("confirmPassword"), std::move(confirmPassword)}});
}

Completion PasswordResetController::abort()
{
    if (m_life->disposed || m_busyOperation)
        return async::completed();
    // `completed` and `unknown` also go to the backend. The local state is then reset only when
    // `accept()` gets the reply; if the abort fails, `handle()` keeps the flow and shows the
    // failure.
    if (m_progress && m_phase != Phase::failed && m_phase != Phase::expired && m_phase != Phase::unavailable)
        return run(Op::abort);
    reset();
    publish();
    return async::completed();
}

void PasswordResetController::clearFailure()
{
    // Takes away only the message: the phase, the limits and a pending status query stay.
    m_failure.reset();
    publish();
}

void PasswordResetController::clearFailureOnEdit()
{
    // While a status query is due the failure stays visible, because it explains why the steps are
    // refused.
    if (m_state.failure() && !m_state.needsStatus())
        clearFailure();
}

// ---- closing the page ----

void PasswordResetController::close()
{
    closeWith(QString());
}

void PasswordResetController::closeWithAccount(QString accountName)
{
    // The account name is passed on only if the password was or may have been changed. Otherwise
    // the result is empty, which is also what lets `closeWith()` abort a pending flow.
    const bool settled = phase() == Phase::completed || phase() == Phase::unknown;
    closeWith(settled ? text::trimmed(accountName) : QString());
}

void PasswordResetController::closeWith(QString result)
{
    // Closing works once, and not while a step is running.
    if (m_life->disposed || m_closing || busy())
        return;
    m_closing = true;
    emit closingChanged();
    updateCanClose();
    if (result.isEmpty() && isPendingPhase(phase())) {
        // Leaving a live flow ends it at the backend, but the page does not wait long for that.
        abort();
        // The abort may already have ended without waiting. Then no later step end would close the
        // page, so `closed` is emitted below instead.
        if (m_busyOperation) {
            m_closeWaiting = true;
            m_closeTimer = m_timers.singleShot(kAbortOnCloseLimit, [this] { finishClose(); });
            return;
        }
    }
    emit closed(result);
}

void PasswordResetController::finishClose()
{
    // Reached from both the timer and the end of the step; the flag lets the first one through, so
    // `closed` is emitted once.
    if (!m_closeWaiting)
        return;
    m_closeWaiting = false;
    m_closeTimer.cancel();
    emit closed(QString());
}

void PasswordResetController::dispose()
{
    if (m_life->disposed)
        return;
    // Raised first, so that anything called back from the lines below finds the controller
    // disposed and publishes nothing.
    m_life->disposed = true;
    m_expiryTimer.cancel();
    m_ticker.cancel();
    m_closeTimer.cancel();
    m_closeWaiting = false;
    m_repository->forget();
    if (m_onDispose) {
        // Moved into a local so that the callable lives until its call returns, even if the call
        // affects this object, and what it captured is released right afterwards.
        const auto onDispose = std::move(m_onDispose);
        m_onDispose = nullptr;
        onDispose();
    }
    // Cuts every connection to this object's signals, `destroyed()` included. It comes after
    // `onDispose`, so listeners stay connected during that call.
    QObject::disconnect(this, nullptr, nullptr, nullptr);
}

// ---- properties ----

bool PasswordResetController::verifying() const
{
    return busyWith(Op::verifyCode) || busyWith(Op::verifyQuestion);
}

QString PasswordResetController::failureCode() const
{
    return m_state.failure() ? m_state.failure()->code() : QString();
}

QString PasswordResetController::failureMessage() const
{
    return m_state.failure() ? m_state.failure()->message() : QString();
}

qint64 PasswordResetController::failureId() const
{
    // 0 stands for no failure.
    return m_state.failure() ? qint64(m_state.failure()->identity()) : 0;
}

int PasswordResetController::attemptsRemaining() const
{
    const auto &attempts = m_state.attemptsRemaining();
    // -1 tells the page that the number is not known, which differs from 0 attempts left.
    if (!attempts)
        return -1;
    return int(
        std::clamp<qint64>(*attempts, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QStringList PasswordResetController::requiredFields() const
{
    // Like the getters around it, reads the published state and not `m_progress`, so the value
    // agrees with the last `stateChanged`.
    return m_state.progress() ? m_state.progress()->requiredFields() : QStringList();
}

QStringList PasswordResetController::methods() const
{
    return m_state.progress() ? m_state.progress()->methods() : QStringList();
}

QString PasswordResetController::maskedMobile() const
{
    return m_state.progress() ? m_state.progress()->maskedMobile() : QString();
}

QString PasswordResetController::maskedEmail() const
{
    return m_state.progress() ? m_state.progress()->maskedEmail() : QString();
}

QString PasswordResetController::question() const
{
    return m_state.progress() ? m_state.progress()->question() : QString();
}

QString PasswordResetController::sentMethod() const
{
    return m_state.progress() ? m_state.progress()->sentMethod() : QString();
}

int PasswordResetController::expirySeconds() const
{
    // Computed from the clock on each call, so the value falls between publishes;
    // `countdownChanged` tells the page when to read it again.
    return m_state.progress() ? remainingSeconds(m_state.progress()->expiresAt(), now()) : 0;
}

int PasswordResetController::cooldownSeconds() const
{
    return remainingSeconds(m_state.cooldownUntil(), now());
}

int PasswordResetController::rateLimitSeconds() const
{
    return remainingSeconds(m_state.rateLimitedUntil(), now());
}

int PasswordResetController::rateSecondsFor(PasswordResetOperation operation) const
{
    // Without a named step the limit is read as covering every step.
    const auto &limited = m_state.rateLimitedOperation();
    const bool applies = !limited || *limited == operation || (isVerify(*limited) && isVerify(operation));
    // With 20 s left on a limit set by `verifyCode`, this gives 20 for `verifyQuestion` as well
    // and 0 for `sendCode`.
    return applies ? remainingSeconds(m_state.rateLimitedUntil(), now()) : 0;
}

} // namespace qihe::auth
