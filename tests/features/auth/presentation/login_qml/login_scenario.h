#pragma once

// The login page's model behind its Qt Quick tests: the sign-in and service-operations
// controllers over their fakes on virtual time (AuthPagesFixture), with a recording link opener.
// QML reaches it as the singleton LoginScenario (module Qihe.LoginTest).

#include "features/auth/presentation/login_page_model.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace qihe::testing {

struct AuthPagesFixture;

/// Sign-in attempts are recorded as "user name|password|challenge id|answer" (empty for none).
/// Feature switches are written as a map from the key to {"enabled", "notice"}; login
/// announcements as maps with "id", "title", "summary" and "dismissible".
class LoginScenario final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginScenario)
    Q_PROPERTY(qihe::auth::LoginPageModel *model READ model NOTIFY modelChanged)
    /// The service-operations controller, as the login page is given it.
    Q_PROPERTY(QObject *ops READ ops NOTIFY modelChanged)

public:
    explicit LoginScenario(QObject *parent = nullptr);
    ~LoginScenario() override;

    auth::LoginPageModel *model() const;
    QObject *ops() const;

    /// A fresh sign-in controller, service-operations controller and page model, signed out.
    Q_INVOKABLE void reset();
    /// Starts the service-operations controller with these switches and login announcements.
    Q_INVOKABLE void serveOps(const QVariantMap &features, const QVariantList &announcements = {});

    /// From now on sign-ins succeed.
    Q_INVOKABLE void acceptSignIns();
    /// From now on sign-ins fail with `message` (a refusal of the credentials).
    Q_INVOKABLE void refuseSignIns(const QString &message);
    /// From now on sign-ins fail asking for the captcha `challengeId`; `decodable` false sends
    /// bytes that are no picture.
    Q_INVOKABLE void refuseWithCaptcha(const QString &challengeId, bool decodable = true);
    /// The sign-in attempts so far.
    Q_INVOKABLE QStringList signIns() const;
    /// Answers of the sign-in backend wait `milliseconds` of virtual time (0: the next turn).
    Q_INVOKABLE void holdAnswers(int milliseconds);
    Q_INVOKABLE void advance(int milliseconds);
    /// The sign-in controller's phase by name ("signedOut", "signingIn", ...).
    Q_INVOKABLE QString phase() const;

    /// A restore that fails with `message`: the state the gate turns into the restore banner.
    Q_INVOKABLE void failRestore(const QString &message);
    /// How many times the stored sign-in was read (each restore reads it).
    Q_INVOKABLE int restores() const;

    /// The help-links request fails from now on.
    Q_INVOKABLE void failHelpLinks();
    /// The addresses handed to the link opener, and what it answers from now on.
    Q_INVOKABLE QStringList opened() const;
    Q_INVOKABLE void setOpenerAnswer(bool opens);

    /// A password-reset controller over a fake backend that never answers (the login page's
    /// factory); owned by QML.
    Q_INVOKABLE QObject *createPasswordReset();

    /// The model of a notice (a modal announcement's dialog) with a copy action, confirmable at
    /// once; owned by QML.
    Q_INVOKABLE QObject *createNotice();

signals:
    void modelChanged();

private:
    struct Visit;
    Visit &current() const;

    // Visits of earlier tests stay until the scenario goes: their pages may still hold them.
    std::vector<std::unique_ptr<Visit>> m_visits;
};

} // namespace qihe::testing
