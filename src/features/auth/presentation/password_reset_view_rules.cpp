#include "features/auth/presentation/password_reset_view_rules.h"

#include "features/auth/application/password_reset_controller.h"
#include "shared/widgets/kit_enums.h"

#include <qihe/build_settings.h>

#include <QVariantMap>

namespace qihe::auth::reset_view {

namespace {

using Phase = PasswordResetPhase;

constexpr int kExpiryShownFrom = 180;
constexpr int kExpiryWarningBelow = 60;

// The kit's icons that stand for the panels' symbols (it has no verified-user, help, block,
// timer-off, cloud-off or open-in-new drawing).
const QString kIconVerified = QStringLiteral("check");
const QString kIconNoMethods = QStringLiteral("lock");
const QString kIconHelp = QStringLiteral("info");
const QString kIconBlock = QStringLiteral("error");
const QString kIconTimerOff = QStringLiteral("refresh");
const QString kIconCloudOff = QStringLiteral("wifiOff");
const QString kIconRefresh = QStringLiteral("refresh");

const QString kOpenOfficial = QStringLiteral("打开学校官方网页");
const QString kBackToLogin = QStringLiteral("返回登录");

QVariantMap button(const QString &key, const QString &label, bool filled, const QString &icon,
    QStringView action, bool enabled = true)
{
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("label"), label},
        {QStringLiteral("filled"), filled},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("loading"), false},
        {QStringLiteral("loadingLabel"), QString()},
        {QStringLiteral("action"), action.toString()},
    };
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString bodyKey(PasswordResetPhase phase, bool methodsOffered)
{
    switch (phase) {
    case Phase::idle:
    case Phase::starting:
        return QStringLiteral("starting");
    case Phase::identityPending:
        return QStringLiteral("identity");
    case Phase::verifyPending:
        return methodsOffered ? QStringLiteral("verify") : QStringLiteral("verify-empty");
    case Phase::resetPending:
        return QStringLiteral("reset");
    case Phase::completed:
        return QStringLiteral("completed");
    case Phase::unknown:
        return QStringLiteral("unknown");
    case Phase::unavailable:
        return QStringLiteral("unavailable");
    case Phase::expired:
        return QStringLiteral("expired");
    case Phase::failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("starting");
}

int phaseOrder(PasswordResetPhase phase)
{
    switch (phase) {
    case Phase::idle:
    case Phase::starting:
        return 0;
    case Phase::identityPending:
        return 1;
    case Phase::verifyPending:
        return 2;
    case Phase::resetPending:
        return 3;
    case Phase::completed:
    case Phase::unknown:
    case Phase::unavailable:
    case Phase::expired:
    case Phase::failed:
        return 4;
    }
    return 0;
}

int slideDirection(PasswordResetPhase from, PasswordResetPhase to)
{
    return phaseOrder(to) < phaseOrder(from) ? -1 : 1;
}

QString stepCaption(int step)
{
    return QStringLiteral("第 %1 步，共 3 步").arg(step);
}

QString expiryText(int seconds)
{
    if (seconds < 1 || seconds > kExpiryShownFrom)
        return {};
    return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60) + QStringLiteral(" 后过期");
}

bool expiryWarning(int seconds)
{
    return seconds < kExpiryWarningBelow;
}

QString methodLabel(const QString &method)
{
    if (method == kMobile)
        return QStringLiteral("手机短信");
    if (method == kEmailAddress)
        return QStringLiteral("邮箱验证");
    if (method == kQuestion)
        return QStringLiteral("密保问题");
    return method;
}

QString clipCodePoints(const QString &text, qsizetype limit)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (count == limit)
            return text.left(i);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return text;
}

BannerFacts BannerFacts::of(const PasswordResetController &controller)
{
    BannerFacts facts;
    facts.hasFailure = controller.hasFailure();
    facts.code = controller.failureCode();
    facts.message = controller.failureMessage();
    facts.attemptsRemaining = controller.attemptsRemaining();
    facts.rateLimitSeconds = controller.rateLimitSeconds();
    facts.needsStatus = controller.needsStatus();
    facts.checkingStatus = controller.checkingStatus();
    return facts;
}

PasswordResetBanner banner(const BannerFacts &facts)
{
    PasswordResetBanner banner;
    if (!facts.hasFailure)
        return banner;
    QStringList notes;
    if (facts.attemptsRemaining > 0)
        notes << QStringLiteral("当前流程还可重试 %1 次").arg(facts.attemptsRemaining);
    if (facts.rateLimitSeconds > 0)
        notes << QStringLiteral("请在 %1 秒后再试").arg(facts.rateLimitSeconds);
    banner.shown = true;
    banner.key = QStringLiteral("reset.error");
    banner.text = facts.message;
    if (!notes.isEmpty())
        banner.text += QStringLiteral("（") + notes.join(QStringLiteral("，")) + QStringLiteral("）");
    const bool warning = facts.needsStatus || facts.rateLimitSeconds > 0
        || facts.code == QLatin1String("reset_cooldown") || facts.code == QLatin1String("reset_in_progress");
    banner.tone = warning ? widgets::StatusTone::Warning : widgets::StatusTone::Error;
    if (facts.needsStatus)
        banner.actionLabel = QStringLiteral("查询进度");
    banner.busy = facts.checkingStatus;
    // Code, text and the status flag; the separators cannot occur in a code.
    banner.switchKey = facts.code + QLatin1Char('\n') + (facts.needsStatus ? u'1' : u'0') + QLatin1Char('\n')
        + banner.text;
    return banner;
}

PanelFacts PanelFacts::of(const PasswordResetController &controller)
{
    PanelFacts facts;
    facts.phase = controller.phase();
    facts.methodsOffered = !controller.methods().isEmpty();
    facts.hasFailure = controller.hasFailure();
    facts.failureMessage = controller.failureMessage();
    facts.sessionsRevoked = controller.sessionsRevoked();
    facts.needsStatus = controller.needsStatus();
    facts.busy = controller.busy();
    facts.checkingStatus = controller.checkingStatus();
    facts.unavailableReason = controller.unavailableReason();
    return facts;
}

PasswordResetPanel panel(const PanelFacts &facts)
{
    PasswordResetPanel panel;
    const auto messageOr
        = [&facts](const QString &fallback) { return facts.hasFailure ? facts.failureMessage : fallback; };
    switch (facts.phase) {
    case Phase::idle:
    case Phase::starting:
        panel.key = QStringLiteral("reset.loading");
        panel.title = QStringLiteral("正在连接学校找回密码服务…");
        panel.message = QStringLiteral("请稍候，正在获取当前账号核验配置。");
        panel.loading = true;
        panel.tone = widgets::PanelTone::Neutral;
        break;
    case Phase::identityPending:
    case Phase::resetPending:
        break;
    case Phase::verifyPending:
        if (facts.methodsOffered)
            break;
        panel.key = QStringLiteral("reset.noMethods");
        panel.title = QStringLiteral("暂无可用的自助验证方式");
        panel.message
            = QStringLiteral("学校未返回当前账号可用的手机、邮箱或密保问题，请前往学校官方页面找回密码。");
        panel.icon = kIconNoMethods;
        panel.tone = widgets::PanelTone::Neutral;
        panel.buttons = {
            button({}, kOpenOfficial, true, {}, kActionOpenOfficial),
            button({}, kBackToLogin, false, {}, kActionClose),
        };
        break;
    case Phase::completed:
        panel.key = QStringLiteral("reset.completed");
        panel.title = QStringLiteral("密码已重置");
        panel.message = facts.sessionsRevoked
            ? QStringLiteral("新密码已生效，该账号原有的登录会话已自动失效，请使用新密码登录。")
            : QStringLiteral("新密码已生效，请返回登录页使用新密码登录。");
        panel.icon = kIconVerified;
        panel.tone = widgets::PanelTone::Neutral;
        panel.buttons = {
            button(QStringLiteral("reset.backToLogin"), kBackToLogin, true, {}, kActionCloseWithAccount),
        };
        break;
    case Phase::unknown: {
        panel.key = QStringLiteral("reset.unknown");
        panel.title = QStringLiteral("改密结果待核对");
        panel.message = messageOr(QStringLiteral("改密请求已提交，但暂时无法确认最终结果。请尝试用新密码登录"
                                                 "，或前往学校页面核对，请勿重复提交。"));
        if (facts.sessionsRevoked)
            panel.message += QStringLiteral("\n该账号原有的登录会话已被撤销。");
        panel.icon = kIconHelp;
        panel.tone = widgets::PanelTone::Neutral;
        panel.buttons.append(button(QStringLiteral("reset.unknownLogin"), QStringLiteral("返回登录尝试"),
            true, {}, kActionCloseWithAccount));
        if (facts.needsStatus) {
            QVariantMap status = button(QStringLiteral("reset.unknownStatus"), QStringLiteral("查询当前进度"),
                false, {}, kActionRefreshStatus, !facts.busy);
            status[QStringLiteral("loading")] = facts.checkingStatus;
            status[QStringLiteral("loadingLabel")] = QStringLiteral("正在查询…");
            panel.buttons.append(status);
        }
        panel.buttons.append(button({}, kOpenOfficial, false, {}, kActionOpenOfficial));
        break;
    }
    case Phase::unavailable: {
        panel.key = QStringLiteral("reset.unavailable");
        const QString &reason = facts.unavailableReason;
        if (reason == QLatin1String("inactive"))
            panel.title = QStringLiteral("账号尚未激活");
        else if (reason == QLatin1String("frozen"))
            panel.title = QStringLiteral("账号已被冻结");
        else if (reason == QLatin1String("written_off"))
            panel.title = QStringLiteral("账号已注销");
        else
            panel.title = QStringLiteral("当前账号暂不可找回");
        panel.message = messageOr(QStringLiteral("请前往学校统一身份认证页面查看账号状态或联系学校处理。"));
        panel.icon = kIconBlock;
        panel.tone = widgets::PanelTone::Error;
        panel.buttons = {
            button({}, kOpenOfficial, true, {}, kActionOpenOfficial),
            button({}, kBackToLogin, false, {}, kActionClose),
        };
        break;
    }
    case Phase::expired:
        panel.key = QStringLiteral("reset.expired");
        panel.title = QStringLiteral("找回流程已失效");
        panel.message = messageOr(QStringLiteral("当前流程已过期或验证次数已用尽，请重新开始。"));
        panel.icon = kIconTimerOff;
        panel.tone = widgets::PanelTone::Neutral;
        panel.buttons = {
            button(QStringLiteral("reset.restart"), QStringLiteral("重新开始"), true, kIconRefresh,
                kActionStart, !facts.busy),
            button({}, kBackToLogin, false, {}, kActionClose),
        };
        break;
    case Phase::failed:
        panel.key = QStringLiteral("reset.failed");
        panel.title = QStringLiteral("暂时无法找回密码");
        panel.message = messageOr(QStringLiteral("学校找回密码服务暂时不可用，请稍后重试。"));
        panel.icon = kIconCloudOff;
        panel.tone = widgets::PanelTone::Error;
        panel.buttons = {
            button(QStringLiteral("reset.retryStart"), QStringLiteral("重新开始"), true, kIconRefresh,
                kActionStart, !facts.busy),
            button({}, QStringLiteral("使用学校官方网页"), false, {}, kActionOpenOfficial),
        };
        break;
    }
    return panel;
}

QUrl fallbackOfficialUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(build::kSsoHost));
    url.setPath(QStringLiteral("/cas/personal/forgotYourPassword"));
    url.setQuery(QStringLiteral("service=")); // the parameter with an empty value, "=" included
    return url;
}

} // namespace qihe::auth::reset_view
