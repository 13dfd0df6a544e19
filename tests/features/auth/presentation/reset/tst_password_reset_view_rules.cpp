// The password-reset page's plain rules: body keys and slides, countdown texts, method labels, the
// code-point clip, the failure banner and the panels of every phase.

#include "features/auth/presentation/password_reset_view_rules.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/kit_enums.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QTest>
#include <QVariantMap>

using namespace qihe;
using namespace qihe::auth;

namespace {

using Phase = PasswordResetPhase;
using widgets::PanelTone::Neutral;
using widgets::StatusTone::Error;
using widgets::StatusTone::Warning;

// "label/filled|outlined/icon/enabled/action[/loading:label]" for each button of a panel.
QStringList buttons(const PasswordResetPanel &panel)
{
    // Flattens each button map into one string, so comparing lists checks number, order and
    // content at once. A key missing from the map reads as empty or false: a button without an
    // icon becomes "返回登录/outlined//on/close", with nothing between the two slashes. A button's own
    // key, if it has one, follows after " #".
    QStringList lines;
    for (const QVariant &entry : panel.buttons) {
        const QVariantMap b = entry.toMap();
        QString line = b.value("label").toString() + '/'
            + (b.value("filled").toBool() ? "filled" : "outlined") + '/' + b.value("icon").toString() + '/'
            + (b.value("enabled").toBool() ? "on" : "off") + '/' + b.value("action").toString();
        if (!b.value("key").toString().isEmpty())
            line += " #" + b.value("key").toString();
        // The loading label is written only while the button is loading, so one set on a resting
        // button goes unnoticed here.
        if (b.value("loading").toBool())
            line += " loading:" + b.value("loadingLabel").toString();
        lines << line;
    }
    return lines;
}

} // namespace

// Checks the rules in reset_view as plain functions: facts go in, texts, keys and tones come out,
// with no controller, clock or page. Qt Test runs each slot once per row of the _data slot with
// the same name. Phases and tones travel through the tables as int and are cast back or compared
// as such.
class TestPasswordResetViewRules final : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void bodyKeyFollowsThePhase_data()
    {
        // The order runs from 0 for the beginning through 1 to 3 for the steps to 4 for an
        // outcome, and the slide direction is derived from it.
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("methodsOffered");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("order");
        QTest::addRow("idle") << int(Phase::idle) << false << "starting" << 0;
        // Methods are offered here and in the failed row to show that the flag has no effect
        // outside verify.
        QTest::addRow("starting") << int(Phase::starting) << true << "starting" << 0;
        QTest::addRow("identity") << int(Phase::identityPending) << false << "identity" << 1;
        QTest::addRow("verify with methods") << int(Phase::verifyPending) << true << "verify" << 2;
        // The body has its own key when there is nothing to choose from, but the order stays 2, so
        // the slide is the same as for the normal verify step.
        QTest::addRow("verify without methods") << int(Phase::verifyPending) << false << "verify-empty" << 2;
        QTest::addRow("reset") << int(Phase::resetPending) << false << "reset" << 3;
        // The five outcomes differ in key but share order 4, so none of them counts as lying
        // before another.
        QTest::addRow("completed") << int(Phase::completed) << false << "completed" << 4;
        QTest::addRow("unknown") << int(Phase::unknown) << false << "unknown" << 4;
        QTest::addRow("unavailable") << int(Phase::unavailable) << false << "unavailable" << 4;
        QTest::addRow("expired") << int(Phase::expired) << false << "expired" << 4;
        QTest::addRow("failed") << int(Phase::failed) << true << "failed" << 4;
    }
    // clang-format on

    void bodyKeyFollowsThePhase()
    {
        QFETCH(int, phase);
        QFETCH(bool, methodsOffered);
        QFETCH(QString, key);
        QFETCH(int, order);
        QCOMPARE(reset_view::bodyKey(Phase(phase), methodsOffered), key);
        QCOMPARE(reset_view::phaseOrder(Phase(phase)), order);
    }

    // clang-format off
    void slideFollowsThePhaseOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("direction");
        // Order 0 to order 1. The direction is -1 only when the target's order is lower; equal
        // orders give 1, so there is no third value for standing still.
        QTest::addRow("start to identity") << int(Phase::starting) << int(Phase::identityPending) << 1;
        QTest::addRow("identity to verify") << int(Phase::identityPending) << int(Phase::verifyPending) << 1;
        QTest::addRow("reset to completed") << int(Phase::resetPending) << int(Phase::completed) << 1;
        // Two outcomes share one order: forwards.
        QTest::addRow("unknown to completed") << int(Phase::unknown) << int(Phase::completed) << 1;
        // Order 4 back to 0: a restart is the largest step backwards.
        QTest::addRow("restart from expired") << int(Phase::expired) << int(Phase::starting) << -1;
        QTest::addRow("restart from failed") << int(Phase::failed) << int(Phase::starting) << -1;
        // Order 2 to 1, which happens when a status query finds the backend a step behind the
        // page.
        QTest::addRow("status back to identity") << int(Phase::verifyPending) << int(Phase::identityPending) << -1;
    }
    // clang-format on

    void slideFollowsThePhaseOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, direction);
        QCOMPARE(reset_view::slideDirection(Phase(from), Phase(to)), direction);
    }

    // clang-format off
    void expiryCountdown_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        // The text exists only from 180 down to 1 second; this row and the one for 180 fix the
        // upper edge.
        QTest::addRow("181 hidden") << 181 << "" << false;
        QTest::addRow("180") << 180 << "03:00 后过期" << false;
        // 95 seconds are one full minute and 35 over, each part padded to two digits.
        QTest::addRow("95") << 95 << "01:35 后过期" << false;
        // A full minute does not warn yet; the warning begins at 59.
        QTest::addRow("60") << 60 << "01:00 后过期" << false;
        QTest::addRow("59 warns") << 59 << "00:59 后过期" << true;
        QTest::addRow("1") << 1 << "00:01 后过期" << true;
        // The two rules are separate: at zero the warning is still true although there is no text,
        // so the warning alone does not mean that a countdown is showing.
        QTest::addRow("0 hidden") << 0 << "" << true;
        QTest::addRow("a day hidden") << 86400 << "" << false;
    }
    // clang-format on

    void expiryCountdown()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QFETCH(bool, warning);
        QCOMPARE(reset_view::expiryText(seconds), text);
        QCOMPARE(reset_view::expiryWarning(seconds), warning);
    }

    void captionsAndMethodLabels()
    {
        QCOMPARE(reset_view::stepCaption(2), QStringLiteral("第 2 步，共 3 步"));
        QCOMPARE(reset_view::methodLabel("mobile"), QStringLiteral("手机短信"));
        QCOMPARE(reset_view::methodLabel("emailAddress"), QStringLiteral("邮箱验证"));
        QCOMPARE(reset_view::methodLabel("question"), QStringLiteral("密保问题"));
        // A method without a label of its own is shown by its raw name, so a new one from the
        // backend stays visible instead of turning blank.
        QCOMPARE(reset_view::methodLabel("wechat"), QStringLiteral("wechat"));
    }

    // clang-format off
    void clipCountsCodePoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("clipped");
        // QString stores UTF-16, so this one character has a length of 2; the rows below rely on
        // length and code points differing.
        const QString face = QString::fromUtf8("😀"); // a surrogate pair
        QTest::addRow("under") << "abc" << 4 << "abc";
        QTest::addRow("at") << "abcd" << 4 << "abcd";
        QTest::addRow("over") << "abcde" << 4 << "abcd";
        // Length 6 but only three code points, so a limit of 3 leaves the text whole; counting by
        // length would cut it in half.
        QTest::addRow("pairs count once") << face + face + face << 3 << face + face + face;
        // Three code points take four units here. Cutting after three units would leave the first
        // half of the pair, which is not a valid character.
        QTest::addRow("a pair is never split") << "ab" + face + "c" << 3 << "ab" + face;
        // The text is cut without trimming: two spaces and the first letter use up the limit of 3.
        QTest::addRow("spaces count") << "  ab  " << 3 << "  a";
        QTest::addRow("zero") << "abc" << 0 << "";
    }
    // clang-format on

    void clipCountsCodePoints()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, clipped);
        QCOMPARE(reset_view::clipCodePoints(text, limit), clipped);
    }

    // clang-format off
    void failureBanner_data()
    {
        // For attempts, -1 stands for a count the backend did not give; 0 for rateSeconds means no
        // wait is running.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("rateSeconds");
        QTest::addColumn<bool>("needsStatus");
        QTest::addColumn<bool>("checking");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("action");
        QTest::addRow("plain") << "code_rejected" << -1 << 0 << false << false << "说明" << int(Error) << "";
        QTest::addRow("no attempts left adds nothing") << "code_rejected" << 0 << 0 << false << false << "说明" << int(Error) << "";
        // The hint is added in brackets only for a count above zero; -1 and 0 both leave the
        // message as it is.
        QTest::addRow("attempts") << "code_rejected" << 3 << 0 << false << false
                                  << "说明（当前流程还可重试 3 次）" << int(Error) << "";
        // Two hints share one pair of brackets, attempts first and the wait second, joined by a
        // comma.
        QTest::addRow("attempts and rate limit")
            << "reset_account_rate_limited" << 2 << 30 << false << false
            << "说明（当前流程还可重试 2 次，请在 30 秒后再试）" << int(Warning) << "";
        // No wait and no status query here, so the code alone turns the tone from error to
        // warning.
        QTest::addRow("cool-down warns") << "reset_cooldown" << -1 << 0 << false << false << "说明" << int(Warning) << "";
        QTest::addRow("in progress warns") << "reset_in_progress" << -1 << 0 << false << false << "说明" << int(Warning) << "";
        // An unsure result warns as well, and it is the one case in this table that offers an
        // action.
        QTest::addRow("status needed") << "network" << -1 << 0 << true << false << "说明" << int(Warning) << "查询进度";
        // The action label stays while the query runs; only busy changes, which the test compares
        // with the checking column.
        QTest::addRow("status running") << "network" << -1 << 0 << true << true << "说明" << int(Warning) << "查询进度";
    }
    // clang-format on

    void failureBanner()
    {
        QFETCH(QString, code);
        QFETCH(int, attempts);
        QFETCH(int, rateSeconds);
        QFETCH(bool, needsStatus);
        QFETCH(bool, checking);
        QFETCH(QString, text);
        QFETCH(int, tone);
        QFETCH(QString, action);
        reset_view::BannerFacts facts;
        // Without this flag the banner stays hidden whatever the other facts say, so each row sets
        // it.
        facts.hasFailure = true;
        facts.code = code;
        facts.message = QStringLiteral("说明");
        facts.attemptsRemaining = attempts;
        facts.rateLimitSeconds = rateSeconds;
        facts.needsStatus = needsStatus;
        facts.checkingStatus = checking;
        const PasswordResetBanner banner = reset_view::banner(facts);
        QVERIFY(banner.shown);
        QCOMPARE(banner.key, QStringLiteral("reset.error"));
        QCOMPARE(banner.text, text);
        QCOMPARE(banner.tone, tone);
        QCOMPARE(banner.actionLabel, action);
        QCOMPARE(banner.busy, checking);
    }

    void bannerIdentityFollowsCodeTextAndStatus()
    {
        reset_view::BannerFacts facts;
        const PasswordResetBanner none = reset_view::banner(facts);
        QVERIFY(!none.shown);
        // An absent banner has the word none for both keys, not an empty string.
        QCOMPARE(none.key, QStringLiteral("none"));
        QCOMPARE(none.switchKey, QStringLiteral("none"));

        facts.hasFailure = true;
        facts.code = QStringLiteral("reset_account_rate_limited");
        facts.message = QStringLiteral("说明");
        facts.rateLimitSeconds = 30;
        // The reference for the comparisons below. key is the same for each failure in the table
        // above, while switchKey tells one shown banner from another.
        const QString first = reset_view::banner(facts).switchKey;
        facts.checkingStatus = true; // not part of the identity
        QCOMPARE(reset_view::banner(facts).switchKey, first);
        facts.rateLimitSeconds = 29; // the text changes with the countdown
        // 30 and 29 seconds give different texts and so different keys, which means switchKey
        // changes with each second of a running wait.
        QVERIFY(reset_view::banner(facts).switchKey != first);
        // Put back to 30 so that the next comparison differs from the reference in needsStatus
        // alone; the same is done before the code changes. checkingStatus stays true, having just
        // been shown not to matter.
        facts.rateLimitSeconds = 30;
        facts.needsStatus = true;
        QVERIFY(reset_view::banner(facts).switchKey != first);
        facts.needsStatus = false;
        facts.code = QStringLiteral("other");
        // Here the message is unchanged and only the code differs, though the wait hint could stay
        // the same too: the code has to be part of the key.
        QVERIFY(reset_view::banner(facts).switchKey != first);
    }

    // clang-format off
    void panels_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("withFailure");
        QTest::addColumn<bool>("revoked");
        QTest::addColumn<bool>("needsStatus");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QStringList>("buttons");

        QTest::addRow("loading")
            << int(Phase::starting) << false << false << false << true << ""
            << "reset.loading" << "正在连接学校找回密码服务…" << "请稍候，正在获取当前账号核验配置。"
            << int(Neutral) << QStringList();
        // methodsOffered is not set by the panels test, so its default of false is what produces
        // this panel. The failure is present but the fixed text wins.
        QTest::addRow("no methods")
            << int(Phase::verifyPending) << true << false << false << false << ""
            << "reset.noMethods" << "暂无可用的自助验证方式"
            << "学校未返回当前账号可用的手机、邮箱或密保问题，请前往学校官方页面找回密码。" << int(Neutral)
            << QStringList {"打开学校官方网页/filled/openInBrowser/on/openOfficial", "返回登录/outlined//on/close"};
        // The failure is passed in on purpose: once the password is changed, an earlier error must
        // not replace the success text.
        QTest::addRow("completed ignores the failure")
            << int(Phase::completed) << true << false << false << false << ""
            << "reset.completed" << "密码已重置" << "新密码已生效，请返回登录页使用新密码登录。" << int(Neutral)
            << QStringList {"返回登录/filled//on/closeWithAccount #reset.backToLogin"};
        // Revoked sessions change only the message; title and button stay as in the row above.
        QTest::addRow("completed, sessions revoked")
            << int(Phase::completed) << false << true << false << false << ""
            << "reset.completed" << "密码已重置"
            << "新密码已生效，该账号原有的登录会话已自动失效，请使用新密码登录。" << int(Neutral)
            << QStringList {"返回登录/filled//on/closeWithAccount #reset.backToLogin"};
        QTest::addRow("unknown")
            << int(Phase::unknown) << false << false << false << false << ""
            << "reset.unknown" << "改密结果待核对"
            << "改密请求已提交，但暂时无法确认最终结果。请尝试用新密码登录，或前往学校页面核对，请勿重复提交。"
            << int(Neutral)
            << QStringList {"返回登录尝试/filled//on/closeWithAccount #reset.unknownLogin",
                            "打开学校官方网页/outlined/openInBrowser/on/openOfficial"};
        // The failure's message replaces the standard text and the revoked note follows on its own
        // line. needsStatus puts the query button between the two others.
        QTest::addRow("unknown, status needed, failure, revoked")
            << int(Phase::unknown) << true << true << true << false << ""
            << "reset.unknown" << "改密结果待核对" << "说明\n该账号原有的登录会话已被撤销。" << int(Neutral)
            << QStringList {"返回登录尝试/filled//on/closeWithAccount #reset.unknownLogin",
                            "查询当前进度/outlined//on/refreshStatus #reset.unknownStatus",
                            "打开学校官方网页/outlined/openInBrowser/on/openOfficial"};
        // Busy together with needsStatus means the query itself is running, so only that button is
        // off and loading; leaving for the login and the school's page stay possible.
        QTest::addRow("unknown, status running")
            << int(Phase::unknown) << false << false << true << true << ""
            << "reset.unknown" << "改密结果待核对"
            << "改密请求已提交，但暂时无法确认最终结果。请尝试用新密码登录，或前往学校页面核对，请勿重复提交。"
            << int(Neutral)
            << QStringList {"返回登录尝试/filled//on/closeWithAccount #reset.unknownLogin",
                            "查询当前进度/outlined//off/refreshStatus #reset.unknownStatus loading:正在查询…",
                            "打开学校官方网页/outlined/openInBrowser/on/openOfficial"};
        // The reason changes only the title; message, tone and buttons are the same for all four.
        for (const auto &[reason, title] : std::initializer_list<std::pair<const char *, const char *>> {
                 {"inactive", "账号尚未激活"}, {"frozen", "账号已被冻结"}, {"written_off", "账号已注销"},
                 {"unavailable", "当前账号暂不可找回"}}) {
            // addRow formats its name in printf style, so each reason gets a row name of its own
            // in the test output.
            QTest::addRow("unavailable, %s", reason)
                << int(Phase::unavailable) << false << false << false << false << reason
                << "reset.unavailable" << title << "请前往学校统一身份认证页面查看账号状态或联系学校处理。"
                << int(widgets::PanelTone::Error)
                << QStringList {"打开学校官方网页/filled/openInBrowser/on/openOfficial", "返回登录/outlined//on/close"};
        }
        // The failure's message is shown in place of a standard text. The restart button has the
        // same action as on the failed panel but another key, so the two can be told apart.
        QTest::addRow("expired with the failure")
            << int(Phase::expired) << true << false << false << false << ""
            << "reset.expired" << "找回流程已失效" << "说明" << int(Neutral)
            << QStringList {"重新开始/filled/refresh/on/start #reset.restart", "返回登录/outlined//on/close"};
        QTest::addRow("failed")
            << int(Phase::failed) << false << false << false << false << ""
            << "reset.failed" << "暂时无法找回密码" << "学校找回密码服务暂时不可用，请稍后重试。"
            << int(widgets::PanelTone::Error)
            << QStringList {"重新开始/filled/refresh/on/start #reset.retryStart",
                            "使用学校官方网页/outlined/openInBrowser/on/openOfficial"};
        // Busy without needsStatus: the restart button goes off but gets no loading label, and the
        // school's page stays open as a way out.
        QTest::addRow("failed, restarting")
            << int(Phase::failed) << false << false << false << true << ""
            << "reset.failed" << "暂时无法找回密码" << "学校找回密码服务暂时不可用，请稍后重试。"
            << int(widgets::PanelTone::Error)
            << QStringList {"重新开始/filled/refresh/off/start #reset.retryStart",
                            "使用学校官方网页/outlined/openInBrowser/on/openOfficial"};
    }
    // clang-format on

    void panels()
    {
        QFETCH(int, phase);
        QFETCH(bool, withFailure);
        QFETCH(bool, revoked);
        QFETCH(bool, needsStatus);
        QFETCH(bool, busy);
        QFETCH(QString, reason);
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, tone);
        QFETCH(QStringList, buttons);
        reset_view::PanelFacts facts;
        facts.phase = Phase(phase);
        facts.hasFailure = withFailure;
        // Set in each row, even without a failure, so a panel that looked at the text instead of
        // the flag would show it and fail.
        facts.failureMessage = QStringLiteral("说明");
        facts.sessionsRevoked = revoked;
        facts.needsStatus = needsStatus;
        facts.busy = busy;
        // There is no column for this: a status query counts as running only when the row is busy
        // and needs one, so busy alone means some other step.
        facts.checkingStatus = busy && needsStatus;
        facts.unavailableReason = reason;
        const PasswordResetPanel panel = reset_view::panel(facts);
        QCOMPARE(panel.key, key);
        QCOMPARE(panel.title, title);
        QCOMPARE(panel.message, message);
        QCOMPARE(panel.tone, tone);
        QCOMPARE(panel.loading, Phase(phase) == Phase::starting);
        // The leading colons are needed because the fetched column named buttons hides the helper
        // function of the same name.
        QCOMPARE(::buttons(panel), buttons);
        // The loading panel may go without a symbol; any other panel here must name one.
        QVERIFY(panel.loading || !panel.icon.isEmpty());
        // Every icon named is one the kit draws; a name it lacks would draw nothing.
        QVERIFY2(panel.icon.isEmpty() || widgets::AppIcons::has(panel.icon), qPrintable(panel.icon));
        for (const QVariant &button : panel.buttons) {
            const QString icon = button.toMap().value("icon").toString();
            QVERIFY2(icon.isEmpty() || widgets::AppIcons::has(icon), qPrintable(icon));
        }
    }

    // The outcomes' symbols in the kit's own drawings, not stand-ins.
    void panelIcons_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("icon");
        // Reached through the verify phase because the facts are otherwise left at their defaults,
        // with no methods offered.
        QTest::addRow("no methods") << int(Phase::verifyPending) << "verifiedUser";
        QTest::addRow("completed") << int(Phase::completed) << "verifiedUser";
        QTest::addRow("unknown") << int(Phase::unknown) << "help";
        QTest::addRow("unavailable") << int(Phase::unavailable) << "block";
        QTest::addRow("expired") << int(Phase::expired) << "timerOff";
        QTest::addRow("failed") << int(Phase::failed) << "cloudOff";
    }

    void panelIcons()
    {
        QFETCH(int, phase);
        QFETCH(QString, icon);
        reset_view::PanelFacts facts;
        // Only the phase is set, so the symbol cannot depend on a failure, a reason or a running
        // step.
        facts.phase = Phase(phase);
        QCOMPARE(reset_view::panel(facts).icon, icon);
    }

    void stepsHaveNoPanel()
    {
        reset_view::PanelFacts facts;
        // Needed for the verify phase: with no methods offered it has a panel of its own, and the
        // loop would fail there.
        facts.methodsOffered = true;
        for (Phase phase : {Phase::identityPending, Phase::verifyPending, Phase::resetPending}) {
            facts.phase = phase;
            // An empty key is how the rules say that a phase has no panel.
            QVERIFY(reset_view::panel(facts).key.isEmpty());
        }
    }

    void fallbackOfficialUrl()
    {
        // This is the address the page falls back on when the backend names none; the host comes
        // from the build setting and the service value is left empty.
        QCOMPARE(reset_view::fallbackOfficialUrl().toString(QUrl::FullyEncoded),
            QStringLiteral("https://%1/cas/personal/forgotYourPassword?service=")
                .arg(QString::fromUtf8(build::kSsoHost)));
    }
};

QIHE_TEST_GUILESS_MAIN(TestPasswordResetViewRules)

#include "tst_password_reset_view_rules.moc"
