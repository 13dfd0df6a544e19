/*
 * Answers the app's service calls for a development backend out of one in-memory object, and lets
 * test-control calls change what it answers next. The app-facing methods check the payload first
 * and return a 400 refusal before any state changes; the control methods likewise check their body
 * before they write. Control calls set the maintenance, update, feature, announcement and
 * configuration state, which bootstrap, the update check and the announcement list then turn into
 * answers. Feedback and error reports flow the other way: the app submits them, and control calls
 * reply to them or count them. Registration ties the methods to their paths and scenario names,
 * with one shared backend behind them.
 */
#include "ops_operations.h"

#include "backend_crypto.h"
#include "operations.h"
#include "ops_sample_data.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qihe::dev_backend {

namespace {

constexpr char feedbackRefused[] = "请选择反馈分类，填写 4 至 2000 字的内容，联系方式最多 80 字";
constexpr std::size_t keptFeedback = 1000; // the oldest entries go beyond this
constexpr std::size_t maxReceiptTokens = 50;
constexpr qint64 maxBuildNumber = 1'000'000'000;

const std::set<std::string> feedbackCategories
    = {"login", "schedule", "grades", "card", "electricity", "update", "ui", "other"};
const std::set<std::string> reportLevels = {"error", "fatal", "warning"};
const std::set<std::string> severities = {"info", "success", "warning", "danger"};

QDateTime nowUtc()
{
    return QDateTime::currentDateTimeUtc();
}

// Common shape of a refused app operation: status 400 and the code "invalid_input", with the
// message as the varying part. Control methods answer with ControlRefusal instead.
OperationError invalidInput(std::string message)
{
    return OperationError {400, "invalid_input", std::move(message), {}};
}

// The member `name` when it is text; none when it is absent or of another type.
std::optional<std::string> textMember(const Json &object, const char *name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// An explicit null counts as absent, so an optional member sent as null is treated as if it had
// been left out.
bool present(const Json &object, const char *name)
{
    const auto found = object.find(name);
    return found != object.end() && !found->is_null();
}

// A whole number within [low, high]; none when absent, of another type or out of range.
std::optional<qint64> integerMember(const Json &object, const char *name, qint64 low, qint64 high)
{
    const auto found = object.find(name);
    // A number written with a fraction, such as 9.0, is stored as floating point and is refused
    // here even though its value is whole.
    if (found == object.end() || !found->is_number_integer())
        return std::nullopt;
    // Compared while still unsigned, because a value beyond the signed range would turn negative
    // on conversion: 2^64 - 1 would become -1. The cast of `high` needs a bound that is not
    // negative.
    if (found->is_number_unsigned() && found->get<quint64>() > quint64(high))
        return std::nullopt;
    const qint64 value = found->get<qint64>();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// Counts whole characters rather than UTF-16 units: an emoji stored as a surrogate pair counts as
// 1 here, while QString::size() would give 2. The length limits on feedback and reports rest on
// this count.
qsizetype codePoints(const QString &text)
{
    return text.toUcs4().size();
}

// QString::trimmed() also strips Unicode spaces such as the full-width one, so a text made of
// those alone counts as blank.
QString trimmedText(const std::string &text)
{
    return QString::fromStdString(text).trimmed();
}

// An https link with a host and without user info, as the app accepts links.
bool httpsLink(const std::string &text)
{
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && url.userInfo().isEmpty();
}

// The moment an announcement ended ("endsAt" as ISO-8601 text or Unix seconds), if it says one.
std::optional<QDateTime> endOf(const Json &announcement)
{
    // Stored announcements can be any JSON value, since replaceAnnouncements() takes them as
    // given. One that is no object simply has no end.
    if (!announcement.is_object())
        return std::nullopt;
    const auto found = announcement.find("endsAt");
    if (found == announcement.end())
        return std::nullopt;
    if (found->is_number_integer()) {
        // Far-off values are clamped: a test may hand over any number.
        constexpr qint64 limit = qint64(1) << 40;
        // 2^40 seconds is nearly 35,000 years, far past any real end yet well within what a date
        // can hold. The unsigned case is limited before conversion, as a huge value would
        // otherwise wrap to a negative one and look long past.
        const qint64 seconds = found->is_number_unsigned()
            ? qint64(std::min<quint64>(found->get<quint64>(), quint64(limit)))
            : std::clamp(found->get<qint64>(), -limit, limit);
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    }
    if (found->is_string()) {
        // Text without an offset is read as local time. Text that does not parse falls through to
        // "no end", so the announcement stays in force.
        const QDateTime time
            = QDateTime::fromString(QString::fromStdString(found->get<std::string>()), Qt::ISODate);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Printable text for the console: control characters become "?".
std::string printable(const std::string &text)
{
    QString shown = QString::fromStdString(text);
    for (QChar &c : shown) {
        // Newlines are control characters, so "a\nb" prints as "a?b" on one line. The format
        // category adds invisible marks such as those that change text direction. Surrogate halves
        // belong to another category, which keeps emoji intact.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    }
    return shown.toStdString();
}

// What the app says about itself in every call but the announcement list and the history.
struct Client
{
    qint64 buildNumber = 0;
    std::string version;
};

// An update offered through setUpdate(). It exists just for the policies "optional" and "force";
// the policy "none" is an empty m_update. An empty `version` lets the release data derive one from
// the build number, and `publishedAt` is the moment the switch was set.
struct UpdateSwitch
{
    std::string policy; // "optional" or "force"
    qint64 buildNumber = 0;
    std::string version;
    std::string downloadUrl; // empty: the release's own download
    QDateTime publishedAt;
};

// Holds the whole state behind the operations. The app's methods and the control methods read and
// write the same plain members without a lock, so calls have to come one at a time.
class OpsBackend final
{
public:
    OpsBackend();

    OperationResult bootstrap(const Json &payload);
    OperationResult checkRelease(const Json &payload);
    OperationResult announcements(const Json &payload);
    OperationResult submitFeedback(const Json &payload);
    OperationResult myFeedback(const Json &payload);
    OperationResult report(const Json &payload);

    ControlResult setMaintenance(const Json &body);
    ControlResult setUpdate(const Json &body);
    ControlResult setFeature(const Json &body);
    ControlResult replaceAnnouncements(const Json &body);
    ControlResult resetAnnouncements(const Json &body);
    ControlResult setConfig(const Json &body);
    ControlResult replyToFeedback(const Json &body);
    ControlResult stats(const Json &body);
    ControlResult reset(const Json &body);

private:
    // Reads "platform", "buildNumber" and, with `withVersion`, "version"; also "channel" (must be
    // "stable") with `withChannel`, and "osVersion" (text when present) with `withOsVersion`.
    static std::optional<OperationError> readClient(
        const Json &payload, bool withVersion, bool withChannel, bool withOsVersion, Client &client);
    Json updateDecision(const Client &client) const;
    Json switchTarget() const;
    // The announcements in force: the maintenance notice first while maintenance is on, then the
    // stored ones, without the ended ones unless `includeEnded`.
    Json liveAnnouncements(bool includeEnded) const;
    static Json feedbackJson(const FeedbackRecord &record);

    // Must stay declared before m_data: members are initialised in declaration order, and m_data
    // is built from this value. It also serves as the publishing date of builds that have no known
    // one.
    QDateTime m_started;
    OpsSampleData m_data;
    // The object sent to the app as it stands. "estimatedRecovery" is a member just when a control
    // call gave one.
    Json m_maintenance;
    // Kept apart from m_maintenance because it appears in the notice's action, not in the
    // maintenance object itself. Empty means the notice has no action.
    std::string m_maintenanceLink;
    // Start of the current maintenance; it has a meaning only while maintenance is on.
    QDateTime m_maintenanceSince;
    // Goes up each time maintenance is switched on and is left alone by reset(), so a later notice
    // with the same id carries a higher revision.
    int m_maintenanceRevision = 0;
    std::optional<UpdateSwitch> m_update;
    Json m_features;
    std::vector<Json> m_announcements;
    Json m_config;
    // The order matters: a reply without a token goes to the first entry, and trimming cuts from
    // the end.
    std::vector<FeedbackRecord> m_feedback; // newest first
    // Number of submissions so far, not the size of the list. It survives reset(), so ids given
    // out before a reset do not come back after it.
    int m_feedbackCount = 0;
    // Accepted reports since the last reset; the report ids are made from it and so start again at
    // "diag-1".
    qint64 m_reports = 0;
    // The full payload of the latest accepted report, or null before the first one.
    Json m_lastReport;
};

OpsBackend::OpsBackend()
    : m_started(nowUtc())
    , m_data(m_started)
{
    // The remaining state gets its first values from the same code as the control reset, so a
    // fresh backend and a reset one cannot drift apart in what they offer.
    reset(Json::object());
}

// Puts back the sample state and ignores the body. The sample dates still count from the start of
// the backend, not from the moment of the reset. The maintenance revision and the feedback count
// go on from where they were.
ControlResult OpsBackend::reset(const Json &)
{
    m_maintenance = OpsSampleData::maintenanceOff();
    m_maintenanceLink.clear();
    m_update.reset();
    m_features = OpsSampleData::features();
    m_announcements = m_data.announcements();
    m_config = OpsSampleData::config();
    m_feedback = m_data.feedback();
    m_reports = 0;
    m_lastReport = nullptr;
    return Json::object();
}

// Shared gate of the app calls that describe a client. It returns the refusal, or none when the
// payload is accepted, and fills `client` on the way, so callers must not use `client` after a
// refusal. Without `withVersion` the version stays empty.
std::optional<OperationError> OpsBackend::readClient(
    const Json &payload, bool withVersion, bool withChannel, bool withOsVersion, Client &client)
{
    // Has to come first: the lookups below expect an object.
    if (!payload.is_object())
        return invalidInput("请求格式无效");
    // An absent or non-text platform becomes "" and is refused by the same comparison.
    if (textMember(payload, "platform").value_or("") != "ios")
        return invalidInput("暂不支持该平台");
    const auto build = integerMember(payload, "buildNumber", 1, maxBuildNumber);
    if (!build)
        return invalidInput("客户端版本无效");
    client.buildNumber = *build;
    if (withVersion) {
        client.version = textMember(payload, "version").value_or("");
        // Blank is judged on the trimmed text, but the version is kept as sent.
        if (trimmedText(client.version).isEmpty())
            return invalidInput("客户端版本无效");
    }
    if (withChannel && textMember(payload, "channel").value_or("") != "stable")
        return invalidInput("不支持的发布渠道");
    // Absent and null pass; a value of another type is refused.
    if (withOsVersion && present(payload, "osVersion") && !textMember(payload, "osVersion"))
        return invalidInput("系统版本无效");
    return std::nullopt;
}

// The release entry for the update switch. m_update must be set: it is dereferenced without a
// check, so callers make sure of it first.
Json OpsBackend::switchTarget() const
{
    Json target = OpsSampleData::release(
        m_update->buildNumber, m_update->version, m_update->publishedAt, m_update->policy == "force");
    // A custom link replaces the main download alone; the mirror link and the digests remain those
    // of the derived release.
    if (!m_update->downloadUrl.empty())
        target["downloadUrl"] = m_update->downloadUrl;
    return target;
}

// Picks the answer by comparing build numbers. With a "force" switch at build 12, a client on 9
// gets the target 12 and a minimum supported build of 12; with "optional" the minimum stays 1.
// Clients on 12 or 13 get "none".
Json OpsBackend::updateDecision(const Client &client) const
{
    const std::string checkedAt = instantText(nowUtc());
    // Strictly below: a client that has reached the target must not be offered it again, or a
    // forced update would never end.
    if (m_update && client.buildNumber < m_update->buildNumber) {
        const Json target = switchTarget();
        const bool force = m_update->policy == "force";
        return Json {{"policy", m_update->policy}, {"target", target}, {"currentLatest", target},
            {"minSupportedBuild", force ? m_update->buildNumber : 1}, {"checkedAt", checkedAt}};
    }
    // Up to date: the newest release is the build asking (or the switch's target it has reached).
    Json latest;
    // On the target build itself the switch's own version, link and date are shown, so the release
    // looks the same before and after updating.
    if (m_update && client.buildNumber == m_update->buildNumber) {
        latest = switchTarget();
    } else {
        // Unknown builds yield an invalid date, for which the start of the backend stands in. The
        // version is the one the client stated.
        const QDateTime published = OpsSampleData::publishedAtOf(client.buildNumber);
        latest = OpsSampleData::release(
            client.buildNumber, client.version, published.isValid() ? published : m_started, false);
    }
    return Json {
        {"policy", "none"}, {"currentLatest", latest}, {"minSupportedBuild", 1}, {"checkedAt", checkedAt}};
}

Json OpsBackend::liveAnnouncements(bool includeEnded) const
{
    Json items = Json::array();
    if (m_maintenance.value("enabled", false)) {
        const std::string message = m_maintenance.value("message", "");
        std::string body = message;
        // The recovery estimate becomes a second paragraph of the body; the summary keeps to the
        // bare message.
        if (const auto recovery = textMember(m_maintenance, "estimatedRecovery"))
            body += "\n\n预计恢复：" + *recovery;
        // The fixed id marks it as the same notice across maintenances, and the revision tells
        // them apart. Priority 200 lies above the sample announcements, whose highest is 100. It
        // has no "endsAt": it goes away when maintenance is switched off.
        Json notice = {{"id", "maintenance-notice"}, {"revision", m_maintenanceRevision}, {"priority", 200},
            {"title", m_maintenance.value("title", "")}, {"summary", message}, {"body", body},
            {"severity", "warning"}, {"placements", Json::array({"login", "home", "center"})},
            {"dismissible", false}, {"pinned", true}, {"requireConfirm", false}, {"confirmDelaySeconds", 0}};
        if (m_maintenanceLink.empty()) {
            notice["actionType"] = "none";
        } else {
            notice["actionType"] = "url";
            notice["actionLabel"] = "查看维护详情";
            notice["actionValue"] = m_maintenanceLink;
        }
        notice["startsAt"] = instantText(m_maintenanceSince);
        notice["publishedAt"] = instantText(m_maintenanceSince);
        items.push_back(std::move(notice));
    }
    // Read once, so the whole list is judged against the same moment.
    const QDateTime now = nowUtc();
    for (const Json &item : m_announcements) {
        const auto end = endOf(item);
        // No end means still in force, and an end exactly equal to now counts as over. The sample
        // "card-service-restored" ended six days before the backend started, so it shows up just
        // when ended ones are asked for.
        if (includeEnded || !end || *end > now)
            items.push_back(item);
    }
    return items;
}

OperationResult OpsBackend::bootstrap(const Json &payload)
{
    Client client;
    if (auto refused = readClient(payload, true, true, true, client))
        return *refused;
    // Gathers the current state into one answer. Ended announcements are left out here; the
    // announcement list is the call that can include them.
    return Json {{"maintenance", m_maintenance}, {"update", updateDecision(client)},
        {"announcements", liveAnnouncements(false)}, {"features", m_features}, {"config", m_config}};
}

OperationResult OpsBackend::checkRelease(const Json &payload)
{
    Client client;
    if (auto refused = readClient(payload, true, true, false, client))
        return *refused;
    return updateDecision(client);
}

OperationResult OpsBackend::announcements(const Json &payload)
{
    Client client;
    if (auto refused = readClient(payload, false, false, false, client))
        return *refused;
    bool includeEnded = false;
    // Null is taken as the default, false. Any other value that is not a boolean is refused rather
    // than converted.
    if (present(payload, "includeExpired")) {
        if (!payload.at("includeExpired").is_boolean())
            return invalidInput("includeExpired 参数无效");
        includeEnded = payload.at("includeExpired").get<bool>();
    }
    return Json {{"items", liveAnnouncements(includeEnded)}};
}

// Validates the whole submission, then stores it at the front and hands back the receipt token
// with which the app can find it again through myFeedback().
OperationResult OpsBackend::submitFeedback(const Json &payload)
{
    Client client;
    if (auto refused = readClient(payload, true, false, true, client))
        return *refused;
    const auto category = textMember(payload, "category");
    const auto content = textMember(payload, "content");
    if (!category || !feedbackCategories.count(*category) || !content)
        return invalidInput(feedbackRefused);
    // Measured after trimming, as the trimmed text is what gets stored: "  abc  " has length 3 and
    // is refused.
    const qsizetype length = codePoints(trimmedText(*content));
    if (length < 4 || length > 2000)
        return invalidInput(feedbackRefused);
    // The contact and the diagnostics are checked for form, but the record has no field for them,
    // so they go no further than this method.
    if (present(payload, "contact")) {
        const auto contact = textMember(payload, "contact");
        if (!contact || codePoints(trimmedText(*contact)) > 80)
            return invalidInput(feedbackRefused);
    }
    if (present(payload, "diagnostics")) {
        const Json &diagnostics = payload.at("diagnostics");
        if (!diagnostics.is_object())
            return invalidInput("诊断摘要格式无效");
        for (const auto &member : diagnostics.items()) {
            if (!member.value().is_string())
                return invalidInput("诊断摘要格式无效");
        }
    }

    const QDateTime now = nowUtc();
    // The first submission becomes "fb-20001", clear of the sample ids around "fb-10001". The
    // token is the prefix plus 24 random bytes, which give 32 Base64url characters.
    FeedbackRecord record {"fb-" + std::to_string(20001 + m_feedbackCount++),
        OpsSampleData::receiptPrefix() + encodeBase64Url(randomBytes(24)).toStdString(), *category,
        trimmedText(*content).toStdString(), "pending", "", now, now, std::nullopt};
    // Built before the record is moved into the list, since its texts may be gone afterwards.
    Json answer = {{"id", record.id}, {"receiptToken", record.receiptToken}, {"status", record.status},
        {"createdAt", instantText(now)}};
    m_feedback.insert(m_feedback.begin(), std::move(record));
    // With 1000 entries kept, one more submission drops the last of the list, and its receipt
    // token then finds nothing.
    if (m_feedback.size() > keptFeedback)
        m_feedback.resize(keptFeedback);
    return answer;
}

// The app's view of a record. An empty reply and a missing reply time become null rather than ""
// or an absent member, so the shape stays the same with and without an answer.
Json OpsBackend::feedbackJson(const FeedbackRecord &record)
{
    return Json {{"id", record.id}, {"receiptToken", record.receiptToken}, {"category", record.category},
        {"content", record.content}, {"status", record.status},
        {"adminReply", record.adminReply.empty() ? Json(nullptr) : Json(record.adminReply)},
        {"repliedAt", record.repliedAt ? Json(instantText(*record.repliedAt)) : Json(nullptr)},
        {"createdAt", instantText(record.createdAt)}, {"updatedAt", instantText(record.updatedAt)}};
}

// Finds feedback by receipt token alone. Tokens that match nothing are skipped without an error,
// and an empty list gives an empty answer.
OperationResult OpsBackend::myFeedback(const Json &payload)
{
    const auto tokens = payload.is_object() ? payload.find("receiptTokens") : payload.end();
    if (!payload.is_object() || tokens == payload.end() || !tokens->is_array()
        || tokens->size() > maxReceiptTokens)
        return invalidInput("回执列表无效");
    // A set drops repeated tokens, although the limit of 50 above counts them. The answer follows
    // the stored order, newest first, not the order of the request.
    std::set<std::string> wanted;
    for (const Json &token : *tokens) {
        if (!token.is_string())
            return invalidInput("回执列表无效");
        wanted.insert(token.get<std::string>());
    }
    Json items = Json::array();
    for (const FeedbackRecord &record : m_feedback) {
        if (wanted.count(record.receiptToken))
            items.push_back(feedbackJson(record));
    }
    return Json {{"items", items}};
}

OperationResult OpsBackend::report(const Json &payload)
{
    Client client;
    if (auto refused = readClient(payload, true, false, true, client))
        return *refused;
    static const QRegularExpression fingerprintForm(QStringLiteral("^[0-9a-f]{64}$"));
    // Requires a text member within a length limit, counted without trimming. With `nonEmpty`
    // false the text may be empty, but it must still be there.
    const auto text = [&](const char *name, qsizetype maxCodePoints, bool nonEmpty) {
        const auto value = textMember(payload, name);
        if (!value)
            return false;
        const qsizetype length = codePoints(QString::fromStdString(*value));
        return length <= maxCodePoints && (!nonEmpty || length > 0);
    };
    // Checks everything before the counter moves, so a refused report changes neither the count
    // nor the last report. Missing fingerprints and levels become "" and fail their own checks.
    if (!text("errorType", 64, true) || !text("message", 512, false) || !text("stackTrace", 4096, false)
        || !text("route", 64, false)
        || !fingerprintForm.match(QString::fromStdString(textMember(payload, "fingerprint").value_or("")))
                .hasMatch()
        || !reportLevels.count(textMember(payload, "level").value_or("")))
        return invalidInput("诊断报告格式无效");

    ++m_reports;
    m_lastReport = payload;
    // The error type alone: messages and stack traces stay off the console.
    std::fprintf(stdout, "dev_backend: diagnostics report %lld: %s\n", static_cast<long long>(m_reports),
        printable(payload.at("errorType").get<std::string>()).c_str());
    // Output to a pipe or file is buffered, so without the flush the line could appear much later
    // than the report.
    std::fflush(stdout);
    return Json {{"accepted", true}, {"reportId", "diag-" + std::to_string(m_reports)}};
}

// Reads the optional text member `name` of a control body; false (with `error`) for another type.
bool controlText(const Json &body, const char *name, std::optional<std::string> &out, std::string &error)
{
    // Success with `out` left untouched. Callers pass in an empty optional and can then tell "not
    // given" from "given".
    if (!present(body, name))
        return true;
    if (!body.at(name).is_string()) {
        error = std::string("\"") + name + "\" must be a text";
        return false;
    }
    out = body.at(name).get<std::string>();
    return true;
}

// Same contract as controlText(): absent or null succeeds and leaves `out` alone, another type
// fails with `error` set.
bool controlFlag(const Json &body, const char *name, std::optional<bool> &out, std::string &error)
{
    if (!present(body, name))
        return true;
    if (!body.at(name).is_boolean()) {
        error = std::string("\"") + name + "\" must be true or false";
        return false;
    }
    out = body.at(name).get<bool>();
    return true;
}

// `out` may already hold the refused text when this returns false, so it must not be used after a
// failure.
bool controlLink(const Json &body, const char *name, std::optional<std::string> &out, std::string &error)
{
    if (!controlText(body, name, out, error))
        return false;
    if (out && !httpsLink(*out)) {
        error = std::string("\"") + name + "\" must be an https link with a host and no user info";
        return false;
    }
    return true;
}

ControlResult OpsBackend::setMaintenance(const Json &body)
{
    std::string error;
    std::optional<bool> enabled;
    std::optional<bool> allowNoticeCenter;
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::optional<std::string> recovery;
    std::optional<std::string> link;
    // The chain stops at the first member that fails, and `error` names that one. No state has
    // been touched yet, so a refusal leaves the current maintenance as it was.
    if (!controlFlag(body, "enabled", enabled, error)
        || !controlFlag(body, "allowNoticeCenter", allowNoticeCenter, error)
        || !controlText(body, "title", title, error) || !controlText(body, "message", message, error)
        || !controlText(body, "estimatedRecovery", recovery, error)
        || !controlLink(body, "link", link, error))
        return ControlRefusal {error};
    if (!enabled)
        return ControlRefusal {"\"enabled\" is required"};
    // Switching off needs no other member; texts sent along are checked for type above and then
    // ignored.
    if (!*enabled) {
        m_maintenance = OpsSampleData::maintenanceOff();
        m_maintenanceLink.clear();
        return Json {{"maintenance", m_maintenance}};
    }
    // Builds the object anew instead of merging: a title or message given in an earlier call
    // returns to its default unless it is sent again.
    m_maintenance = {{"enabled", true}, {"bypassed", false},
        {"allowNoticeCenter", allowNoticeCenter.value_or(true)}, {"title", title.value_or("系统维护中")},
        {"message",
            message.value_or("教务与校园卡接口正在升级，维护期间暂停查询与充值，给你带来不便敬请谅解。")}};
    if (recovery)
        m_maintenance["estimatedRecovery"] = *recovery;
    m_maintenanceLink = link.value_or("");
    // Runs for every switch-on, even when maintenance is already on, so changing the text also
    // renews the start time and the revision.
    m_maintenanceSince = nowUtc();
    ++m_maintenanceRevision;
    return Json {{"maintenance", m_maintenance}};
}

// Sets or clears the update that updateDecision() offers. A refusal leaves the former switch in
// force.
ControlResult OpsBackend::setUpdate(const Json &body)
{
    std::string error;
    std::optional<std::string> policy;
    std::optional<std::string> version;
    std::optional<std::string> downloadUrl;
    if (!controlText(body, "policy", policy, error) || !controlText(body, "version", version, error)
        || !controlLink(body, "downloadUrl", downloadUrl, error))
        return ControlRefusal {error};
    if (!policy || (*policy != "none" && *policy != "optional" && *policy != "force"))
        return ControlRefusal {"\"policy\" must be \"none\", \"optional\" or \"force\""};
    // Handled before the build number is looked at, so clearing the switch takes the policy alone.
    if (*policy == "none") {
        m_update.reset();
        return Json {{"update", {{"policy", "none"}, {"target", nullptr}}}};
    }
    const auto build = integerMember(body, "buildNumber", 1, maxBuildNumber);
    if (!build)
        return ControlRefusal {"\"buildNumber\" must be an integer from 1 to 1000000000"};
    // Leaving the version out is fine, as one is then derived from the build number; a blank one
    // is refused because it would be shown as the version.
    if (version && trimmedText(*version).isEmpty())
        return ControlRefusal {"\"version\" must not be blank"};
    m_update = UpdateSwitch {*policy, *build, version.value_or(""), downloadUrl.value_or(""), nowUtc()};
    // Must follow the assignment above, since switchTarget() reads m_update.
    return Json {{"update", {{"policy", *policy}, {"target", switchTarget()}}}};
}

ControlResult OpsBackend::setFeature(const Json &body)
{
    std::string error;
    std::optional<std::string> key;
    std::optional<bool> enabled;
    std::optional<std::string> notice;
    std::optional<std::string> severity;
    if (!controlText(body, "key", key, error) || !controlFlag(body, "enabled", enabled, error)
        || !controlText(body, "notice", notice, error) || !controlText(body, "severity", severity, error))
        return ControlRefusal {error};
    if (!key || trimmedText(*key).isEmpty())
        return ControlRefusal {"\"key\" is required"};
    if (severity && !severities.count(*severity))
        return ControlRefusal {"\"severity\" must be \"info\", \"success\", \"warning\" or \"danger\""};
    // Replaces the whole toggle, and a missing "enabled" means off: a body with just a key
    // switches that feature off with an empty notice.
    Json toggle = {{"enabled", enabled.value_or(false)}, {"notice", notice.value_or("")},
        {"severity", severity.value_or("warning")}};
    // The key is not compared with the known feature keys, so an unknown one is added and sent to
    // the app like the others.
    m_features[*key] = toggle;
    return Json {{"feature", {{*key, toggle}}}};
}

// Swaps the whole stored list; an empty array clears it. The maintenance notice is made afresh for
// each answer and is not part of this list.
ControlResult OpsBackend::replaceAnnouncements(const Json &body)
{
    const auto items = body.find("items");
    if (items == body.end() || !items->is_array())
        return ControlRefusal {"\"items\" must be an array"};
    // Passed on as given, odd members included: the app's reader decides what it keeps.
    m_announcements.assign(items->begin(), items->end());
    return Json {{"announcements", m_announcements.size()}};
}

ControlResult OpsBackend::resetAnnouncements(const Json &)
{
    m_announcements = m_data.announcements();
    return Json {{"announcements", m_announcements.size()}};
}

// Unlike setMaintenance(), this merges: members that are not sent keep their current value.
ControlResult OpsBackend::setConfig(const Json &body)
{
    std::string error;
    std::optional<bool> diagnostics;
    if (!controlFlag(body, "diagnosticsEnabled", diagnostics, error))
        return ControlRefusal {error};
    std::optional<qint64> cooldown;
    if (present(body, "refreshCooldownSeconds")) {
        // Both members are read before either is written, so a bad cooldown next to a good flag
        // changes nothing.
        cooldown = integerMember(body, "refreshCooldownSeconds", 0, 86400);
        if (!cooldown)
            return ControlRefusal {"\"refreshCooldownSeconds\" must be an integer from 0 to 86400"};
    }
    if (diagnostics)
        m_config["diagnosticsEnabled"] = *diagnostics;
    if (cooldown)
        m_config["refreshCooldownSeconds"] = *cooldown;
    return Json {{"config", m_config}};
}

ControlResult OpsBackend::replyToFeedback(const Json &body)
{
    std::string error;
    std::optional<std::string> token;
    std::optional<std::string> reply;
    std::optional<std::string> status;
    if (!controlText(body, "receiptToken", token, error) || !controlText(body, "reply", reply, error)
        || !controlText(body, "status", status, error))
        return ControlRefusal {error};
    if (!reply || trimmedText(*reply).isEmpty())
        return ControlRefusal {"\"reply\" is required"};
    // Gives the empty list its own message and guarantees that begin() below refers to a record
    // when no token is given.
    if (m_feedback.empty())
        return ControlRefusal {"no feedback to reply to"};
    // Without a token the reply goes to the newest feedback, which stands first.
    auto found = token ? std::find_if(m_feedback.begin(), m_feedback.end(),
                     [&](const FeedbackRecord &record) { return record.receiptToken == *token; })
                       : m_feedback.begin();
    if (found == m_feedback.end())
        return ControlRefusal {"no feedback has that receipt token"};
    const QDateTime now = nowUtc();
    // One reply per record: a second one overwrites the first. The status is taken as given,
    // without a check against known values, and is "resolved" when left out.
    found->adminReply = *reply;
    found->status = status.value_or("resolved");
    found->repliedAt = now;
    found->updatedAt = now;
    return Json {{"receiptToken", found->receiptToken}, {"status", found->status}};
}

// Lets a test see what arrived. The feedback count includes the samples, so it is 3 right after a
// reset.
ControlResult OpsBackend::stats(const Json &)
{
    return Json {{"diagnosticsReports", m_reports}, {"lastReport", m_lastReport},
        {"feedbackItems", m_feedback.size()}};
}

} // namespace

// Creates one backend per call and registers its methods. Registering on two registries would
// therefore give two separate states.
void addOpsOperations(OperationRegistry &registry)
{
    const auto backend = std::make_shared<OpsBackend>();
    const auto add = [&](const char *path, OperationResult (OpsBackend::*member)(const Json &)) {
        // Each handler copies the shared pointer, so the backend lives as long as some handler
        // does, well after this function has returned.
        registry.add(path, [backend, member](const Json &payload) { return ((*backend).*member)(payload); });
    };
    add("app/bootstrap", &OpsBackend::bootstrap);
    add("releases/check", &OpsBackend::checkRelease);
    add("announcements/list", &OpsBackend::announcements);
    add("feedback/submit", &OpsBackend::submitFeedback);
    add("feedback/mine", &OpsBackend::myFeedback);
    add("diagnostics/report", &OpsBackend::report);

    // Same binding for control methods; it differs in the result type and in registering under a
    // scenario name.
    const auto control = [&](const char *scenario, ControlResult (OpsBackend::*member)(const Json &)) {
        registry.addControl(
            scenario, [backend, member](const Json &body) { return ((*backend).*member)(body); });
    };
    control("ops_maintenance", &OpsBackend::setMaintenance);
    control("ops_update", &OpsBackend::setUpdate);
    control("ops_feature", &OpsBackend::setFeature);
    control("ops_announcements", &OpsBackend::replaceAnnouncements);
    control("ops_announcements_reset", &OpsBackend::resetAnnouncements);
    control("ops_config", &OpsBackend::setConfig);
    control("ops_feedback_reply", &OpsBackend::replyToFeedback);
    control("ops_stats", &OpsBackend::stats);
    control("ops_reset", &OpsBackend::reset);
}

} // namespace qihe::dev_backend
