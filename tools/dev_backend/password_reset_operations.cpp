/*
 * Plays the school's password-reset service for one sample account. Starting creates a flow under
 * a random id; later steps find it by that id through the step guard, which checks expiry and
 * stage before the step runs. A flow moves from the identity check, through a sent code or the
 * security question, to the new password. Wrong answers are counted per flow, and the last allowed
 * one removes it. Flows read one shared account, so a change made through the test control shows
 * in flows already running. The registered handlers share ownership of the backend object.
 */
#include "password_reset_operations.h"

#include "backend_crypto.h"
#include "operations.h"

#include <qihe/build_settings.h>

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qihe::dev_backend {

namespace {

// The sample account of the school's reset service (sample data, also in the README). It is the
// sample student of the sign-in operations; its password here is this service's own record.
constexpr char sampleAccountName[] = "2024010101";
constexpr char sampleName[] = "林晓舟";
constexpr char sampleIdentityNo[] = "000000200401010000";
constexpr char sampleMaskedMobile[] = "138****0101";
constexpr char sampleMaskedEmail[] = "l***@stu.example.edu";
constexpr char sampleQuestion[] = "你的小学班主任姓什么？";
// The expected answer is fixed: when the test control sets another question, this text is still
// what the question step compares with.
constexpr char sampleAnswer[] = "陈";
constexpr char samplePassword[] = "qihe-demo-2024";
constexpr char passwordTips[] = "8 至 32 位，须同时包含字母和数字";

// Counted from the start of the flow and not extended by later steps. A code sent in minute 12
// would be fresh until minute 17, but the guard refuses the flow from minute 15 on.
constexpr qint64 flowLifetimeMs = 15 * 60 * 1000;
constexpr qint64 codeLifetimeMs = 5 * 60 * 1000;
// Shorter than the life of a code, so a resend can happen while the earlier code is still fresh;
// the new code then replaces it.
constexpr qint64 resendCooldownMs = 60 * 1000;
// Counts both methods together for the life of the flow: three codes to the mobile and two to the
// mail address use it up.
constexpr int sendLimit = 5;
constexpr int minPasswordLength = 8;
constexpr int maxPasswordLength = 32;
// A lapsed flow is still told apart from an unknown one this long, then forgotten.
constexpr qint64 keepLapsedMs = 60 * 60 * 1000;

// A check that allows a few wrong answers per flow: each wrong one is refused with the attempts
// left, and the last one ends the flow.
struct AttemptLimit
{
    // The wrong answer that reaches this number is the one that ends the flow. With 5, the first
    // four are refused with 4, 3, 2 and 1 attempts left, and the fifth gets `exhausted`.
    int attempts;
    OperationError rejected;
    OperationError exhausted;
};

const AttemptLimit identityLimit {5, {400, "identity_rejected", "身份信息与学校登记不一致", {}},
    {410, "reset_identity_attempts_exceeded", "身份核验次数已用尽，请重新开始", {}}};
const AttemptLimit codeLimit {5, {400, "code_rejected", "验证码错误或已失效", {}},
    {410, "reset_code_attempts_exceeded", "验证码错误次数过多，请重新开始", {}}};
const AttemptLimit questionLimit {5, {400, "question_rejected", "密保答案不正确", {}},
    {410, "verification_failed", "密保答案错误次数过多，请重新开始", {}}};

// The identity step wants all three as texts, whichever of them are required, and the test control
// accepts no other names as required fields.
const std::vector<std::string> allIdentityFields = {"accountName", "name", "identityNo"};
const std::vector<std::string> allMethods = {"mobile", "emailAddress", "question"};

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Whole seconds from now to `untilMs`, rounded up; 0 once it has passed.
qint64 secondsUntil(qint64 untilMs)
{
    // Rounding up keeps a wait from showing as 0 while it still runs: 1 ms left gives 1, 1000 ms
    // gives 1 and 1001 ms gives 2. The cool-down checks rely on this when they test for more than
    // 0.
    const qint64 left = untilMs - nowMs();
    return left > 0 ? (left + 999) / 1000 : 0;
}

std::string officialUrl()
{
    return std::string("https://") + qihe::build::kSsoHost + "/cas/personal/forgotYourPassword?service=";
}

// A missing member and one of another type both come back as none, so callers refuse them alike;
// an empty text is returned as a value and needs its own check.
std::optional<std::string> textMember(const Json &payload, const char *name)
{
    const auto found = payload.find(name);
    if (found == payload.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

QString trimmed(const std::string &text)
{
    return QString::fromStdString(text).trimmed();
}

bool contains(const std::vector<std::string> &list, const std::string &value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// For input that is malformed rather than wrong: the steps return it before they count a failure
// or change the flow, so it costs no attempt.
OperationError invalidInput(std::string message)
{
    return OperationError {400, "invalid_input", std::move(message), {}};
}

// The guard gives this answer both for an id it does not hold and for a flow past its expiry.
OperationError flowExpired()
{
    return OperationError {410, "reset_expired", "找回流程已过期，请重新开始", {}};
}

// The flow is left as it was, so the client can still go on with the step that is due.
OperationError outOfOrder()
{
    return OperationError {409, "reset_out_of_order", "请按步骤完成找回流程", {}};
}

// What the school's service knows about the account; the test control changes it.
struct Account
{
    std::vector<std::string> requiredFields = allIdentityFields;
    std::vector<std::string> methods = allMethods;
    std::string status = "active"; // or "inactive", "frozen", "written_off"
    std::string question = sampleQuestion;
    // Changed by a completed reset; the account control does not take a password, and restoring
    // the defaults brings this one back.
    std::string password = samplePassword;
};

// The values index the table of stage names in `progress`, so a new or moved stage needs the same
// change there.
enum class Stage { identityPending, verifyPending, resetPending, completed };

struct Flow
{
    Stage stage = Stage::identityPending;
    qint64 expiresAtMs = 0;
    // Set once the identity check passes and not cleared again; until then `progress` withholds
    // the methods, masked contacts and question.
    bool identified = false;
    // The three checks count separately, so four wrong codes still leave the question its full
    // number of attempts. A resent code does not set the code counter back.
    int identityFailures = 0;
    int codeFailures = 0;
    int questionFailures = 0;
    int sends = 0;
    // Zero lies in the past, so a new flow can send at once.
    qint64 cooldownUntilMs = 0;
    std::string sentMethod;
    // Empty while no code is waiting: before the first send and after a code was accepted.
    std::string code;
    qint64 codeExpiresAtMs = 0;
};

// The state behind the password-reset steps; one instance shared by their handlers.
class PasswordResetBackend final
{
public:
    // A step of a started flow, run once the step guard has found the flow: `resetId` names it.
    using Step = OperationResult (PasswordResetBackend::*)(
        const Json &payload, const std::string &resetId, Flow &flow);

    OperationResult start(const Json &payload);
    OperationResult abort(const Json &payload);

    // The step guard of every step of a started flow: the payload must name a live flow that
    // stands at `stage` (at any stage when there is none), or the step is not run and the guard
    // answers why.
    OperationResult runStep(const Json &payload, std::optional<Stage> stage, Step step);

    OperationResult status(const Json &payload, const std::string &resetId, Flow &flow);
    OperationResult identity(const Json &payload, const std::string &resetId, Flow &flow);
    OperationResult sendCode(const Json &payload, const std::string &resetId, Flow &flow);
    OperationResult verifyCode(const Json &payload, const std::string &resetId, Flow &flow);
    OperationResult verifyQuestion(const Json &payload, const std::string &resetId, Flow &flow);
    OperationResult complete(const Json &payload, const std::string &resetId, Flow &flow);

    ControlResult configureAccount(const Json &body);
    ControlResult expireFlows(const Json &body);
    ControlResult endCooldowns(const Json &body);
    ControlResult checkPassword(const Json &body);
    ControlResult restoreDefaults(const Json &body);

private:
    // A wrong answer to a check with an attempt limit: counted in `failures`; the last allowed one
    // ends the flow `resetId`.
    OperationError wrongAnswer(const std::string &resetId, int &failures, const AttemptLimit &limit);
    Json progress(const std::string &resetId, const Flow &flow) const;
    Json accountJson() const;
    void forgetLapsedFlows();

    Account m_account;
    std::map<std::string, Flow> m_flows; // by reset id
    int m_resets = 0;
};

OperationResult PasswordResetBackend::runStep(const Json &payload, std::optional<Stage> stage, Step step)
{
    // The order of the checks decides the answer: a malformed id comes first, then a lapsed or
    // unknown flow, and the stage last, so a late request at the wrong stage is told to start
    // again.
    const auto id = textMember(payload, "resetId");
    if (!id)
        return invalidInput("找回流程标识无效");
    const auto found = m_flows.find(*id);
    if (found == m_flows.end() || nowMs() >= found->second.expiresAtMs)
        return flowExpired();
    // `status` is registered without a stage and so works throughout, also after completion; a
    // second `complete` finds the stage moved on and is refused here.
    if (stage && found->second.stage != *stage)
        return outOfOrder();
    // The payload's copy of the id, not the map's key: a step may end the flow, and the key with it.
    return (this->*step)(payload, *id, found->second);
}

OperationError PasswordResetBackend::wrongAnswer(
    const std::string &resetId, int &failures, const AttemptLimit &limit)
{
    // `failures` is a counter inside the flow being erased, so neither it nor the caller's `flow`
    // may be touched after the erase. Callers therefore return this result at once.
    if (++failures >= limit.attempts) {
        m_flows.erase(resetId);
        return limit.exhausted;
    }
    // Copied because the limits are shared constants; the number left belongs to this refusal
    // alone.
    OperationError refusal = limit.rejected;
    refusal.details = Json {{"attemptsRemaining", limit.attempts - failures}};
    return refusal;
}

Json PasswordResetBackend::progress(const std::string &resetId, const Flow &flow) const
{
    static const char *const stages[] = {"identity_pending", "verify_pending", "reset_pending", "completed"};
    // Contact hints and the question are shown after the identity check only, and each just while
    // its method is enabled. Disabling "mobile" empties `maskedMobile` in the next answer of a
    // running flow.
    const bool identified = flow.identified;
    const bool askPassword = flow.stage == Stage::resetPending || flow.stage == Stage::completed;
    return Json {{"stage", stages[int(flow.stage)]}, {"resetId", resetId},
        {"expiresAt", flow.expiresAtMs / 1000}, {"cooldownSeconds", secondsUntil(flow.cooldownUntilMs)},
        {"requiredFields", m_account.requiredFields},
        {"methods", identified ? m_account.methods : std::vector<std::string>()},
        {"maskedMobile", identified && contains(m_account.methods, "mobile") ? sampleMaskedMobile : ""},
        {"maskedEmail", identified && contains(m_account.methods, "emailAddress") ? sampleMaskedEmail : ""},
        {"question", identified && contains(m_account.methods, "question") ? m_account.question : ""},
        {"sentMethod", flow.sentMethod}, {"passwordTips", askPassword ? passwordTips : ""},
        {"sessionsRevoked", false}, {"officialUrl", officialUrl()}};
}

OperationResult PasswordResetBackend::start(const Json &)
{
    // Lapsed flows are dropped here and not on a timer, so the map shrinks with the next start
    // after their time is over.
    forgetLapsedFlows();
    // The id format the app checks: the build's prefix and 43 URL-safe characters (32 bytes).
    const std::string id = qihe::build::kResetIdPrefix + encodeBase64Url(randomBytes(32)).toStdString();
    Flow flow;
    // The one place that gives a flow its lifetime; the steps leave this time alone.
    flow.expiresAtMs = nowMs() + flowLifetimeMs;
    m_flows[id] = flow;
    return progress(id, m_flows[id]);
}

OperationResult PasswordResetBackend::status(const Json &, const std::string &resetId, Flow &flow)
{
    return progress(resetId, flow);
}

OperationResult PasswordResetBackend::identity(const Json &payload, const std::string &resetId, Flow &flow)
{
    // Every field is sent; the required ones must not be blank.
    std::map<std::string, QString> values;
    // Presence is checked for all three names, while blankness matters for the required ones
    // alone: with `identityNo` not required, an empty text passes but a missing member is refused.
    // Outer blanks are trimmed before the comparison.
    for (const std::string &field : allIdentityFields) {
        const auto value = textMember(payload, field.c_str());
        if (!value)
            return invalidInput("请填写完整的身份信息");
        values[field] = trimmed(*value);
        if (contains(m_account.requiredFields, field) && values[field].isEmpty())
            return invalidInput("请填写完整的身份信息");
    }
    const std::map<std::string, QString> expected = {{"accountName", QString::fromUtf8(sampleAccountName)},
        {"name", QString::fromUtf8(sampleName)}, {"identityNo", QString::fromUtf8(sampleIdentityNo)}};
    bool matches = true;
    // Only required fields are compared, so a wrong value in an optional one is ignored. `at`
    // finds each name because the test control admits just the three names listed in `expected`.
    // The refusal does not say which field differed.
    for (const std::string &field : m_account.requiredFields) {
        if (values[field].compare(expected.at(field), Qt::CaseInsensitive) != 0)
            matches = false;
    }
    if (!matches)
        return wrongAnswer(resetId, flow.identityFailures, identityLimit);
    // Checked after the identity matched, so the account's state is told just to someone who gave
    // the right data. The flow ends here, since no later step could succeed for it.
    if (m_account.status != "active") {
        m_flows.erase(resetId);
        return OperationError {
            403, "account_unavailable", "该账号暂不能在线找回密码", Json {{"reason", m_account.status}}};
    }
    flow.identified = true;
    // From here the guard admits the code and question steps and refuses another identity check.
    flow.stage = Stage::verifyPending;
    return progress(resetId, flow);
}

OperationResult PasswordResetBackend::sendCode(const Json &payload, const std::string &, Flow &flow)
{
    // A missing method becomes an empty text, which the next check refuses like an unknown one.
    // "question" is refused too, as nothing is sent for it.
    const std::string method = textMember(payload, "method").value_or(std::string());
    if ((method != "mobile" && method != "emailAddress") || !contains(m_account.methods, method))
        return invalidInput("该验证方式不可用");
    // Tested before the cool-down, so a sixth request hears that the limit is reached instead of
    // being told to wait for a send that would be refused anyway.
    if (flow.sends >= sendLimit)
        return OperationError {429, "reset_send_limit", "本流程发送次数已达上限", {}};
    if (const qint64 wait = secondsUntil(flow.cooldownUntilMs); wait > 0)
        return OperationError {
            429, "reset_cooldown", "验证码发送过于频繁，请稍后再试", Json {{"retryAfterSeconds", wait}}};

    // Six digits and the terminating zero fit. The number runs from 0 to 999999 and is padded, so
    // 42 is sent as "000042"; it stays a text because the leading zeros count.
    char code[8];
    std::snprintf(code, sizeof code, "%06d", int(QRandomGenerator::global()->bounded(1000000)));
    ++flow.sends;
    // Overwrites an earlier code, so only the latest one can be accepted, together with the method
    // it was sent to.
    flow.code = code;
    flow.sentMethod = method;
    flow.codeExpiresAtMs = nowMs() + codeLifetimeMs;
    flow.cooldownUntilMs = nowMs() + resendCooldownMs;
    // A sample code, so that a person (or a test, from the console) can go on with the flow.
    std::fprintf(stdout, "dev_backend: password-reset code %s (%s)\n", code, method.c_str());
    // Flushed so that a test reading the output through a pipe sees the code at once and not when
    // the buffer fills.
    std::fflush(stdout);
    return Json {{"stage", "verify_pending"}, {"method", method},
        {"maskedTarget", method == "mobile" ? sampleMaskedMobile : sampleMaskedEmail},
        {"expiresAt", flow.expiresAtMs / 1000}, {"cooldownSeconds", secondsUntil(flow.cooldownUntilMs)},
        {"officialUrl", officialUrl()}};
}

OperationResult PasswordResetBackend::verifyCode(const Json &payload, const std::string &resetId, Flow &flow)
{
    const auto code = textMember(payload, "code");
    const auto method = textMember(payload, "method");
    // A blank code is refused without counting, so an empty form does not use up an attempt.
    if (!code || !method || trimmed(*code).isEmpty())
        return invalidInput("请输入验证码");
    // A code counts only for the method it went to, and only while it is fresh.
    const bool right = !flow.code.empty() && *method == flow.sentMethod && nowMs() < flow.codeExpiresAtMs
        && trimmed(*code) == QString::fromStdString(flow.code);
    // A stale code, the wrong method and wrong digits get the same refusal, and each counts as a
    // failure.
    if (!right)
        return wrongAnswer(resetId, flow.codeFailures, codeLimit);
    // The code is spent once accepted; the empty text also marks that none is waiting.
    flow.code.clear();
    flow.stage = Stage::resetPending;
    return progress(resetId, flow);
}

OperationResult PasswordResetBackend::verifyQuestion(
    const Json &payload, const std::string &resetId, Flow &flow)
{
    // Read from the account at each call, so turning the method off stops running flows from using
    // it.
    if (!contains(m_account.methods, "question"))
        return invalidInput("该验证方式不可用");
    const auto answer = textMember(payload, "answer");
    if (!answer || trimmed(*answer).isEmpty())
        return invalidInput("请输入密保答案");
    // Compared exactly after trimming, with case and inner blanks counting, unlike the identity
    // fields.
    if (trimmed(*answer) != QString::fromUtf8(sampleAnswer))
        return wrongAnswer(resetId, flow.questionFailures, questionLimit);
    flow.stage = Stage::resetPending;
    return progress(resetId, flow);
}

OperationResult PasswordResetBackend::complete(const Json &payload, const std::string &, Flow &flow)
{
    const auto password = textMember(payload, "newPassword");
    const auto confirmation = textMember(payload, "confirmPassword");
    // The texts are compared before the rules are applied, and an empty pair is refused here too.
    // A refusal in this step uses no attempts: the flow stays at its stage until it expires.
    if (!password || !confirmation || password->empty() || *password != *confirmation)
        return invalidInput("两次输入的新密码不一致");
    // The school's rules, as the tips say; the password is taken exactly as sent.
    const QString text = QString::fromStdString(*password);
    // Counts code points, so a character outside the basic plane, stored as two UTF-16 units,
    // counts once.
    const auto length = text.toUcs4().size();
    const bool letter = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
    // Letters of any script count above, but digits must be 0 to 9: "abcdefg1" passes with 8
    // characters, while "abcdefgh" lacks a digit.
    const bool digit = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (length < minPasswordLength || length > maxPasswordLength || !letter || !digit)
        return OperationError {
            422, "password_rejected", "新密码不符合学校的密码要求", Json {{"passwordTips", passwordTips}}};
    // Stored for the whole account and not for the flow, so `checkPassword` sees it even after the
    // flow is gone.
    m_account.password = *password;
    ++m_resets;
    // The flow stays in the map, so its status can still be asked until it expires.
    flow.stage = Stage::completed;
    return Json {{"stage", "completed"}, {"status", "reset"}, {"sessionsRevoked", false},
        {"officialUrl", officialUrl()}};
}

OperationResult PasswordResetBackend::abort(const Json &payload)
{
    const auto id = textMember(payload, "resetId");
    if (!id)
        return invalidInput("找回流程标识无效");
    // Runs without the step guard, so a flow can be given up at any stage, even a lapsed one still
    // kept. Repeating the call is harmless: the second answer has `aborted` false.
    return Json {{"aborted", m_flows.erase(*id) > 0}};
}

void PasswordResetBackend::forgetLapsedFlows()
{
    // A flow that expired at 10:00 is dropped by the first start after 11:00.
    const qint64 before = nowMs() - keepLapsedMs;
    std::erase_if(m_flows, [before](const auto &entry) { return entry.second.expiresAtMs < before; });
}

Json PasswordResetBackend::accountJson() const
{
    return Json {{"requiredFields", m_account.requiredFields}, {"methods", m_account.methods},
        {"status", m_account.status}, {"question", m_account.question}};
}

// ---- test control ----

// Reads the optional array of texts `name` into `out`; a refusal text when it is something else.
std::optional<std::string> readTextList(const Json &body, const char *name, std::vector<std::string> &out)
{
    // An absent member leaves `out` as it was, so a control request names just what it wants to
    // change; an empty array is a value and empties the list.
    if (!body.contains(name))
        return std::nullopt;
    const Json &value = body.at(name);
    if (!value.is_array())
        return std::string("\"") + name + "\" must be an array of texts";
    std::vector<std::string> list;
    for (const Json &item : value) {
        if (!item.is_string())
            return std::string("\"") + name + "\" must be an array of texts";
        list.push_back(item.get<std::string>());
    }
    // Assigned after every item was checked, so a refusal leaves `out` untouched.
    out = std::move(list);
    return std::nullopt;
}

ControlResult PasswordResetBackend::configureAccount(const Json &body)
{
    // Changes go to a copy that replaces the account at the end, so a request refused halfway
    // changes nothing.
    Account account = m_account;
    if (const auto refusal = readTextList(body, "requiredFields", account.requiredFields))
        return ControlRefusal {*refusal};
    if (const auto refusal = readTextList(body, "methods", account.methods))
        return ControlRefusal {*refusal};
    // Keeps out names for which the identity step has no expected value to look up.
    for (const std::string &field : account.requiredFields) {
        if (!contains(allIdentityFields, field))
            return ControlRefusal {"\"requiredFields\" may name accountName, name and identityNo only"};
    }
    if (body.contains("status")) {
        const auto status = textMember(body, "status");
        if (!status
            || (*status != "active" && *status != "inactive" && *status != "frozen"
                && *status != "written_off"))
            return ControlRefusal {"\"status\" must be active, inactive, frozen or written_off"};
        account.status = *status;
    }
    if (body.contains("question")) {
        const auto question = textMember(body, "question");
        if (!question)
            return ControlRefusal {"\"question\" must be a text"};
        account.question = *question;
    }
    m_account = std::move(account);
    return Json {{"account", accountJson()}};
}

ControlResult PasswordResetBackend::expireFlows(const Json &)
{
    const qint64 now = nowMs();
    std::size_t count = 0;
    for (auto &[id, flow] : m_flows) {
        if (flow.expiresAtMs > now) {
            // The guard refuses from the expiry time itself on, so setting it to now takes effect
            // at once. The flows stay in the map, and ones already lapsed are not counted.
            flow.expiresAtMs = now;
            ++count;
        }
    }
    return Json {{"expired", count}};
}

ControlResult PasswordResetBackend::endCooldowns(const Json &)
{
    std::size_t count = 0;
    for (auto &[id, flow] : m_flows) {
        if (secondsUntil(flow.cooldownUntilMs) > 0) {
            // Only the wait is lifted: the number of sends stays, so the limit of five still holds
            // in tests that skip the cool-downs.
            flow.cooldownUntilMs = 0;
            ++count;
        }
    }
    return Json {{"ended", count}};
}

ControlResult PasswordResetBackend::checkPassword(const Json &body)
{
    const auto password = textMember(body, "password");
    if (!password)
        return ControlRefusal {"\"password\" must be a text"};
    // Tells whether the text is the current password without giving the password away; `resets`
    // lets a test see that exactly one reset took place.
    return Json {{"matches", *password == m_account.password}, {"resets", m_resets}};
}

ControlResult PasswordResetBackend::restoreDefaults(const Json &)
{
    // Running flows go as well, so their ids are answered as expired from then on.
    m_account = Account {};
    m_flows.clear();
    m_resets = 0;
    return Json {{"account", accountJson()}};
}

} // namespace

void addPasswordResetOperations(OperationRegistry &registry)
{
    // Each handler holds a copy of this pointer, which keeps the state alive after this function
    // returns and makes all of them work on the same flows.
    const auto backend = std::make_shared<PasswordResetBackend>();
    const auto bind = [backend](auto member) {
        return [backend, member](const Json &body) { return ((*backend).*member)(body); };
    };
    // Each step of a started flow runs behind the step guard, at the stage it belongs to.
    const auto guarded = [backend](std::optional<Stage> stage, PasswordResetBackend::Step step) {
        // The stage is fixed at registration, so a step itself does not test it; a step registered
        // with the wrong stage would run too early or be refused.
        return [backend, stage, step](const Json &body) { return backend->runStep(body, stage, step); };
    };
    const std::string prefix = "accounts/password-reset/";
    registry.add(prefix + "start", bind(&PasswordResetBackend::start));
    registry.add(prefix + "status", guarded(std::nullopt, &PasswordResetBackend::status));
    registry.add(prefix + "identity", guarded(Stage::identityPending, &PasswordResetBackend::identity));
    registry.add(prefix + "send-code", guarded(Stage::verifyPending, &PasswordResetBackend::sendCode));
    registry.add(prefix + "verify-code", guarded(Stage::verifyPending, &PasswordResetBackend::verifyCode));
    registry.add(
        prefix + "verify-question", guarded(Stage::verifyPending, &PasswordResetBackend::verifyQuestion));
    registry.add(prefix + "complete", guarded(Stage::resetPending, &PasswordResetBackend::complete));
    registry.add(prefix + "abort", bind(&PasswordResetBackend::abort));

    registry.addControl("password_reset_account", bind(&PasswordResetBackend::configureAccount));
    registry.addControl("password_reset_expire", bind(&PasswordResetBackend::expireFlows));
    registry.addControl("password_reset_end_cooldown", bind(&PasswordResetBackend::endCooldowns));
    registry.addControl("password_reset_check", bind(&PasswordResetBackend::checkPassword));
    registry.addControl("password_reset_defaults", bind(&PasswordResetBackend::restoreDefaults));
}

} // namespace qihe::dev_backend
