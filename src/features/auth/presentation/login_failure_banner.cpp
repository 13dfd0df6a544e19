/*
 * Maps the recovery kind and the sign-in state to the banner of the login page, keeping no state
 * of its own. The switch key is filled first, so the empty box has one too; then the function
 * returns early if there is nothing to show. Fields that a recovery kind does not set keep their
 * defaults, such as no action and no close button.
 */
#include "features/auth/presentation/login_failure_banner.h"

#include "features/auth/presentation/auth_page_keys.h"

namespace qihe::auth {

namespace {

QString switchKeyOf(AuthRecovery recovery, const AuthState &state)
{
    const auto &failure = state.failure();
    // Without a recovery or a failure the key is "0||". Both texts go in through one arg() call,
    // so a "%3" inside the code is not taken for a placeholder.
    return QStringLiteral("%1|%2|%3")
        .arg(int(recovery))
        .arg(failure && failure->code() ? *failure->code() : QString(),
            failure ? failure->message() : QString());
}

} // namespace

LoginFailureBanner loginFailureBanner(AuthRecovery recovery, const AuthState &state)
{
    LoginFailureBanner banner;
    banner.switchKey = switchKeyOf(recovery, state);
    const auto &failure = state.failure();
    const bool signingOut = state.phase() == AuthPhase::signingOut;
    // Past this check a failure is present except for signOut while signing out, which is why the
    // first two cases dereference it untested and signOut tests it.
    if (!failure && !(recovery == AuthRecovery::signOut && signingOut)) {
        banner.key = keys::kFailureNone.toString();
        return banner;
    }

    banner.shown = true;
    switch (recovery) {
    case AuthRecovery::none:
        banner.key = keys::kLoginError.toString();
        banner.message = failure->message();
        banner.tone = failure->code() == QStringLiteral("captcha_required") ? QStringLiteral("info")
                                                                            : QStringLiteral("error");
        break;
    case AuthRecovery::restore:
        banner.title = QStringLiteral("未能恢复登录");
        banner.message = failure->message();
        banner.tone = QStringLiteral("warning");
        banner.actionLabel = QStringLiteral("重试");
        banner.closable = true;
        break;
    case AuthRecovery::signOut:
        banner.title = QStringLiteral("退出未完成");
        banner.message = failure
            ? failure->message() + QStringLiteral("\n本机可能仍保留登录信息，请重试退出。")
            : QStringLiteral("正在重新清除本机登录信息…");
        banner.tone = QStringLiteral("error");
        banner.actionLabel = QStringLiteral("重试退出");
        banner.busy = signingOut;
        break;
    }
    return banner;
}

} // namespace qihe::auth
