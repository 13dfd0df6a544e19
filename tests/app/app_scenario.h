#pragma once

// The root behind the Qt Quick tests of the root screen: the real root (state, gate, prompts)
// over the real controllers, whose sign-in and service-operations repositories are fakes and
// whose campus side talks to a scripted HTTP client that answers nothing. QML reaches it as the
// singleton AppScenario (module Qihe.AppTest).

#include "app/app_root.h"
#include "core/async/virtual_timer_source.h"
#include "core/platform/app_lifecycle.h"
#include "core/platform/system_color_scheme.h"
#include "core/platform/system_text_scale.h"
#include "shared/theme/theme_settings.h"
#include "support/fake_auth_repository.h"
#include "support/fake_ops_repository.h"
#include "support/memory_secure_storage.h"
#include "support/scripted_http_client.h"

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace qihe::testing {

/// The system's light or dark preference as a test sets it.
class FakeColorScheme final : public platform::SystemColorScheme
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeColorScheme)

public:
    using SystemColorScheme::SystemColorScheme;
    using SystemColorScheme::setDark;
};

/// The system's text size as a test sets it.
class FakeTextScale final : public platform::SystemTextScale
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeTextScale)

public:
    using SystemTextScale::SystemTextScale;
    using SystemTextScale::setFactor;
};

/// Options of start() and serveOps(), all false by default:
/// - "storedSession": a signed-in record is stored, and the backend confirms it;
/// - "holdSignIn": the sign-in repository's answers wait until releaseSignIn();
/// - "maintenance", "forceUpdate", "optionalUpdate": what the service operations serve;
/// - "announcements": ids of modal announcements they serve;
/// - "checkFindsForcedUpdate": a check for updates that the student starts finds a forced update
///   (which the bootstrap does not serve).
class AppScenario final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppScenario)
    /// The system preference to give the screen (its `systemColors`); light until setSystemDark().
    Q_PROPERTY(QObject *systemColors READ systemColors CONSTANT)
    /// The system text size to give the screen (its `systemTextScale`); 1 until setSystemTextScale().
    Q_PROPERTY(QObject *systemTextScale READ systemTextScale CONSTANT)

public:
    explicit AppScenario(QObject *parent = nullptr);
    ~AppScenario() override;

    /// A fresh root, started (the one before is stopped and goes); the scenario owns it.
    Q_INVOKABLE qihe::app::AppRoot *start(const QVariantMap &options);
    /// Lets the held answers of the sign-in repository arrive, and every later one at once.
    Q_INVOKABLE void releaseSignIn();
    /// Serves `options` from now on and refreshes the service operations past the cool-down.
    Q_INVOKABLE void serveOps(const QVariantMap &options);
    /// Calls of the sign-in repository so far ("read", "current", ...).
    Q_INVOKABLE QStringList signInCalls() const;
    /// Stops the root (after the screen has gone) and lets its work run out.
    Q_INVOKABLE void stop();

    QObject *systemColors() { return &m_systemColors; }
    Q_INVOKABLE void setSystemDark(bool dark) { m_systemColors.setDark(dark); }
    QObject *systemTextScale() { return &m_systemTextScale; }
    Q_INVOKABLE void setSystemTextScale(double factor) { m_systemTextScale.setFactor(factor); }

private:
    void serve(const QVariantMap &options);

    async::ManualClock m_clock;
    async::VirtualTimerSource m_timers;
    theme::ThemeSettings m_theme;
    platform::AppLifecycle m_lifecycle;
    FakeColorScheme m_systemColors;
    FakeTextScale m_systemTextScale;
    std::shared_ptr<FakeAuthRepository> m_authRepository;
    std::shared_ptr<FakeOpsRepository> m_opsRepository;
    std::shared_ptr<ScriptedHttpClient> m_campusClient;
    std::shared_ptr<MemorySecureStorage> m_storage;
    std::unique_ptr<app::AppRoot> m_root;
};

} // namespace qihe::testing
