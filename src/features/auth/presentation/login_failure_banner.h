#pragma once

#include "features/auth/domain/auth_recovery.h"
#include "features/auth/domain/auth_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qihe::auth {

/// What the failure area of the login page shows: nothing (an empty box keyed "none"), the plain
/// failure banner, or one of the two recovery banners. A status banner of the shared kit draws it.
struct LoginFailureBanner
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool shown MEMBER shown CONSTANT)
    /// The banner's objectName: "login.error" for the plain banner, "none" for the empty box; the
    /// recovery banners have none of their own (empty).
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    /// Keys the area's switch animation: a change of the recovery, the failure's code or its
    /// message animates.
    Q_PROPERTY(QString switchKey MEMBER switchKey CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    /// The status banner's tone: "error", "warning" or "info".
    Q_PROPERTY(QString tone MEMBER tone CONSTANT)
    /// The action button's label; empty for none.
    Q_PROPERTY(QString actionLabel MEMBER actionLabel CONSTANT)
    /// The banner has a close button.
    Q_PROPERTY(bool closable MEMBER closable CONSTANT)
    /// The action is disabled and a spinner shows.
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)

public:
    bool shown = false;
    QString key;
    QString switchKey;
    QString title;
    QString message;
    QString tone;
    QString actionLabel;
    bool closable = false;
    bool busy = false;

    friend bool operator==(const LoginFailureBanner &, const LoginFailureBanner &) = default;
};

/// The banner for `state` under the recovery kind the sign-in gate chose:
/// - none: the failure's message alone, keyed "login.error", tone info for the code
///   "captcha_required", else error;
/// - restore: "未能恢复登录" with the failure's message, tone warning, action "重试" and a close
///   button;
/// - signOut: "退出未完成", tone error, action "重试退出", busy while signing out; the message is
///   "正在重新清除本机登录信息…" without a failure, else the failure's message with a line
///   telling that the device may still hold the sign-in.
/// Without a failure nothing is shown, except the signOut banner while signing out.
LoginFailureBanner loginFailureBanner(AuthRecovery recovery, const AuthState &state);

} // namespace qihe::auth
