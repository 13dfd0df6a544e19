#pragma once

// The sign-in controller over the fake repository and the service-operations controller over its
// fake, on a manual clock with virtual timers, with a recording link opener: what the sign-in
// pages' view models are built on in their tests.

#include "core/async/virtual_timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/application/update_installer.h"
#include "features/ops/domain/announcement_placement.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_ops_repository.h"
#include "support/recording_link_opener.h"
#include "support/sample_png.h"
#include "support/wait_for_future.h"

#include <qihe/build_settings.h>

#include <QTest>

#include <chrono>
#include <memory>

namespace qihe::testing {

inline const async::Instant kPagesStart {std::chrono::seconds(1'800'000'000)};

/// An installer for a controller whose updates the tests never install.
class IdleInstaller final : public ops::UpdateInstaller
{
public:
    QCoro::Task<> install(ops::ReleaseArtifact, StateCallback) override { co_return; }
    void cancel() override { }
    QCoro::Task<> openInstallPermissionSettings() override { co_return; }
};

inline QCoro::Task<ops::AppIdentity> builtInAppIdentity()
{
    co_return ops::AppIdentity::builtIn();
}

struct AuthPagesFixture
{
    async::ManualClock clock {kPagesStart};
    async::VirtualTimerSource timers {clock};
    RecordingLinkOpener links;
    std::shared_ptr<FakeAuthRepository> repo = std::make_shared<FakeAuthRepository>();
    std::shared_ptr<FakeOpsRepository> opsRepo = std::make_shared<FakeOpsRepository>();
    std::unique_ptr<auth::AuthController> auth;
    std::unique_ptr<ops::OpsController> ops;

    AuthPagesFixture()
    {
        auth = std::make_unique<auth::AuthController>(
            repo, [] {}, clock, timers);
        ops = std::make_unique<ops::OpsController>(opsRepo,
            std::make_unique<ops::UpdateInstallController>(std::make_shared<IdleInstaller>()), clock,
            [] { return builtInAppIdentity(); });
    }

    ~AuthPagesFixture()
    {
        auth->dispose();
        ops->dispose();
        // Answers still held on virtual time arrive (and are dropped) before the timers go, so no
        // suspended call is left behind. The tests' handlers may refer to what is being torn down:
        // those calls now fail, which the disposed controller ignores.
        FakeAuthRepository &r = *repo;
        r.onRead = {}, r.onSave = {}, r.onClear = {}, r.onSignIn = {}, r.onCurrent = {}, r.onRefresh = {};
        r.onRevoke = {}, r.onStartWechat = {}, r.onCheckWechat = {}, r.onCompleteWechat = {},
        r.onHelpLinks = {};
        timers.advance(std::chrono::hours(1));
        drainEvents();
    }

    AuthPagesFixture(const AuthPagesFixture &) = delete;
    AuthPagesFixture &operator=(const AuthPagesFixture &) = delete;

    /// Starts the service-operations controller with these switches and announcements served.
    void serveOps(QMap<QString, ops::FeatureToggle> features, QList<ops::AppAnnouncement> announcements = {})
    {
        ops::OpsBootstrap::Fields fields;
        fields.features = std::move(features);
        fields.announcements = std::move(announcements);
        const ops::OpsBootstrap served(std::move(fields));
        opsRepo->onRestore = [](const ops::AppIdentity &) { return ops::OpsState(); };
        opsRepo->onBootstrap = [served](const ops::AppIdentity &) { return served; };
        waitForFuture(ops->start());
    }

    /// Answers of the sign-in repository from now on wait `delay` of virtual time.
    void holdAnswers(std::chrono::microseconds delay = std::chrono::seconds(30))
    {
        repo->timers = &timers;
        repo->delay = delay;
    }

    void advance(std::chrono::microseconds by)
    {
        timers.advance(by);
        drainEvents();
    }

    /// Runs `task` (one that answers on later loop turns, not on virtual time) to its end.
    static void run(QCoro::Task<> task)
    {
        bool done = false;
        auto waiter = [](QCoro::Task<> t, bool *flag) -> QCoro::Task<> {
            co_await std::move(t);
            *flag = true;
        };
        auto watching = waiter(std::move(task), &done);
        for (int i = 0; i < 200 && !done; ++i)
            drainEvents(1);
        QVERIFY2(done, "the operation did not finish");
    }

    auth::AuthSession session(const char *token = "qh2_test") const
    {
        return auth::AuthSession(QString::fromLatin1(token), QStringLiteral("2024010101"),
            QStringLiteral("password"), clock.now() + std::chrono::hours(2));
    }

    auth::LoginCaptchaChallenge captcha(const QString &id, QByteArray image = samplePng(),
        std::chrono::seconds lifetime = std::chrono::seconds(120)) const
    {
        return auth::LoginCaptchaChallenge(id, std::move(image), clock.now() + lifetime);
    }

    /// The refusal of a sign-in that asks for a picture captcha.
    auth::AuthFailure captchaRefusal(
        const auth::LoginCaptchaChallenge &challenge, const char *message = "请输入图形验证码") const
    {
        return auth::AuthFailure(auth::AuthFailureKind::validation, QString::fromUtf8(message),
            {.code = QStringLiteral("captcha_required"), .captcha = challenge});
    }

    /// A failed password sign-in that leaves `challenge` pending (signedOut with the refusal).
    void signInRefusedWithCaptcha(const auth::LoginCaptchaChallenge &challenge)
    {
        const auth::AuthFailure refusal = captchaRefusal(challenge);
        repo->onSignIn = [refusal](auto, auto, auto, auto) -> auth::AuthSession { throw refusal; };
        run(auth->signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
    }

    auth::WechatChallenge wechatChallenge(
        const char *state = "S1", std::chrono::seconds lifetime = std::chrono::seconds(300)) const
    {
        const QString portal = QString::fromUtf8(build::kPortalHost);
        return auth::WechatChallenge(QString::fromLatin1(state),
            QUrl(QStringLiteral("https://%1/authserver/login?type=weixin")
                     .arg(QString::fromUtf8(build::kSsoHost))),
            QUrl(QStringLiteral("https://%1/portal/wechat-callback?zvitApiState=%2")
                     .arg(portal, QLatin1String(state))),
            clock.now() + lifetime);
    }

    static QString ticketRedirect(const char *state = "S1", const char *ticket = "ST-1")
    {
        return QStringLiteral("https://%1/portal/wechat-callback?zvitApiState=%2&ticket=%3")
            .arg(QString::fromUtf8(build::kPortalHost), QLatin1String(state), QLatin1String(ticket));
    }

    /// Starts WeChat sign-in with `challenge` served; ends wechatPending (polls wait on virtual time).
    void startWechatWith(const auth::WechatChallenge &challenge)
    {
        repo->onStartWechat = [challenge] { return challenge; };
        repo->onCheckWechat
            = [](const auth::WechatChallenge &) { return auth::WechatResult(auth::WechatStatus::pending); };
        run(auth->startWechat());
    }
};

} // namespace qihe::testing
