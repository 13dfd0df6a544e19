#pragma once

// The password-reset page's model behind its Qt Quick tests: the real controller over the fake
// repository on virtual time, with a recording link opener. QML reaches it as the singleton
// ResetScenario (module Qihe.ResetTest).

#include "features/auth/presentation/password_reset_page_model.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace qihe::testing {

struct ResetFixture;

/// Progress replies are written as maps: "expiresIn" and "cooldown" (seconds from now),
/// "requiredFields", "methods", "maskedMobile", "maskedEmail", "question", "sentMethod",
/// "passwordTips", "sessionsRevoked", "officialUrl"; a missing "requiredFields" or "methods"
/// means all of them. Failures: the code, and a map with "message" (else "后端说明：" + code),
/// "attemptsRemaining", "retryAfterSeconds", "reason", "passwordTips", "sessionsRevoked",
/// "officialUrl". Operations and phases by their names ("sendCode", "verifyPending").
class ResetScenario final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResetScenario)
    Q_PROPERTY(qihe::auth::PasswordResetPageModel *model READ model NOTIFY modelChanged)

public:
    explicit ResetScenario(QObject *parent = nullptr);
    ~ResetScenario() override;

    auth::PasswordResetPageModel *model() const;

    /// A fresh visit: a new controller and model for `accountName` (the login page's text).
    Q_INVOKABLE void reset(const QString &accountName = QString());
    /// The next reply to `operation`.
    Q_INVOKABLE void answer(const QString &operation, const QString &phase, const QVariantMap &progress = {});
    Q_INVOKABLE void fail(const QString &operation, const QString &code, const QVariantMap &details = {});
    /// Replies wait this long on the virtual timers (0: the next loop turn).
    Q_INVOKABLE void setDelay(int milliseconds);
    /// Lets the queued work run (replies on the next turn).
    Q_INVOKABLE void settle();
    /// Lets `milliseconds` pass on the virtual timers, then the queued work run.
    Q_INVOKABLE void advance(int milliseconds);
    /// The steps sent so far, and the last one's body as "key=value".
    Q_INVOKABLE QStringList operations() const;
    Q_INVOKABLE QStringList lastBody() const;
    /// The addresses handed to the link opener, and what it answers from now on.
    Q_INVOKABLE QStringList opened() const;
    Q_INVOKABLE void setOpenerAnswer(bool opens);
    Q_INVOKABLE bool controllerDisposed() const;

signals:
    void modelChanged();

private:
    ResetFixture &current() const;

    // Visits of earlier tests stay until the scenario goes: their pages may still hold them.
    std::vector<std::unique_ptr<ResetFixture>> m_visits;
};

} // namespace qihe::testing
