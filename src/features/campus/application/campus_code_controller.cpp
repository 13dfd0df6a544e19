/*
 * Drives the fetch, expiry and removal of a payment code as one cycle. Showing the sheet or
 * returning to the foreground leads to refresh(), which empties the resource and loads it through
 * fetchCode(); awaitLoad() then arms a timer that calls refresh() again at expiry. Hiding or
 * leaving goes through clear(), which breaks the cycle. The coroutines share m_life with the
 * controller and compare its generation with the one they started under, so they must check it
 * after each wait before touching the controller.
 */
#include "features/campus/application/campus_code_controller.h"

#include "features/campus/data/campus_feature.h"
#include "features/campus/domain/campus_failure.h"

#include <QCoroFuture>

namespace qihe::campus {

CampusCodeController::CampusCodeController(std::shared_ptr<CampusRepository> repository,
    const async::Clock &clock, async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_clock(clock)
    , m_timers(timers)
    , m_resource(new ResourceController<CampusCode>(keyOf(CampusFeature::campusCode), clock, this))
{
    connect(m_resource, &ResourceControllerBase::changed, this, &CampusCodeController::changed);
}

CampusCodeController::~CampusCodeController()
{
    m_life->destroyed = true;
}

// Passing true while already visible still refreshes: with no refresh running, a code that is
// still usable is dropped and a new one fetched. The flag changes before clear(), so listeners
// told of the reset already find no usable code.
Completion CampusCodeController::setVisible(bool visible)
{
    if (m_life->disposed)
        return completed();
    if (m_visible != visible) {
        m_visible = visible;
        emit visibleChanged();
    }
    if (visible)
        return refresh();
    clear();
    return completed();
}

Completion CampusCodeController::setForeground(bool foreground)
{
    if (m_life->disposed)
        return completed();
    if (m_foreground != foreground) {
        m_foreground = foreground;
        emit foregroundChanged();
    }
    if (foreground)
        return refresh();
    clear();
    return completed();
}

Completion CampusCodeController::refresh()
{
    if (m_life->disposed || !m_visible || !m_foreground)
        return completed();
    if (m_refresh)
        return *m_refresh;
    const qint64 generation = ++m_life->generation;
    m_expiryTimer.cancel();
    // The old code disappears before the new one is asked for.
    m_resource->reset();
    // The loader captures copies instead of `this`, because it can resume after the controller is
    // destroyed.
    const auto repository = m_repository;
    const async::Clock *clock = &m_clock;
    const LifePtr life = m_life;
    Completion load
        = m_resource->load([repository, clock, life] { return fetchCode(repository, clock, life); });
    // The load may end before start() returns, in which case awaitLoad() has already emptied
    // m_refresh. Storing the finished operation then would make every later refresh() return it
    // without fetching.
    Completion operation
        = async::SharedOperation<void>::start(awaitLoad(this, m_life, generation, load))->future();
    // A refresh that already ended has done its work; only one still running is shared.
    if (!operation.isFinished())
        m_refresh = operation;
    return operation;
}

QCoro::Task<CampusCode> CampusCodeController::fetchCode(
    std::shared_ptr<CampusRepository> repository, const async::Clock *clock, LifePtr life)
{
    auto request = repository->campusCode();
    CampusCode code = co_await std::move(request);
    // Nobody reads the code once the controller is gone, and the clock may be gone with it.
    if (life->destroyed)
        co_return code;
    // A code that is already expired becomes a failure here, so no timer is armed for it and
    // expiry cannot cause a tight loop of fetches.
    if (code.isExpired(clock->now()))
        throw CampusFailure(CampusFailureKind::rejected, QString::fromUtf16(kCampusCodeExpiredMessage));
    co_return code;
}

QCoro::Task<> CampusCodeController::awaitLoad(
    CampusCodeController *self, LifePtr life, qint64 generation, Completion load)
{
    // If this refresh began as generation 5 and clear() has since moved it to 6, the check below
    // stops here, leaving alone an m_refresh that may belong to a newer refresh.
    co_await load;
    if (gone(life, generation))
        co_return;
    // Emptied before the timer is armed, since the timer's refresh() would otherwise get this old
    // operation back and fetch nothing.
    self->m_refresh.reset();
    self->startExpiryTimer();
}

void CampusCodeController::startExpiryTimer()
{
    const auto code = usableCode();
    if (!code)
        return;
    const auto remaining = code->expiresAt() - m_clock.now();
    m_expiryTimer = m_timers.singleShot(remaining, [this] { refresh(); });
}

// Reads the clock on each call, so the getters below turn empty at the expiry instant even before
// `changed` is emitted.
std::optional<CampusCode> CampusCodeController::usableCode() const
{
    if (!m_visible || !m_foreground)
        return std::nullopt;
    const auto &data = m_resource->state().data;
    if (!data || data->isExpired(m_clock.now()))
        return std::nullopt;
    return data;
}

void CampusCodeController::clear()
{
    ++m_life->generation;
    m_refresh.reset();
    m_expiryTimer.cancel();
    m_resource->reset();
}

// Leaves m_foreground as it is, since a sign-in change does not move the app; only visibility has
// to be set again.
void CampusCodeController::resetSession()
{
    if (m_life->disposed)
        return;
    if (m_visible) {
        m_visible = false;
        emit visibleChanged();
    }
    clear();
}

void CampusCodeController::dispose()
{
    if (m_life->disposed)
        return;
    // Set first, so that any call coming back in during the teardown returns early.
    m_life->disposed = true;
    ++m_life->generation;
    m_expiryTimer.cancel();
    m_refresh.reset();
    disconnect(m_resource, &ResourceControllerBase::changed, this, &CampusCodeController::changed);
    m_resource->dispose();
    disconnect(this, &CampusCodeController::changed, nullptr, nullptr);
    disconnect(this, &CampusCodeController::visibleChanged, nullptr, nullptr);
    disconnect(this, &CampusCodeController::foregroundChanged, nullptr, nullptr);
}

QString CampusCodeController::qrcode() const
{
    const auto code = usableCode();
    return code ? code->qrcode() : QString();
}

QString CampusCodeController::balance() const
{
    const auto code = usableCode();
    return code ? code->balance() : QString();
}

QString CampusCodeController::idSerial() const
{
    const auto code = usableCode();
    return code ? code->idSerial() : QString();
}

QString CampusCodeController::userName() const
{
    const auto code = usableCode();
    return code ? code->userName() : QString();
}

bool CampusCodeController::displayInfo() const
{
    const auto code = usableCode();
    return code && code->displayInfo();
}

bool CampusCodeController::displayBalance() const
{
    const auto code = usableCode();
    return code && code->displayBalance();
}

} // namespace qihe::campus
