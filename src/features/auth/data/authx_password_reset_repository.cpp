/*
 * Turns each password-reset step into one request and checks the reply member by member before it
 * may change the held flow. perform starts the coroutine runStep, which posts the body together
 * with the held reset id and hands the reply to one of three readers, picked by operation. The
 * repository and its steps under way share one Flow, so the id and progress left by one step are
 * what the next sends and is checked against. Flow is written only once a reply has been read in
 * full, apart from start and a successful abort, which empty it.
 */
#include "features/auth/data/authx_password_reset_repository.h"

#include "core/network/v2_failure.h"
#include "core/text/json_fields.h"
#include "features/auth/domain/format_error.h"
#include "features/auth/domain/instant_range.h"
#include "features/auth/domain/password_reset_failure.h"
#include "features/auth/domain/type_error.h"
#include "features/auth/domain/validated_https_url.h"

#include <qihe/build_settings.h>

#include <cstring>
#include <limits>
#include <string_view>

namespace qihe::auth {

// Shared through a shared_ptr, so a step waiting for its reply sees changes made by forget or by
// another step. Both members are empty until a reply to start has been accepted.
struct AuthXPasswordResetRepository::Flow
{
    std::optional<QString> resetId;
    std::optional<PasswordResetProgress> last;

    void forget()
    {
        resetId.reset();
        last.reset();
    }
};

namespace {

using Flow = AuthXPasswordResetRepository::Flow;
using network::V2Failure;

constexpr std::size_t kResetIdBodyLength = 43;

const QString kInvalidResponse = QStringLiteral("invalid_response");

// Raised before anything is sent, when a step other than start finds no reset id.
PasswordResetFailure flowEnded()
{
    return PasswordResetFailure(QStringLiteral("reset_expired"), QStringLiteral("流程已结束，请重新开始"));
}

PasswordResetFailure unreadableReply()
{
    return PasswordResetFailure(kInvalidResponse, QStringLiteral("找回密码响应异常，请查询进度"));
}

// The FormatError never reaches the caller: the readers run inside a catch-all in runStep, which
// replaces it with invalid_response. The text in `what` is lost there.
[[noreturn]] void malformed(const char *what)
{
    throw FormatError(what);
}

// ---- the reply's members ----

QString requiredText(const Json &reply, std::string_view key)
{
    const Json &value = text::jsonMember(reply, key);
    if (!value.is_string())
        malformed("text member missing");
    return fromUtf8(value.get_ref<const std::string &>());
}

// One item that is not text rejects the whole list; an empty list is accepted.
QStringList requiredTextList(const Json &reply, std::string_view key)
{
    const Json &value = text::jsonMember(reply, key);
    if (!value.is_array())
        malformed("list member missing");
    QStringList list;
    for (const Json &item : value) {
        if (!item.is_string())
            malformed("list item not text");
        list.append(fromUtf8(item.get_ref<const std::string &>()));
    }
    return list;
}

bool requiredBool(const Json &reply, std::string_view key)
{
    const Json &value = text::jsonMember(reply, key);
    if (!value.is_boolean())
        malformed("flag missing");
    return value.get<bool>();
}

// A JSON integer that fits in 64 signed bits; none for everything else (text and 3.0 included).
std::optional<qint64> integerValue(const Json &value)
{
    // The unsigned test has to come first, because is_number_integer is also true for unsigned
    // values. 9223372036854775808, one above the signed maximum, gives none here; in the branch
    // below it would turn negative.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<quint64>();
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

qint64 requiredInteger(const Json &reply, std::string_view key)
{
    const auto value = integerValue(text::jsonMember(reply, key));
    if (!value)
        malformed("integer member missing");
    return *value;
}

// Accepts exactly five stages, and any other text makes the reply malformed. The idle phase is not
// among them: it is only made locally, after an abort.
PasswordResetPhase stageOf(const Json &reply)
{
    const QString stage = requiredText(reply, "stage");
    if (stage == QLatin1String("identity_pending"))
        return PasswordResetPhase::identityPending;
    if (stage == QLatin1String("verify_pending"))
        return PasswordResetPhase::verifyPending;
    if (stage == QLatin1String("reset_pending"))
        return PasswordResetPhase::resetPending;
    if (stage == QLatin1String("unknown"))
        return PasswordResetPhase::unknown;
    if (stage == QLatin1String("completed"))
        return PasswordResetPhase::completed;
    malformed("unknown stage");
}

// expiresAt is an absolute count of seconds from the default Instant, unlike cooldownSeconds,
// which counts from now.
async::Instant expiryOf(const Json &reply)
{
    const auto expiry = instantAfterSeconds(async::Instant {}, requiredInteger(reply, "expiresAt"));
    if (!expiry)
        malformed("expiry out of range");
    return *expiry;
}

// Zero and negative seconds mean no cool-down, not a malformed reply. With 60, the end is `now`
// plus 60 seconds; a sum outside the Instant range rejects the reply.
std::optional<async::Instant> cooldownOf(const Json &reply, async::Instant now)
{
    const qint64 seconds = requiredInteger(reply, "cooldownSeconds");
    if (seconds < 1)
        return std::nullopt;
    const auto end = instantAfterSeconds(now, seconds);
    if (!end)
        malformed("cool-down out of range");
    return end;
}

// The fixed prefix, then exactly 43 characters of A-Z, a-z, 0-9, "_" and "-".
bool isResetId(const std::string &id)
{
    const std::string_view prefix = build::kResetIdPrefix;
    // The length is compared exactly, so the loop below sees just the 43 characters after the
    // prefix, and an id with anything appended fails.
    if (id.size() != prefix.size() + kResetIdBodyLength || !id.starts_with(prefix))
        return false;
    for (std::size_t i = prefix.size(); i < id.size(); ++i) {
        const char c = id[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

// A flow keeps one id for its whole life. With none held, as after start has emptied the flow, a
// well-formed id is accepted; otherwise the reply must repeat the held one.
QString resetIdOf(const Json &reply, const Flow &flow)
{
    const Json &value = text::jsonMember(reply, "resetId");
    if (!value.is_string() || !isResetId(value.get_ref<const std::string &>()))
        malformed("reset id");
    QString id = fromUtf8(value.get_ref<const std::string &>());
    if (flow.resetId && *flow.resetId != id)
        malformed("another reset id");
    return id;
}

// Reads the reply to complete, which counts as success only with stage "completed" and status
// "reset" together. Expiry and password tips are carried over from the last progress when there is
// one; the remaining options keep their defaults.
PasswordResetProgress readComplete(const Json &reply, const Flow &flow)
{
    const PasswordResetPhase phase = stageOf(reply);
    QUrl official = validatedHttpsUrl(text::jsonMember(reply, "officialUrl"));
    const Json &status = text::jsonMember(reply, "status");
    if (phase != PasswordResetPhase::completed || !status.is_string()
        || status.get_ref<const std::string &>() != "reset")
        malformed("not reset");
    PasswordResetProgress::Options options;
    options.officialUrl = std::move(official);
    options.sessionsRevoked = requiredBool(reply, "sessionsRevoked");
    if (flow.last) {
        options.expiresAt = flow.last->expiresAt();
        options.passwordTips = flow.last->passwordTips();
    }
    return PasswordResetProgress(PasswordResetPhase::completed, std::move(options));
}

// Reads the reply to sendCode, which brings only what the sending changed; the other values are
// copied from the last progress.
PasswordResetProgress readSendCode(const Json &reply, const Flow &flow, async::Instant now)
{
    const PasswordResetPhase phase = stageOf(reply);
    QUrl official = validatedHttpsUrl(text::jsonMember(reply, "officialUrl"));
    const async::Instant expiry = expiryOf(reply);
    const auto cooldown = cooldownOf(reply, now);
    // The last progress can be gone although the step began with a reset id, since forget may run
    // while the request is under way.
    if (!flow.last)
        malformed("no progress before the code");
    const QString method = requiredText(reply, "method");
    const bool mobile = method == QLatin1String("mobile");
    const bool email = method == QLatin1String("emailAddress");
    // The method must be one the last progress offered and also one of the two known here, so an
    // offered but unknown method is rejected.
    if (phase != PasswordResetPhase::verifyPending || !flow.last->methods().contains(method)
        || !(mobile || email))
        malformed("code method");
    const QString target = requiredText(reply, "maskedTarget");

    const PasswordResetProgress &last = *flow.last;
    PasswordResetProgress::Options options;
    options.expiresAt = expiry;
    options.cooldownUntil = cooldown;
    options.officialUrl = std::move(official);
    options.requiredFields = last.requiredFields();
    options.methods = last.methods();
    options.question = last.question();
    options.passwordTips = last.passwordTips();
    options.sessionsRevoked = last.sessionsRevoked();
    // Only the target just used is replaced. With method "mobile", maskedMobile takes the reply's
    // maskedTarget and maskedEmail stays as it was.
    options.maskedMobile = mobile ? target : last.maskedMobile();
    options.maskedEmail = email ? target : last.maskedEmail();
    options.sentMethod = method;
    return PasswordResetProgress(phase, std::move(options));
}

// start, status, identity, verifyCode and verifyQuestion: the whole progress, with the reset id.
PasswordResetProgress readFlow(const Json &reply, const Flow &flow, async::Instant now, QString &resetId)
{
    const PasswordResetPhase phase = stageOf(reply);
    PasswordResetProgress::Options options;
    options.officialUrl = validatedHttpsUrl(text::jsonMember(reply, "officialUrl"));
    options.expiresAt = expiryOf(reply);
    options.cooldownUntil = cooldownOf(reply, now);
    // Handed out through the caller's local variable, not stored in the flow: a member read
    // further down may still be malformed, and the held id must then stay unchanged.
    resetId = resetIdOf(reply, flow);
    options.requiredFields = requiredTextList(reply, "requiredFields");
    options.methods = requiredTextList(reply, "methods");
    options.maskedMobile = requiredText(reply, "maskedMobile");
    options.maskedEmail = requiredText(reply, "maskedEmail");
    options.question = requiredText(reply, "question");
    options.sentMethod = requiredText(reply, "sentMethod");
    options.passwordTips = requiredText(reply, "passwordTips");
    options.sessionsRevoked = requiredBool(reply, "sessionsRevoked");
    return PasswordResetProgress(phase, std::move(options));
}

// ---- the details of a backend failure ----

[[noreturn]] void wrongDetail(const char *key)
{
    // Unlike FormatError from the readers, this reaches the caller as it is, because runStep calls
    // failureFrom outside its try blocks.
    throw TypeError(std::string("password-reset failure detail of the wrong type: ") + key);
}

// Details are optional: null gives none, while a value of another type is an error rather than
// being ignored.
std::optional<qint64> integerDetail(const Json &details, const char *key)
{
    const Json &value = text::jsonMember(details, key);
    if (value.is_null())
        return std::nullopt;
    const auto integer = integerValue(value);
    if (!integer)
        wrongDetail(key);
    return integer;
}

std::optional<QString> textDetail(const Json &details, const char *key)
{
    const Json &value = text::jsonMember(details, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        wrongDetail(key);
    return fromUtf8(value.get_ref<const std::string &>());
}

std::optional<bool> boolDetail(const Json &details, const char *key)
{
    const Json &value = text::jsonMember(details, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_boolean())
        wrongDetail(key);
    return value.get<bool>();
}

// Keeps the backend's code and message and adds the typed details. The link is checked first: an
// invalid one replaces the whole failure with invalid_response, and the other details are then not
// read.
PasswordResetFailure failureFrom(const V2Failure &failure)
{
    const Json &details = failure.details();
    PasswordResetFailure::Details read;
    const Json &official = text::jsonMember(details, "officialUrl");
    if (!official.is_null()) {
        try {
            read.officialUrl = validatedHttpsUrl(official);
        } catch (const FormatError &) {
            return PasswordResetFailure(kInvalidResponse, QStringLiteral("学校帮助链接无效，请查询进度"));
        }
    }
    read.attemptsRemaining = integerDetail(details, "attemptsRemaining");
    read.retryAfterSeconds = integerDetail(details, "retryAfterSeconds");
    read.reason = textDetail(details, "reason");
    read.passwordTips = textDetail(details, "passwordTips");
    read.pending = boolDetail(details, "pending");
    read.sessionsRevoked = boolDetail(details, "sessionsRevoked");
    return PasswordResetFailure(failure.code(), failure.message(), std::move(read));
}

// A free function whose frame holds its own shared pointers to transport and flow, so it does not
// depend on the repository object. The clock is a plain pointer and must outlive the step.
QCoro::Task<PasswordResetProgress> runStep(std::shared_ptr<network::V2Transport> transport,
    const async::Clock *clock, std::shared_ptr<Flow> flow, PasswordResetOperation operation,
    PasswordResetBody body)
{
    // The old flow is dropped before the request is sent, so a start that fails leaves nothing to
    // resume.
    if (operation == PasswordResetOperation::start)
        flow->forget();
    else if (!flow->resetId)
        throw flowEnded();

    Json request = Json::object();
    for (const auto &[key, value] : body)
        request[toUtf8(key)] = toUtf8(value);
    body.clear(); // the values (a new password among them) live on only in the request
    // Set after the body is copied, so the held id wins over a "resetId" entry in the body. For
    // start nothing is held and no id is added here.
    if (flow->resetId)
        request["resetId"] = toUtf8(*flow->resetId);

    Json reply;
    std::optional<V2Failure> refused;
    bool broken = false;
    try {
        auto posting = transport->post(QStringLiteral("accounts/password-reset/") + segmentOf(operation),
            std::move(request), isReadOnly(operation));
        reply = co_await std::move(posting);
    } catch (const V2Failure &failure) {
        // Kept apart from the catch-all so that the code, message and details survive; any other
        // exception is reported as invalid_response.
        refused = failure;
    } catch (...) {
        broken = true;
    }
    if (refused)
        throw failureFrom(*refused);
    if (broken)
        throw unreadableReply();

    // The content of the reply is not looked at. The flow is dropped only after the post
    // succeeded, so a failed abort keeps the id and can be repeated.
    if (operation == PasswordResetOperation::abort) {
        flow->forget();
        co_return PasswordResetProgress(PasswordResetPhase::idle);
    }
    std::optional<PasswordResetProgress> progress;
    QString resetId;
    try {
        // Taken after the reply has arrived, so a cool-down runs from its receipt and not from the
        // sending of the request.
        const async::Instant now = clock->now();
        if (operation == PasswordResetOperation::complete)
            progress = readComplete(reply, *flow);
        else if (operation == PasswordResetOperation::sendCode)
            progress = readSendCode(reply, *flow, now);
        else
            progress = readFlow(reply, *flow, now, resetId);
    } catch (...) {
        throw unreadableReply();
    }
    // Only readFlow fills resetId. After complete and sendCode it is empty, and the held id must
    // not be overwritten with that.
    if (!resetId.isEmpty())
        flow->resetId = resetId;
    flow->last = progress;
    co_return *progress;
}

} // namespace

AuthXPasswordResetRepository::AuthXPasswordResetRepository(
    std::shared_ptr<network::V2Transport> transport, const async::Clock &clock)
    : m_transport(std::move(transport))
    , m_clock(&clock)
    , m_flow(std::make_shared<Flow>())
{ }

// Not a coroutine itself: the members are copied into runStep's parameters, so the task does not
// refer back to this object.
QCoro::Task<PasswordResetProgress> AuthXPasswordResetRepository::perform(
    PasswordResetOperation operation, PasswordResetBody body)
{
    return runStep(m_transport, m_clock, m_flow, operation, std::move(body));
}

// Empties the shared Flow instead of replacing it, so steps under way see the change too.
void AuthXPasswordResetRepository::forget()
{
    m_flow->forget();
}

// Still set after a completed reset; only forget, a successful abort or a new start clears it.
std::optional<QString> AuthXPasswordResetRepository::resetId() const
{
    return m_flow->resetId;
}

std::optional<PasswordResetProgress> AuthXPasswordResetRepository::last() const
{
    return m_flow->last;
}

} // namespace qihe::auth
