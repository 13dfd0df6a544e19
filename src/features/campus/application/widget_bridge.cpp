#include "features/campus/application/widget_bridge.h"

#include "core/async/shared_operation.h"
#include "features/campus/domain/widget_snapshot_builder.h"

namespace qihe::campus {

namespace {

bool isSignedIn(const QPointer<auth::AuthController> &auth)
{
    return auth && auth->state().phase() == auth::AuthPhase::authenticated;
}

// A host call is a courtesy to the widget: its failure must never stop the calls behind it.
QCoro::Task<> callHost(std::function<QCoro::Task<>()> call)
{
    try {
        auto calling = call();
        co_await std::move(calling);
    } catch (...) { }
}

} // namespace

// The send's turn has come: it goes out only while the bridge still runs, nothing has cleared
// the document since it was queued and the student is still signed in.
QCoro::Task<> WidgetBridge::sendIfCurrent(LifePtr life, qint64 generation,
    QPointer<auth::AuthController> auth, std::shared_ptr<WidgetHost> host, Json document)
{
    if (life->destroyed || !life->started || life->generation != generation || !isSignedIn(auth))
        co_return;
    auto sending = host->sync(std::move(document));
    co_await std::move(sending);
}

WidgetBridge::WidgetBridge(auth::AuthController *auth, WidgetScheduleSource *source,
    std::shared_ptr<WidgetHost> host, const async::Clock &clock, async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_source(source)
    , m_host(host ? std::move(host) : std::make_shared<PlatformWidgetHost>())
    , m_clock(clock)
    , m_timers(timers)
{ }

WidgetBridge::~WidgetBridge()
{
    m_life->destroyed = true;
}

void WidgetBridge::start()
{
    if (m_life->started)
        return;
    m_life->started = true;
    if (m_source)
        m_sourceConnection
            = connect(m_source, &WidgetScheduleSource::changed, this, &WidgetBridge::onSourceChanged);
    if (m_auth)
        m_authConnection
            = connect(m_auth, &auth::AuthController::stateChanged, this, &WidgetBridge::onAuthChanged);
    m_timer = m_timers.repeating(kInterval, [this] { push(); });
    if (signedIn())
        push();
}

Completion WidgetBridge::push()
{
    if (!m_life->started)
        return completed();
    if (!signedIn())
        return clear();
    const std::optional<Schedule> schedule = m_source ? m_source->widgetSchedule() : std::nullopt;
    if (!schedule)
        return completed();

    Json document;
    std::string text;
    try {
        document
            = WidgetSnapshotBuilder(m_accent).timeline(m_source->widgetCalendar(), m_clock.now(), schedule);
        text = compactJson(document);
    } catch (...) {
        // A document that cannot be built is not sent; the widget keeps the last one.
        return completed();
    }
    if (text == m_lastJson && !m_dirty)
        return completed();
    m_dirty = false;
    m_lastJson = std::move(text);

    // Checked when the send's turn comes, not now: a clear, a sign-out or dispose() queued
    // meanwhile drops it.
    const qint64 generation = m_life->generation;
    return enqueue([life = m_life, auth = m_auth, host = m_host, generation, document = std::move(document)] {
        return sendIfCurrent(life, generation, auth, host, document);
    });
}

Completion WidgetBridge::clear()
{
    ++m_life->generation;
    m_lastJson.reset();
    m_dirty = false;
    return enqueue([host = m_host] { return host->clear(); });
}

void WidgetBridge::setAccent(quint32 accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    push();
}

void WidgetBridge::dispose()
{
    if (!m_life->started)
        return;
    m_life->started = false;
    disconnect(m_sourceConnection);
    disconnect(m_authConnection);
    m_timer.cancel();
    m_timer = {};
}

void WidgetBridge::onSourceChanged()
{
    m_dirty = true;
    push();
}

void WidgetBridge::onAuthChanged()
{
    if (signedIn()) {
        m_dirty = true;
        push();
    } else {
        clear();
    }
}

bool WidgetBridge::signedIn() const
{
    return isSignedIn(m_auth);
}

Completion WidgetBridge::enqueue(std::function<QCoro::Task<>()> step)
{
    auto queued = m_queue.run([step = std::move(step)] { return callHost(step); });
    return async::SharedOperation<void>::start(std::move(queued))->future();
}

} // namespace qihe::campus
