#pragma once

#include "core/async/clock.h"
#include "core/async/serial_chain.h"
#include "core/async/timer_handle.h"
#include "core/async/timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/application/widget_host.h"
#include "features/campus/application/widget_schedule_source.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace qihe::campus {

/// Keeps the home-screen widget's timeline document up to date in the host app. While started
/// it rebuilds the document from the loaded timetable every minute, on every change of the
/// timetable, of the sign-in and of the accent colour, and hands it over when its text differs
/// from the last one (or a change forces it); while the student is not signed in it tells the
/// host app to drop the document instead.
///
/// Host calls run strictly one after another. A send that waits in line is dropped when its turn
/// comes if a clear, a sign-out or dispose() came in between; a clear always reaches the host.
/// Completions never fail: the host's failures end in nothing.
class WidgetBridge final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WidgetBridge)

public:
    /// The accent colour (ARGB) until the theme sets one.
    static constexpr quint32 kDefaultAccent = 0xFF1D6FD8;
    /// The period of the regular push.
    static constexpr std::chrono::seconds kInterval {60};

    /// `auth` and `source` may be destroyed before the bridge: without them the student counts
    /// as signed out and no timetable as loaded.
    WidgetBridge(auth::AuthController *auth, WidgetScheduleSource *source,
        std::shared_ptr<WidgetHost> host = std::make_shared<PlatformWidgetHost>(),
        const async::Clock &clock = async::systemClock(), async::TimerSource &timers = async::systemTimers(),
        QObject *parent = nullptr);
    ~WidgetBridge() override;

    /// Follows the timetable and the sign-in, starts the minute push and, when signed in, pushes
    /// once. Does nothing while started.
    void start();

    /// Builds the document and queues it for the host when it differs from the last one queued
    /// (or a change forces it); queues a clear instead when not signed in. Nothing happens while
    /// not started or without a timetable. Completes when the queued call has settled.
    Completion push();

    /// Queues the removal of the document (started or not) and drops every send still waiting.
    Completion clear();

    quint32 accent() const { return m_accent; }
    /// A new colour pushes at once; the same colour does nothing.
    void setAccent(quint32 accent);

    /// Stops following the timetable and the sign-in and stops the minute push; sends still
    /// waiting are dropped (clears still run). Does nothing while not started.
    void dispose();
    bool isStarted() const { return m_life->started; }

private:
    // Shared with every queued host call, so a call whose turn comes after a clear, dispose or
    // the bridge's destruction can tell without touching the bridge.
    struct Life
    {
        bool destroyed = false;
        bool started = false;
        qint64 generation = 0;
    };
    using LifePtr = std::shared_ptr<Life>;

    static QCoro::Task<> sendIfCurrent(LifePtr life, qint64 generation, QPointer<auth::AuthController> auth,
        std::shared_ptr<WidgetHost> host, Json document);
    void onSourceChanged();
    void onAuthChanged();
    bool signedIn() const;
    Completion enqueue(std::function<QCoro::Task<>()> step);

    QPointer<auth::AuthController> m_auth;
    QPointer<WidgetScheduleSource> m_source;
    std::shared_ptr<WidgetHost> m_host;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    LifePtr m_life = std::make_shared<Life>();

    async::TimerHandle m_timer;
    QMetaObject::Connection m_sourceConnection;
    QMetaObject::Connection m_authConnection;
    bool m_dirty = false;
    std::optional<std::string> m_lastJson;
    quint32 m_accent = kDefaultAccent;
    async::SerialChain m_queue;
};

} // namespace qihe::campus
