/*
 * Turns three kinds of input, namely tab selections, lifecycle changes and route words from the
 * widget or an announcement, into loads on the campus controllers and signals for QML. Selected
 * tab, foreground, covering and sign-in meet in syncActive(), which works out whether the home
 * clock runs; a change to one of the first three calls it again. start() takes effect once, and
 * dispose() undoes its connections and turns later selections and routes into no-ops. Callbacks
 * and coroutines may outlast the model, so they hold it through a QPointer, some also with the
 * shared life flags.
 */
#include "home_shell_model.h"

#include "core/async/detached.h"
#include "core/platform/app_lifecycle.h"
#include "core/platform/widget_entry_route.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/home_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/ops/application/ops_controller.h"
#include "shared/widgets/haptics.h"

#include <QCoroFuture>
#include <QPromise>

namespace qihe::campus {

namespace {

constexpr int kHomeTab = 0;
constexpr int kScheduleTab = 1;
constexpr int kMineTab = 2;

// Waits for a route from the host app; selects the timetable for "schedule" while the shell is
// still there.
QCoro::Task<> takeRoute(QPointer<HomeShellModel> shell, async::LifePtr life)
{
    auto taking = platform::WidgetEntryRoute::take();
    const std::optional<QString> route = co_await taking;
    // The shell may be disposed or deleted during the wait. The flags also cover a shell that
    // still exists but has been disposed, which the QPointer alone would not show.
    if (!shell || life->disposed || life->destroyed)
        co_return;
    if (route && *route == QLatin1String("schedule"))
        shell->selectTab(kScheduleTab);
}

// Waits for the loads one after another; they were all called beforehand, so this order does not
// delay them. A load that throws is swallowed, so the others are still awaited and the refresh
// still ends.
QCoro::Task<> awaitLoads(QList<async::Completion> loads, std::shared_ptr<QPromise<void>> done,
    std::function<void()> ended)
{
    for (async::Completion &load : loads) {
        try {
            co_await load;
        } catch (...) {
        }
    }
    // Runs before the promise finishes, so whoever waits on the future finds the refresh count
    // already lowered.
    ended();
    done->finish();
}

} // namespace

HomeShellModel::HomeShellModel(auth::AuthController *auth, CampusController *campus,
    platform::AppLifecycle *lifecycle, AfterFrame afterFrame, ops::OpsController *ops, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_campus(campus)
    , m_lifecycle(lifecycle)
    , m_ops(ops)
    , m_afterFrame(std::move(afterFrame))
{ }

HomeShellModel::~HomeShellModel()
{
    dispose();
    m_life->destroyed = true;
}

auth::AuthController *HomeShellModel::auth() const
{
    return m_auth;
}

CampusController *HomeShellModel::campus() const
{
    return m_campus;
}

ops::OpsController *HomeShellModel::ops() const
{
    return m_ops;
}

platform::AppLifecycle *HomeShellModel::lifecycle() const
{
    return m_lifecycle;
}

void HomeShellModel::setCashierPage(const QUrl &page)
{
    if (page == m_cashierPage)
        return;
    m_cashierPage = page;
    Q_EMIT cashierPageChanged();
}

QList<int> HomeShellModel::builtTabs() const
{
    // The set keeps the indexes unique and ascending: selecting tab 2 and then tab 1 gives 0, 1,
    // 2.
    return QList<int>(m_built.begin(), m_built.end());
}

QStringList HomeShellModel::tabLabels() const
{
    return {QStringLiteral("首页"), QStringLiteral("课表"), QStringLiteral("我的")};
}

QStringList HomeShellModel::tabIcons() const
{
    QStringList icons {QStringLiteral("home"), QStringLiteral("calendar"), QStringLiteral("person")};
    // With tab 1 selected the icons are "home", "calendarFilled", "person". The index is in range
    // because selectTab() refuses anything outside 0 to 2.
    icons[m_selected] += QLatin1String("Filled");
    return icons;
}

void HomeShellModel::start()
{
    if (m_started || m_life->disposed)
        return;
    m_started = true;
    if (m_lifecycle) {
        connect(m_lifecycle, &platform::AppLifecycle::stateChanged, this, &HomeShellModel::onLifecycle);
        // stateChanged reports later changes only, so the present state is read once here.
        m_foreground = m_lifecycle->isResumed();
    }
    async::LifePtr life = m_life;
    QPointer<HomeShellModel> self(this);
    m_afterFrame([self, life] {
        if (self && !life->disposed && !life->destroyed)
            self->loadAfterFirstFrame();
    });
    platform::WidgetEntryRoute::listen([self] {
        if (self)
            self->takeWidgetRoute();
    });
    takeWidgetRoute();
}

void HomeShellModel::dispose()
{
    if (m_life->disposed)
        return;
    // Set first, so that syncActive() returns early from here on. That is why the clock is stopped
    // directly below and not through syncActive().
    m_life->disposed = true;
    // The receiver is set through a static call, so a shell that never started must not clear one
    // it did not set.
    if (m_started)
        platform::WidgetEntryRoute::listen({});
    if (m_lifecycle)
        disconnect(m_lifecycle, nullptr, this, nullptr);
    if (m_campus)
        m_campus->home().setActive(false);
    if (m_active) {
        m_active = false;
        Q_EMIT activeChanged();
    }
}

void HomeShellModel::loadAfterFirstFrame()
{
    if (!m_campus)
        return;
    m_campus->home().load();
    m_campus->loadBalance();
    m_campus->restorePreferences();
    syncActive();
}

void HomeShellModel::selectTab(int index)
{
    if (index == m_selected || index < kHomeTab || index > kMineTab || m_life->disposed)
        return;
    widgets::Haptics::selectionClick();
    // builtTabs and selectedTab share one change signal, so both must be updated before it is
    // emitted.
    m_built.insert(index);
    m_selected = index;
    Q_EMIT selectedTabChanged();
    if (m_campus) {
        if (index == kScheduleTab)
            m_campus->loadSchedule();
        else if (index == kMineTab)
            m_campus->loadProfile();
    }
    syncActive();
}

void HomeShellModel::setCovered(bool covered)
{
    m_covered = covered;
    syncActive();
}

void HomeShellModel::pageCovered()
{
    ++m_coveringPages;
    syncActive();
}

void HomeShellModel::pageUncovered()
{
    // An unmatched pop must not go below zero: from -1 the next pushed page would count up to 0
    // and not cover the shell.
    if (m_coveringPages > 0)
        --m_coveringPages;
    syncActive();
}

void HomeShellModel::syncActive()
{
    if (m_life->disposed || !m_campus)
        return;
    const bool signedIn = m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated;
    // The flag and the counter are independent sources. With two pages pushed and one popped the
    // counter is 1, so the shell stays covered even if the flag is false.
    const bool covered = m_covered || m_coveringPages > 0;
    const bool active = m_foreground && !covered && m_selected == kHomeTab && signedIn;
    // The controller is told on every call, while activeChanged() is emitted only when the value
    // differs.
    m_campus->home().setActive(active);
    if (active != m_active) {
        m_active = active;
        Q_EMIT activeChanged();
    }
}

async::Completion HomeShellModel::refreshHome()
{
    if (!m_campus)
        return async::completed();
    const std::optional<QString> room = m_campus->electricityRoom();
    QList<async::Completion> loads{m_campus->home().load(true), m_campus->loadBalance(true)};
    if (room)
        loads.append(m_campus->loadElectricity(*room, true));
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    async::Completion all = done->future();
    // Overlapping refreshes share one spinner: the counter going 0, 1, 2, 1, 0 emits at the first
    // step to 1 and at the return to 0, not in between. Each call still gets its own future.
    if (++m_refreshes == 1)
        Q_EMIT refreshingChanged();
    QPointer<HomeShellModel> self(this);
    // The coroutine owns the loads and the promise, so the returned future finishes even if the
    // shell is deleted first; only the counting is skipped then.
    async::runDetached(awaitLoads(std::move(loads), done, [self] {
        if (self)
            self->refreshEnded();
    }));
    return all;
}

void HomeShellModel::refreshEnded()
{
    if (--m_refreshes == 0)
        Q_EMIT refreshingChanged();
}

void HomeShellModel::openFeature(const QString &name)
{
    if (!m_life->disposed)
        Q_EMIT featureRequested(name);
}

void HomeShellModel::handleOpsRoute(const QString &route)
{
    if (route == QLatin1String("schedule"))
        selectTab(kScheduleTab);
    else if (route == QLatin1String("mine"))
        selectTab(kMineTab);
    else if (route == QLatin1String("updates"))
        Q_EMIT updateSheetRequested();
    else if (route == QLatin1String("feedback"))
        Q_EMIT feedbackRequested();
    else if (route == QLatin1String("announcements"))
        Q_EMIT announcementsRequested();
}

void HomeShellModel::takeWidgetRoute()
{
    if (m_life->disposed)
        return;
    async::runDetached(takeRoute(this, m_life));
}

void HomeShellModel::onLifecycle(Qt::ApplicationState state)
{
    if (m_life->disposed)
        return;
    // Inactive, hidden and suspended all count as background.
    m_foreground = state == Qt::ApplicationActive;
    if (m_foreground) {
        takeWidgetRoute();
        const bool signedIn = m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated;
        if (signedIn && m_campus) {
            // Unlike refreshHome(), these loads are not forced.
            m_campus->home().load();
            m_campus->loadBalance();
            if (const std::optional<QString> room = m_campus->electricityRoom())
                m_campus->loadElectricity(*room);
        }
    }
    syncActive();
}

} // namespace qihe::campus
