/*
 * Presents the course reminders to their settings sheet: it reads the campus controller's course
 * activities and schedule, and derives from them the switches, one notice at most, and the status
 * lines. User actions go the other way, each checked again here before it reaches the controller.
 * A sync chains two steps, reloading the home data and then refreshing the status, in a coroutine
 * that may outlive the sheet. The refreshing flag covers that time and feeds busy(), which locks
 * the switches. setCampus has to supply a controller first; without one the switches are off and
 * the status is empty.
 */
#include "course_reminder_sheet_model.h"

#include "core/async/shared_operation.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/presentation/parts/campus_format.h"
#include "shared/widgets/haptics.h"

#include <QCoroFuture>

namespace qihe::campus {

namespace {

// Shared by both notices that lead to the settings, so their button has the same key.
const QString kSettingsKey = QStringLiteral("reminders.settings");

// Reloads the home data, then asks for the reminder status (also when the sheet has closed
// meanwhile: the steps hold their owner themselves). Clears the sheet's refreshing flag when the
// sync ends, failed or not, while the sheet is still there; the failure then passes on.
QCoro::Task<> runSync(QPointer<CourseReminderSheetModel> sheet, async::LifePtr life,
    CourseReminderSheetModel::Step reloadHome, CourseReminderSheetModel::Step refreshStatus,
    std::function<void()> ended)
{
    // The failure is set aside so that the sheet's flag is cleared before it is rethrown. The
    // parameters are taken by value because the coroutine's frame must keep them across the
    // awaits, when the caller's copies may be gone.
    std::exception_ptr failure;
    try {
        // The status is asked for only after the reload has finished; a reload that throws skips
        // the second step.
        async::Completion reload = reloadHome();
        co_await reload;
        async::Completion status = refreshStatus();
        co_await status;
    } catch (...) {
        failure = std::current_exception();
    }
    // Both tests are needed: a QPointer turns null only in QObject's own destructor, which runs
    // after the model's destructor body has set `destroyed`.
    if (sheet && !life->destroyed)
        ended();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

CourseReminderSheetModel::CourseReminderSheetModel(QObject *parent)
    : QObject(parent)
{ }

CourseReminderSheetModel::~CourseReminderSheetModel()
{
    // Tells a sync still under way, which shares this record, not to call back into the sheet.
    m_life->destroyed = true;
}

CampusController *CourseReminderSheetModel::campus() const
{
    return m_campus;
}

void CourseReminderSheetModel::setCampus(CampusController *campus)
{
    // Setting the same controller again must not connect twice or trigger another refresh.
    if (m_campus == campus)
        return;
    if (m_campus) {
        // Drops the connections from the old controller's two objects to this model; otherwise
        // their changes would keep arriving here.
        disconnect(&m_campus->courseActivities(), nullptr, this, nullptr);
        disconnect(&m_campus->home().schedule(), nullptr, this, nullptr);
    }
    m_campus = campus;
    if (m_campus) {
        connect(&m_campus->courseActivities(), &CourseActivityController::changed, this,
            &CourseReminderSheetModel::changed);
        connect(&m_campus->home().schedule(), &ResourceControllerBase::changed, this,
            &CourseReminderSheetModel::changed);
        // Steps given earlier through setSyncSteps are kept; the defaults fill in only when there
        // is no reload step.
        if (!m_reloadHome) {
            // The steps can run after the controller is gone, so they hold it weakly and then
            // complete at once without doing anything.
            QPointer<CampusController> owner(m_campus);
            m_reloadHome = [owner] { return owner ? owner->home().load(true) : async::completed(); };
            m_refreshStatus
                = [owner] { return owner ? owner->courseActivities().refresh() : async::completed(); };
        }
        // Opening the sheet asks the host how the reminders stand.
        m_campus->courseActivities().refresh();
    }
    emit campusChanged();
    // Nearly everything the sheet shows derives from the controller, so a new one invalidates more
    // than the campus property.
    emit changed();
}

// Replaces both steps together. While either is empty, sync() returns at once.
void CourseReminderSheetModel::setSyncSteps(Step reloadHome, Step refreshStatus)
{
    m_reloadHome = std::move(reloadHome);
    m_refreshStatus = std::move(refreshStatus);
}

// The activities belong to the controller. The result is null without one, which is why the
// getters below test it before use.
CourseActivityController *CourseReminderSheetModel::activities() const
{
    return m_campus ? &m_campus->courseActivities() : nullptr;
}

bool CourseReminderSheetModel::remindersOn() const
{
    return activities() && activities()->enabled();
}

bool CourseReminderSheetModel::islandOn() const
{
    return activities() && activities()->liveActivities();
}

bool CourseReminderSheetModel::busy() const
{
    // Two sources: the sheet's own sync, which also spans the home reload, and work the activity
    // controller reports itself.
    return m_refreshing || (activities() && activities()->busy());
}

bool CourseReminderSheetModel::remindersSwitchEnabled() const
{
    return activities() && activities()->sessionReady() && !busy();
}

bool CourseReminderSheetModel::islandSwitchEnabled() const
{
    const CourseActivityController *c = activities();
    // The island depends on the reminders: with them off this switch is locked, even where the
    // system supports scheduling.
    return c && c->enabled() && c->scheduledSupported() && !busy();
}

QString CourseReminderSheetModel::islandSubtitle() const
{
    return activities() && activities()->scheduledSupported() ? QStringLiteral("课程与倒计时")
                                                              : QStringLiteral("需要 iOS 26 或更新版本");
}

// The first matching condition wins, so the order is the priority. With notifications denied and
// no calendar, the user sees only "通知未开启", and the calendar notice follows once the permission is
// granted.
std::optional<CourseReminderSheetModel::Notice> CourseReminderSheetModel::currentNotice() const
{
    const CourseActivityController *c = activities();
    if (!c)
        return std::nullopt;
    // Stands before the enabled() test so that an error shows even while the reminders are off;
    // the notices below matter only when they are on.
    if (c->errorMessage())
        return Notice {*c->errorMessage(), QStringLiteral("重试"), NoticeAction::status, QString(), true};
    if (!c->enabled())
        return std::nullopt;
    if (c->notificationPermission() == QLatin1String("denied"))
        return Notice {QStringLiteral("通知未开启"), QStringLiteral("去设置"), NoticeAction::settings, kSettingsKey, false};
    if (c->liveActivities() && !c->activitiesAllowed())
        return Notice {QStringLiteral("实时活动未开启"), QStringLiteral("去设置"), NoticeAction::settings, kSettingsKey, false};
    // m_campus can be used directly, since activities() returns non-null only when it is set.
    if (m_campus->home().schedule().state().failure)
        return Notice {QStringLiteral("课表更新失败，已保留原提醒"), QStringLiteral("重试"), NoticeAction::sync, QString(), false};
    if (!c->hasCalendar())
        return Notice {QStringLiteral("课表时间待同步"), QStringLiteral("同步"), NoticeAction::sync, QString(), false};
    if (c->warning())
        return Notice {*c->warning(), QStringLiteral("重试"), NoticeAction::status, QString(), false};
    return std::nullopt;
}

QVariantMap CourseReminderSheetModel::notice() const
{
    const std::optional<Notice> shown = currentNotice();
    if (!shown)
        return {};
    // Indexed by the numeric value of NoticeAction; the order must match the enum.
    static const char *const actions[] = {"", "status", "settings", "sync"};
    return {{QStringLiteral("message"), shown->message}, {QStringLiteral("actionLabel"), shown->actionLabel},
        {QStringLiteral("actionKey"), shown->actionKey},
        {QStringLiteral("action"), QString::fromLatin1(actions[int(shown->action)])},
        // Opening the settings waits for nothing; retries and syncs wait while busy.
        {QStringLiteral("actionEnabled"), shown->action == NoticeAction::settings || !busy()},
        {QStringLiteral("error"), shown->error}};
}

bool CourseReminderSheetModel::statusShown() const
{
    // Busy counts too, so the line stays visible while work runs with the reminders off.
    return remindersOn() || busy();
}

bool CourseReminderSheetModel::lowerShown() const
{
    return currentNotice().has_value() || statusShown();
}

QString CourseReminderSheetModel::status() const
{
    const CourseActivityController *c = activities();
    if (!c)
        return QString();
    // Tested before the count, so an outdated number is not shown during a sync.
    if (busy())
        return QStringLiteral("正在同步…");
    // Nothing scheduled has two readings: with a calendar there is nothing to remind of, without
    // one the timetable has yet to arrive.
    if (c->scheduledCount() < 1)
        return c->hasCalendar() ? QStringLiteral("暂无已安排提醒") : QStringLiteral("等待课表同步");
    return QStringLiteral("已安排 %1 次提醒").arg(c->scheduledCount());
}

QString CourseReminderSheetModel::date(async::Instant instant)
{
    const CampusTime t = campusNow(instant);
    // day(t) is the campus day's midnight, and the rest is the time of day. For 5 March 14:30 the
    // rest is 14 h 30 min, which gives "3月5日 14:30".
    const std::chrono::year_month_day ymd(day(t));
    const std::chrono::hh_mm_ss clock(t - day(t));
    return QStringLiteral("%1月%2日 %3:%4")
        .arg(unsigned(ymd.month()))
        .arg(unsigned(ymd.day()))
        .arg(format::two(int(clock.hours().count())), format::two(int(clock.minutes().count())));
}

QString CourseReminderSheetModel::scheduledUntilLine() const
{
    const CourseActivityController *c = activities();
    return c && c->scheduledUntil() ? QStringLiteral("已安排至 ") + date(*c->scheduledUntil()) : QString();
}

QString CourseReminderSheetModel::lastSyncedLine() const
{
    const CourseActivityController *c = activities();
    return c && c->lastSyncedAt() ? QStringLiteral("安排更新于 ") + date(*c->lastSyncedAt()) : QString();
}

void CourseReminderSheetModel::setReminders(bool on)
{
    // The call can arrive after the switch has been locked, so the condition is tested again; a
    // refused change gives no haptic feedback either.
    if (!remindersSwitchEnabled())
        return;
    widgets::Haptics::selectionClick();
    activities()->configureReminders(on);
}

void CourseReminderSheetModel::setIsland(bool on)
{
    if (!islandSwitchEnabled())
        return;
    widgets::Haptics::selectionClick();
    // Turning on only asks for confirmation, and nothing is configured until islandConfirmed
    // receives a true result. Turning off takes effect directly.
    if (on)
        emit islandConfirmationRequested();
    else
        activities()->configureIsland(false);
}

void CourseReminderSheetModel::islandConfirmed(const QVariant &result)
{
    // The type is checked because toBool() would also accept a non-zero number or most strings as
    // true; a dialog closed without a result changes nothing. The controller may have been removed
    // while the dialog was open.
    if (result.typeId() != QMetaType::Bool || !result.toBool() || !activities())
        return;
    activities()->configureIsland(true);
}

void CourseReminderSheetModel::runNoticeAction()
{
    // Worked out anew at the click, so the action fits the present state and not the one last
    // drawn.
    const std::optional<Notice> shown = currentNotice();
    if (!shown)
        return;
    switch (shown->action) {
    case NoticeAction::status:
        if (!busy())
            activities()->refresh();
        break;
    case NoticeAction::settings:
        activities()->openSettings();
        break;
    case NoticeAction::sync:
        // Needs no busy test here, as sync() makes its own.
        sync();
        break;
    case NoticeAction::none:
        break;
    }
}

async::Completion CourseReminderSheetModel::sync()
{
    if (!m_campus || busy() || !m_reloadHome || !m_refreshStatus)
        return async::completed();
    widgets::Haptics::selectionClick();
    // Set before the coroutine starts, so busy() already turns away a second sync, and the sheet
    // shows the work from the first moment.
    m_refreshing = true;
    emit changed();
    QPointer<CourseReminderSheetModel> self(this);
    // The callback holds the sheet weakly, as the sync may end after it has closed.
    auto running = runSync(self, m_life, m_reloadHome, m_refreshStatus, [self] {
        if (self)
            self->syncEnded();
    });
    return async::SharedOperation<void>::start(std::move(running))->future();
}

// Runs after a failed sync as well; otherwise the flag would stay set and keep the switches
// locked.
void CourseReminderSheetModel::syncEnded()
{
    m_refreshing = false;
    emit changed();
}

// The results are real booleans because islandConfirmed ignores any other type.
QVariantMap CourseReminderSheetModel::islandDialog()
{
    return {{QStringLiteral("title"), QStringLiteral("开启灵动岛？")},
        {QStringLiteral("text"),
            QStringLiteral("课前显示课程和倒计时。\n\nApp 关闭或挂起后，提醒可能继续保留；重新打开 App "
                           "或手动移除即可收起。")},
        {QStringLiteral("actions"),
            QVariantList {
                QVariantMap {{QStringLiteral("label"), QStringLiteral("取消")}, {QStringLiteral("result"), false},
                    {QStringLiteral("key"), QStringLiteral("reminders.island.cancel")}},
                QVariantMap {{QStringLiteral("label"), QStringLiteral("开启")}, {QStringLiteral("result"), true},
                    {QStringLiteral("key"), QStringLiteral("reminders.island.confirm")}},
            }}};
}

QVariantList CourseReminderSheetModel::explanation()
{
    const auto item = [](const QString &title, const QString &text) {
        return QVariantMap {{QStringLiteral("title"), title}, {QStringLiteral("text"), text}};
    };
    // The times named in these texts are fixed wording and are not read from the controller, so a
    // change to the reminder timing has to be repeated here by hand.
    return {item(QStringLiteral("跟随实际课表"),
                QStringLiteral("课前 15 分钟提醒，点击即可进入课表。打开 App 时会补充未来 7 天的课程安排。")),
        item(QStringLiteral("灵动岛"),
            QStringLiteral("最近两次课程优先显示灵动岛，其余使用普通通知，同一节课不重复提醒。App 运行时会在开课 1 "
                           "分钟后收起；App 关闭或挂起时可能继续保留，重新打开或手动移除即可清理。")),
        item(QStringLiteral("保持课表最新"),
            QStringLiteral("长期未打开、临时调课、专注模式或权限变化可能影响提醒，请以最新课表为准。"))};
}

} // namespace qihe::campus
