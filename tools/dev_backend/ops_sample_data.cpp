/*
 * Builds the sample content the development backend starts from: announcements, feature switches,
 * configuration, feedback and release entries. An instance holds one reference moment, and the
 * dates of its announcements and feedback are counted from it, so they look recent whenever the
 * backend runs. The static functions need no such moment; release entries follow from the build
 * number, through a short table of known builds and simple rules for the rest. Results are fresh
 * values, except the shared list of feature keys, so callers can change what they get without
 * touching the samples.
 */
#include "ops_sample_data.h"

#include <qihe/build_settings.h>

#include <QCryptographicHash>

#include <string_view>

namespace qihe::dev_backend {

namespace {

// The product's own web pages (install guide, privacy notice, release downloads).
constexpr char productOrigin[] = "https://duvu.example.edu";
constexpr char mirrorOrigin[] = "https://mirror.duvu.example.edu";
constexpr char appName[] = "栖禾Duvu";

// The path must start with "/", since nothing is put between it and the origin.
std::string productLink(std::string_view path)
{
    return std::string(productOrigin) + std::string(path);
}

// Takes the host from the build settings, so sign-in links follow the configured host without a
// change here.
std::string ssoLink(std::string_view path)
{
    return std::string("https://") + qihe::build::kSsoHost + std::string(path);
}

// Plain literals, so that the table can be a compile-time constant. `publishedAt` is ISO-8601 text
// that publishedAtOf() parses on request.
struct ReleaseRow
{
    qint64 buildNumber;
    const char *version;
    const char *publishedAt;
    const char *changelog;
};

// The builds published on the stable iOS channel so far; build 9 is the current one.
constexpr ReleaseRow releaseRows[] = {
    {7, "1.0.0", "2025-02-16T02:00:00Z",
        "栖禾Duvu 首个公开版本：课表、成绩、考试、校园卡与宿舍电费一站查看。"},
    {8, "1.0.1", "2025-03-02T02:00:00Z",
        "· 修复部分机型课表周次显示错位\n· 校园卡流水支持按日期筛选\n· 提升统一身份认证登录的稳定性"},
    {9, "1.0.2", "2025-03-23T02:00:00Z",
        "· 新增公告中心与意见反馈\n· 宿舍电费充值支持校园卡余额支付\n· 修复考试倒计时跨天显示的问题"},
};

// Returns a pointer into the constant table, which stays valid for the whole run, or null for a
// build that is not listed.
const ReleaseRow *releaseRow(qint64 buildNumber)
{
    for (const ReleaseRow &row : releaseRows) {
        if (row.buildNumber == buildNumber)
            return &row;
    }
    return nullptr;
}

// Lowercase hex text of a digest: 64 digits for SHA-256, 40 for SHA-1.
std::string hexDigest(const std::string &text, QCryptographicHash::Algorithm algorithm)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), algorithm).toHex().toStdString();
}

// Makes the text part of an announcement. setFlags(), setAction() and setTimes() add the rest, and
// an entry is complete once all three have run on it.
Json announcement(const char *id, int revision, int priority, const char *title, const char *summary,
    const char *body, const char *severity, Json placements)
{
    return Json {{"id", id}, {"revision", revision}, {"priority", priority}, {"title", title},
        {"summary", summary}, {"body", body}, {"severity", severity}, {"placements", std::move(placements)}};
}

void setFlags(Json &item, bool dismissible, bool pinned, bool requireConfirm, int confirmDelaySeconds)
{
    item["dismissible"] = dismissible;
    item["pinned"] = pinned;
    item["requireConfirm"] = requireConfirm;
    item["confirmDelaySeconds"] = confirmDelaySeconds;
}

void setAction(Json &item, const char *type, const char *label, const std::string &value)
{
    item["actionType"] = type;
    // With "none" the label and value are left out altogether, matching the maintenance notice
    // without a link.
    if (std::string_view(type) != "none") {
        item["actionLabel"] = label;
        item["actionValue"] = value;
    }
}

// The publishing time is set equal to the start; there is no separate value for it.
void setTimes(Json &item, const QDateTime &startsAt, const QDateTime &endsAt)
{
    item["startsAt"] = instantText(startsAt);
    item["endsAt"] = instantText(endsAt);
    item["publishedAt"] = instantText(startsAt);
}

} // namespace

std::string instantText(const QDateTime &time)
{
    // In UTC this format ends in "Z" and has whole seconds, as in "2025-03-23T02:00:00Z";
    // milliseconds are dropped. An invalid time gives an empty text.
    return time.toUTC().toString(Qt::ISODate).toStdString();
}

OpsSampleData::OpsSampleData(QDateTime now)
    : m_now(std::move(now))
{ }

// The resting state, with every text empty. It has no "estimatedRecovery", so going back to it
// also removes an earlier estimate.
Json OpsSampleData::maintenanceOff()
{
    return Json {
        {"enabled", false}, {"bypassed", false}, {"allowNoticeCenter", true}, {"title", ""}, {"message", ""}};
}

// Four entries chosen to differ: a route, a link and no action; different placements; one that
// asks for confirmation; and one that is already over. All times derive from m_now, so repeated
// calls give the same list.
std::vector<Json> OpsSampleData::announcements() const
{
    const auto daysAgo = [this](int days) { return m_now.addDays(-days); };

    Json makeUpDay
        = announcement("timetable-makeup-week8", 2, 80, "调课通知：第 7 周周五停课，第 8 周周六补课",
            "校运动会期间第 7 周周五全天停课，当天课程顺延至第 8 周周六，请留意课表变化。",
            "根据校历调整，第 7 周周五（校运动会）全校停课，当天的全部课程顺延至第 8 "
            "周周六按周五课表上课，上课地点不变。\n\n实验课与体育课如有另行安排，以任课教师通知为准。",
            "info", Json::array({"home", "center"}));
    setFlags(makeUpDay, true, true, false, 0);
    setAction(makeUpDay, "route", "查看课表", "schedule");
    setTimes(makeUpDay, daysAgo(2), m_now.addDays(21));

    Json activation = announcement("sso-activation-guide", 1, 60, "新同学请先激活统一身份认证账号",
        "首次登录前需在统一身份认证平台完成账号激活并设置密码。",
        "栖禾Duvu 使用学校统一身份认证登录。新同学请先在统一身份认证平台完成账号激活，设置密码并绑定"
        "手机后再登录。\n\n忘记密码可在登录页点击「忘记密码」自助找回。",
        "info", Json::array({"login", "center"}));
    setFlags(activation, true, false, false, 0);
    setAction(activation, "url", "查看激活说明", productLink("/help/sso-activation"));
    setTimes(activation, daysAgo(7), m_now.addDays(60));

    Json privacy = announcement("privacy-notice-2025", 1, 100, "隐私说明更新",
        "我们更新了隐私说明，进一步明确诊断信息的收集范围。",
        "为了更快定位闪退与加载失败等问题，在你开启「附带匿名环境摘要」后，栖禾Duvu "
        "会在出错时上报经过脱敏的错误类型与页面位置，不包含学号、密码或令牌。\n\n你可以随时在"
        "「我的」页面关闭诊断上报。继续使用即表示你已阅读并同意更新后的隐私说明。",
        "warning", Json::array({"modal", "center"}));
    // Neither dismissible nor pinned: confirmation is required, with a delay of 5 seconds, whereas
    // the other samples need none.
    setFlags(privacy, false, false, true, 5);
    setAction(privacy, "url", "阅读完整隐私说明", productLink("/privacy"));
    setTimes(privacy, daysAgo(1), m_now.addDays(14));

    Json restored = announcement("card-service-restored", 1, 10, "校园卡充值服务已恢复",
        "上周六凌晨的系统升级已完成，校园卡充值与宿舍电费缴纳恢复正常。",
        "校园卡系统升级已于上周六 06:00 前完成，充值、付款码与宿舍电费缴纳均已恢复。升级期间如有充值"
        "未到账，请在「意见反馈」中选择「校园卡」并附上充值时间。",
        "success", Json::array({"center"}));
    setFlags(restored, true, false, false, 0);
    setAction(restored, "none", "", "");
    // Ran from ten to six days before the reference moment, so it is already over at the start and
    // gives the ended filter something to leave out.
    setTimes(restored, daysAgo(10), daysAgo(6));

    return {makeUpDay, activation, privacy, restored};
}

const std::vector<std::string> &OpsSampleData::featureKeys()
{
    // Built on the first call and shared from then on, which is why a reference can be returned.
    static const std::vector<std::string> keys = {"auth.password", "auth.passwordReset", "auth.wechat",
        "campus.grades", "campus.exams", "campus.card", "campus.electricity", "campus.electricityRecharge",
        "campus.cardRecharge", "campus.cardCode"};
    return keys;
}

Json OpsSampleData::features()
{
    Json features = Json::object();
    // Every known key starts enabled with an empty notice, so a feature is off just when a control
    // call made it so.
    for (const std::string &key : featureKeys())
        features[key] = Json {{"enabled", true}, {"notice", ""}, {"severity", "info"}};
    return features;
}

// Returns a new object each time; changes made to the backend's copy do not reach these defaults,
// which is what lets a reset restore them.
Json OpsSampleData::config()
{
    return Json {{"links",
                     {{"officialWebsite", productLink("/")}, {"iosInstallGuide", productLink("/ios/install")},
                         {"activationUrl", ssoLink("/activation?service=")},
                         {"forgotPasswordUrl", ssoLink("/password/reset?service=")},
                         {"privacyPolicy", productLink("/privacy")}, {"aboutMore", productLink("/about")},
                         {"feedbackGroup", productLink("/community")}}},
        {"aboutDisclaimer",
            "面向澜屿理工学院学生的民间校园服务应用。\n\n民间开发版本，不代表学校官方应用。数据来自学校相关系"
            "统，"
            "请以学校官方系统为准。"},
        {"diagnosticsEnabled", true}, {"refreshCooldownSeconds", 600}};
}

// The table wins, and the rules cover the rest. The offset 7 comes from build 7 being 1.0.0: build
// 9 is 1.0.2 and build 10 becomes 1.0.3. Build 6 gives "0.9.6".
std::string OpsSampleData::versionOf(qint64 buildNumber)
{
    if (const ReleaseRow *row = releaseRow(buildNumber))
        return row->version;
    // Later builds continue the 1.0.x line; earlier ones were the 0.9 test builds.
    if (buildNumber > 9)
        return "1.0." + std::to_string(buildNumber - 7);
    return "0.9." + std::to_string(buildNumber);
}

// An unlisted build gives an invalid date, which callers have to test before use.
QDateTime OpsSampleData::publishedAtOf(qint64 buildNumber)
{
    const ReleaseRow *row = releaseRow(buildNumber);
    return row ? QDateTime::fromString(QString::fromLatin1(row->publishedAt), Qt::ISODate) : QDateTime();
}

// Describes a release for any build number, listed or not. The same build and version give the
// same links, digests and size on each call; only the date and the force flag come straight from
// the caller.
Json OpsSampleData::release(
    qint64 buildNumber, const std::string &version, const QDateTime &publishedAt, bool forceUpdate)
{
    const std::string shown = version.empty() ? versionOf(buildNumber) : version;
    // Build 9 gives "QiheDuvu-1.0.2-9.ipa". Both download links and both digests depend on this
    // name, so a different version changes them all.
    const std::string file = "QiheDuvu-" + shown + "-" + std::to_string(buildNumber) + ".ipa";
    // The changelog goes by build number alone: a listed build keeps its own text even under
    // another version, and other builds share a general one.
    const ReleaseRow *row = releaseRow(buildNumber);
    const std::string changelog = row
        ? row->changelog
        : "· 适配教务系统接口调整\n· 优化校园卡页面加载速度\n· 修复若干已知问题，提升稳定性";
    // The digests are taken over the file name, so they need no file and stay repeatable. The size
    // grows with the build number: build 9 gives 46,000,000 + 9 * 311,357 = 48,802,213 bytes.
    // Build numbers up to 1,000,000,000 stay far within 64 bits.
    return Json {{"id", "ios-stable-" + std::to_string(buildNumber)}, {"platform", "ios"},
        {"channel", "stable"}, {"version", shown}, {"title", std::string(appName) + " " + shown},
        {"changelog", changelog}, {"downloadUrl", productLink("/releases/ios/" + file)},
        {"buildNumber", buildNumber}, {"forceUpdate", forceUpdate},
        {"mirrorUrl", std::string(mirrorOrigin) + "/qihe/ios/" + file},
        {"sha256", hexDigest(file, QCryptographicHash::Sha256)}, {"guideUrl", productLink("/ios/install")},
        {"sourceCommit", hexDigest(file, QCryptographicHash::Sha1)},
        {"fileSize", 46'000'000 + buildNumber * 311'357}, {"publishedAt", instantText(publishedAt)}};
}

// Sample tokens and newly issued ones share this prefix from the build settings, so both have the
// same beginning.
std::string OpsSampleData::receiptPrefix()
{
    return qihe::build::kReceiptTokenPrefix;
}

// Fixed tokens, so that a test can ask for the samples without submitting anything. feedback()
// takes them by position, so the order here must match the records there.
std::vector<std::string> OpsSampleData::sampleReceiptTokens()
{
    const std::string prefix = receiptPrefix();
    return {prefix + "sample-receipt-0003", prefix + "sample-receipt-0002", prefix + "sample-receipt-0001"};
}

// Returned newest first, 2, 6 and 20 days old, because the backend puts new entries in front and
// relies on that order. The three show the states pending, in progress and resolved.
std::vector<FeedbackRecord> OpsSampleData::feedback() const
{
    const std::vector<std::string> tokens = sampleReceiptTokens();
    // Still waiting: no reply and no reply time, and the update time equals the creation time.
    FeedbackRecord nightMode {"fb-10003", tokens[0], "ui",
        "希望深色模式下课程卡片的颜色再暗一点，晚上看有点刺眼。", "pending", "", m_now.addDays(-2),
        m_now.addDays(-2), std::nullopt};
    // For the answered samples the last update equals the reply time, just as when a reply is
    // given through the control call.
    FeedbackRecord weeks {"fb-10002", tokens[1], "schedule",
        "课表里第 9 周才开始的就业指导课，在第 1 周也显示出来了，麻烦核对一下。", "in_progress",
        "已复现，正在和教务系统接口核对周次数据，修复后会在这里告诉你。", m_now.addDays(-6),
        m_now.addDays(-5), m_now.addDays(-5)};
    FeedbackRecord topUp {"fb-10001", tokens[2], "card",
        "校园卡充值成功后余额过了十几分钟才更新，能否在充值页提示一下到账时间？", "resolved",
        "感谢反馈！1.0.2 已在充值页加入到账提示：校园卡充值通常 5 分钟内到账，高峰期可能稍有延迟。",
        m_now.addDays(-20), m_now.addDays(-18), m_now.addDays(-18)};
    return {nightMode, weeks, topUp};
}

} // namespace qihe::dev_backend
