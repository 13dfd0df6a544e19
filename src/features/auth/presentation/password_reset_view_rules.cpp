/*
 * Turns facts about the reset flow into the keys, texts, tones and button maps that the page
 * shows. The two of() functions copy the controller's state into plain structs, and banner() and
 * panel() work from those copies alone, so equal facts give equal results. Panels start from
 * constant tables: panelSpec() chooses one by phase, then panel() fills in the result, leaves out
 * a button that does not apply and adjusts the texts that depend on the facts. The remaining
 * functions are small rules for body keys, slide direction, countdown text and clipping.
 */
#include "features/auth/presentation/password_reset_view_rules.h"

#include "features/auth/application/password_reset_controller.h"
#include "shared/widgets/kit_enums.h"

#include <qihe/build_settings.h>

#include <QVariantMap>

#include <utility>

namespace qihe::auth::reset_view {

namespace {

using Phase = PasswordResetPhase;

// In seconds and inclusive: 180 is still shown, 181 is not.
constexpr int kExpiryShownFrom = 180;
// In seconds and exclusive: 59 is a warning, 60 is not.
constexpr int kExpiryWarningBelow = 60;

// The kit's icons of the panels' symbols.
constexpr QStringView kIconVerified = u"verifiedUser";
constexpr QStringView kIconHelp = u"help";
constexpr QStringView kIconBlock = u"block";
constexpr QStringView kIconTimerOff = u"timerOff";
constexpr QStringView kIconCloudOff = u"cloudOff";
constexpr QStringView kIconOpenOfficial = u"openInBrowser";
constexpr QStringView kIconRefresh = u"refresh";

// A panel button. Starting over and the status query wait while a step runs; the status query
// shows only while one is needed and spins while it runs.
struct ButtonSpec
{
    // The views here and in PanelSpec own nothing; they must refer to text that lives as long as
    // the tables, as string literals do.
    QStringView key;
    QStringView label;
    bool filled = false;
    QStringView icon;
    QStringView action;
};

// The filled form is for panels where the official page is the main way on; the link below has the
// same label and action but is outlined, for use after other buttons.
constexpr ButtonSpec kOpenOfficialButton {{}, u"打开学校官方网页", true, kIconOpenOfficial, kActionOpenOfficial};
constexpr ButtonSpec kOpenOfficialLink {{}, u"打开学校官方网页", false, kIconOpenOfficial, kActionOpenOfficial};
constexpr ButtonSpec kBackToLoginLink {{}, u"返回登录", false, {}, kActionClose};

// The fixed parts of a panel; where `failureSays`, a failure's message replaces `message`.
struct PanelSpec
{
    QStringView key;
    QStringView title;
    QStringView message;
    QStringView icon;
    int tone = widgets::PanelTone::Neutral;
    bool failureSays = false;
    // Slots left out are value-initialised and so have an empty label, which ends the list in
    // panel(). Used slots must therefore come first, without gaps.
    ButtonSpec buttons[3] {};
};

// panel() recognises this table by its address to set the loading flag, and treats some other
// tables the same way, so it must be passed on by pointer and not copied.
constexpr PanelSpec kLoadingPanel {
    u"reset.loading", u"正在连接学校找回密码服务…", u"请稍候，正在获取当前账号核验配置。", {}};

constexpr PanelSpec kNoMethodsPanel {u"reset.noMethods", u"暂无可用的自助验证方式",
    u"学校未返回当前账号可用的手机、邮箱或密保问题，请前往学校官方页面找回密码。", kIconVerified,
    widgets::PanelTone::Neutral, false, {kOpenOfficialButton, kBackToLoginLink}};

constexpr PanelSpec kCompletedPanel {u"reset.completed", u"密码已重置",
    u"新密码已生效，请返回登录页使用新密码登录。", kIconVerified, widgets::PanelTone::Neutral, false,
    {{u"reset.backToLogin", u"返回登录", true, {}, kActionCloseWithAccount}}};

// The status button in the middle is left out unless a query is needed, so this panel has two or
// three buttons.
constexpr PanelSpec kUnknownPanel {u"reset.unknown", u"改密结果待核对",
    u"改密请求已提交，但暂时无法确认最终结果。请尝试用新密码登录，或前往学校页面核对，请勿重复提交。",
    kIconHelp, widgets::PanelTone::Neutral, true,
    {{u"reset.unknownLogin", u"返回登录尝试", true, {}, kActionCloseWithAccount},
        {u"reset.unknownStatus", u"查询当前进度", false, {}, kActionRefreshStatus}, kOpenOfficialLink}};

// The title follows the reason (see unavailableTitle()).
constexpr PanelSpec kUnavailablePanel {u"reset.unavailable", u"当前账号暂不可找回",
    u"请前往学校统一身份认证页面查看账号状态或联系学校处理。", kIconBlock, widgets::PanelTone::Error, true,
    {kOpenOfficialButton, kBackToLoginLink}};

// The fixed message is shown only when there is no failure, whose own message would take its
// place.
constexpr PanelSpec kExpiredPanel {u"reset.expired", u"找回流程已失效",
    u"当前流程已过期或验证次数已用尽，请重新开始。", kIconTimerOff, widgets::PanelTone::Neutral, true,
    {{u"reset.restart", u"重新开始", true, kIconRefresh, kActionStart}, kBackToLoginLink}};

constexpr PanelSpec kFailedPanel {u"reset.failed", u"暂时无法找回密码",
    u"学校找回密码服务暂时不可用，请稍后重试。", kIconCloudOff, widgets::PanelTone::Error, true,
    {{u"reset.retryStart", u"重新开始", true, kIconRefresh, kActionStart},
        {{}, u"使用学校官方网页", false, kIconOpenOfficial, kActionOpenOfficial}}};

// The panel of a phase; none for a step with its form.
const PanelSpec *panelSpec(const PanelFacts &facts)
{
    // There is no default label, so a compiler can warn about a phase that is not handled; the
    // return after the switch covers values outside the enumerators.
    switch (facts.phase) {
    case Phase::idle:
    case Phase::starting:
        return &kLoadingPanel;
    case Phase::identityPending:
    case Phase::resetPending:
        return nullptr;
    case Phase::verifyPending:
        // Must agree with bodyKey(), which tells the form from the panel by the same flag.
        return facts.methodsOffered ? nullptr : &kNoMethodsPanel;
    case Phase::completed:
        return &kCompletedPanel;
    case Phase::unknown:
        return &kUnknownPanel;
    case Phase::unavailable:
        return &kUnavailablePanel;
    case Phase::expired:
        return &kExpiredPanel;
    case Phase::failed:
        return &kFailedPanel;
    }
    return nullptr;
}

QString unavailableTitle(const QString &reason)
{
    static constexpr std::pair<QStringView, QStringView> kTitles[] = {
        {u"inactive", u"账号尚未激活"},
        {u"frozen", u"账号已被冻结"},
        {u"written_off", u"账号已注销"},
    };
    // The comparison is exact and case-sensitive; an empty or unlisted reason keeps the table's
    // general title.
    for (const auto &[known, title] : kTitles) {
        if (reason == known)
            return title.toString();
    }
    return kUnavailablePanel.title.toString();
}

QVariantMap panelButton(const ButtonSpec &spec, const PanelFacts &facts)
{
    const bool statusQuery = spec.action == kActionRefreshStatus;
    // Only these two actions wait for a running step. While busy, "重新开始" is disabled but "返回登录"
    // and the official page stay usable, so the user can still leave.
    const bool waitsForStep = statusQuery || spec.action == kActionStart;
    return {
        {QStringLiteral("key"), spec.key.toString()},
        {QStringLiteral("label"), spec.label.toString()},
        {QStringLiteral("filled"), spec.filled},
        {QStringLiteral("icon"), spec.icon.toString()},
        {QStringLiteral("enabled"), !(waitsForStep && facts.busy)},
        {QStringLiteral("loading"), statusQuery && facts.checkingStatus},
        {QStringLiteral("loadingLabel"), statusQuery ? QStringLiteral("正在查询…") : QString()},
        {QStringLiteral("action"), spec.action.toString()},
    };
}

QString twoDigits(int value)
{
    // Width 2, base 10, padded with zeros: 7 gives "07", and a longer number is not cut.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString bodyKey(PasswordResetPhase phase, bool methodsOffered)
{
    switch (phase) {
    // Both phases share one key, so the step from idle to starting does not animate the body.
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
    // Reached only by a value outside the enumerators, which is treated like the loading state.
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
    // The outcomes share one rank, so a change between them, such as from unknown to completed, is
    // not a step back.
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
    // An equal rank counts as forwards. Going from expired (4) to starting (0) gives -1, and from
    // starting (0) to verifyPending (2) gives 1.
    return phaseOrder(to) < phaseOrder(from) ? -1 : 1;
}

QString stepCaption(int step)
{
    return QStringLiteral("第 %1 步，共 3 步").arg(step);
}

QString expiryText(int seconds)
{
    // The limits also keep the minutes within two digits: 180 gives "03:00", 59 gives "00:59",
    // while 0, negative values and 181 give empty text.
    if (seconds < 1 || seconds > kExpiryShownFrom)
        return {};
    return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60) + QStringLiteral(" 后过期");
}

bool expiryWarning(int seconds)
{
    // Also true for zero and below, where expiryText() is empty and there is no countdown to
    // colour.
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
    // An unlisted method shows its backend name instead of a blank entry, which keeps the labels
    // in step with the methods.
    return method;
}

QString clipCodePoints(const QString &text, qsizetype limit)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tested before the next code point is consumed, so the cut falls on its first unit and
        // never inside a pair. For a letter, a surrogate pair and a letter with limit 2, the count
        // reaches 2 after three units, and the first three units are returned.
        if (count == limit)
            return text.left(i);
        // Steps over the second half so that the pair counts once; a surrogate without its partner
        // counts as one by itself.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    // Text with no more than `limit` code points comes back unchanged, as does any text under a
    // negative limit, which the count never equals.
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
    // The defaults are the empty box with the key "none".
    if (!facts.hasFailure)
        return banner;
    QStringList notes;
    // Both -1 for unknown and 0 for none left give no note.
    if (facts.attemptsRemaining > 0)
        notes << QStringLiteral("当前流程还可重试 %1 次").arg(facts.attemptsRemaining);
    if (facts.rateLimitSeconds > 0)
        notes << QStringLiteral("请在 %1 秒后再试").arg(facts.rateLimitSeconds);
    banner.shown = true;
    banner.key = QStringLiteral("reset.error");
    banner.text = facts.message;
    // With 2 attempts left and 30 seconds to wait, the message is followed by "（当前流程还可重试 2 次，请在 30
    // 秒后再试）"; without notes no empty brackets appear.
    if (!notes.isEmpty())
        banner.text += QStringLiteral("（") + notes.join(QStringLiteral("，")) + QStringLiteral("）");
    // The number of attempts left does not affect the tone.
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
    // Only whether there is a method matters to a panel, so the names are not copied.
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
    const PanelSpec *spec = panelSpec(facts);
    // A step with a form returns the default panel, whose empty key tells the caller that there is
    // none.
    if (!spec)
        return panel;
    panel.key = spec->key.toString();
    panel.title = spec->title.toString();
    // Both conditions are needed: a table may allow a failure's message while there is no failure
    // to report.
    panel.message = spec->failureSays && facts.hasFailure ? facts.failureMessage : spec->message.toString();
    panel.icon = spec->icon.toString();
    panel.tone = spec->tone;
    panel.loading = spec == &kLoadingPanel;
    for (const ButtonSpec &button : spec->buttons) {
        if (button.label.isEmpty())
            break;
        // Skips this button alone, unlike the break above, because the official link after it must
        // still be added.
        if (button.action == kActionRefreshStatus && !facts.needsStatus)
            continue;
        panel.buttons.append(panelButton(button, facts));
    }

    // What else follows the facts.
    if (spec == &kCompletedPanel && facts.sessionsRevoked)
        panel.message = QStringLiteral("新密码已生效，该账号原有的登录会话已自动失效，请使用新密码登录。");
    // Appended, where the completed panel replaces its message, so that a failure's message set
    // above is kept. This has to follow the assignment of the message.
    if (spec == &kUnknownPanel && facts.sessionsRevoked)
        panel.message += QStringLiteral("\n该账号原有的登录会话已被撤销。");
    // Overrides the table's title set above, so it must come after it.
    if (spec == &kUnavailablePanel)
        panel.title = unavailableTitle(facts.unavailableReason);
    return panel;
}

QUrl fallbackOfficialUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // The host comes from the build settings, while the path and query are fixed here.
    url.setHost(QString::fromUtf8(build::kSsoHost));
    url.setPath(QStringLiteral("/cas/personal/forgotYourPassword"));
    url.setQuery(QStringLiteral("service=")); // the parameter with an empty value, "=" included
    return url;
}

} // namespace qihe::auth::reset_view
