/*
 * Turns the campus controller's timetable state into the maps and lists the tab binds to, and
 * handles its controls. A control records a selection and calls rebuild(), which picks or reuses a
 * term model, derives the displayed week and day from it, then fills the week pill, day strip, day
 * list and grid. A change of grid width or text scale rebuilds the grid alone, from the model and
 * week of the latest rebuild. The rows and blocks behind the drawn lists are kept beside them, so
 * courseDetail() can find a tapped item by its index.
 */
#include "schedule_tab_model.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/home/home_shell_model.h"
#include "features/campus/presentation/parts/campus_format.h"
#include "features/campus/presentation/schedule/week_grid_layout.h"
#include "shared/widgets/haptics.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qihe::campus {

namespace {

constexpr double kNarrowScreen = 360;
constexpr double kMinDayViewport = 320;
constexpr double kDayViewportReserve = 300;
// A day with more classes still shows three dots; the spoken text of the strip cell gives the full
// count.
constexpr int kMaxDots = 3;

std::chrono::year_month_day ymdOf(CampusDate date)
{
    return std::chrono::year_month_day(date);
}

QString stateName(ClassState state)
{
    switch (state) {
    case ClassState::current:
        return QStringLiteral("current");
    case ClassState::past:
        return QStringLiteral("past");
    case ClassState::normal:
        break;
    }
    return QStringLiteral("normal");
}

// The very timetable a model was built from: a copy of the state that holds it (a refresh's
// loading phase, the signed-in memo) shares its course list; fresh data never does.
bool isSameTimetable(const Schedule &built, const Schedule &schedule)
{
    // isSharedWith() compares the lists' storage, not their courses, so the check stays cheap
    // however long the timetable is. Two equal lists that were built separately count as different
    // and lead to a new model.
    return built.courses().isSharedWith(schedule.courses()) && built.term() == schedule.term()
        && built.termLabel() == schedule.termLabel() && built.calendar() == schedule.calendar();
}

} // namespace

ScheduleTabModel::ScheduleTabModel(QObject *parent)
    : QObject(parent)
{ }

ScheduleTabModel::~ScheduleTabModel() = default;

HomeShellModel *ScheduleTabModel::shell() const
{
    return m_shell;
}

// Listeners hear of the new shell before its controllers are connected and the first rebuild runs.
// Setting a null shell leaves the current controllers connected.
void ScheduleTabModel::setShell(HomeShellModel *shell)
{
    if (m_shell == shell)
        return;
    m_shell = shell;
    emit shellChanged();
    if (shell)
        setControllers(shell->auth(), shell->campus());
}

void ScheduleTabModel::setControllers(auth::AuthController *auth, CampusController *campus)
{
    m_auth = auth;
    m_campus = campus;
    connectSources();
    rebuild();
}

// modelFor() does not compare planners, so the model is dropped here to make the next rebuild plan
// its days with the new one. Nothing is redrawn until that rebuild.
void ScheduleTabModel::setPlanner(TermModel::Planner planner)
{
    m_planner = std::move(planner);
    m_model.reset();
}

// Drops the connections of the former controllers first; without that, setting controllers again
// would run rebuild() more than once for one change.
void ScheduleTabModel::connectSources()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_auth)
        m_connections.append(connect(m_auth, &auth::AuthController::stateChanged, this, &ScheduleTabModel::rebuild));
    if (m_campus) {
        m_connections.append(
            connect(&m_campus->schedule(), &ResourceControllerBase::changed, this, &ScheduleTabModel::rebuild));
        // The home timetable is watched because modelFor() borrows its calendar when the timetable
        // has none, so a calendar that arrives there later must cause a rebuild.
        m_connections.append(
            connect(&m_campus->home().schedule(), &ResourceControllerBase::changed, this, &ScheduleTabModel::rebuild));
    }
}

bool ScheduleTabModel::signedIn() const
{
    return m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated;
}

// Returns the model for this timetable, reusing the kept one while the minute, key, course data
// and calendar are all unchanged. The pointer belongs to m_model and is good only until m_model is
// replaced or reset.
const TermModel *ScheduleTabModel::modelFor(const Schedule &schedule, const ResourceKey &key)
{
    const async::Instant now = m_campus->clock().now();
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Rounds down for times before the epoch too: -1 ms gives (-1 - 59999) / 60000 = -1, where
    // plain division would give 0 and merge two different minutes.
    const qint64 minute = ms >= 0 ? ms / 60000 : (ms - 59999) / 60000;
    std::optional<AcademicCalendar> calendar = schedule.calendar();
    if (!calendar)
        calendar = m_campus->home().calendar();
    // The calendar is compared after the fallback to the home timetable, so a change in the
    // borrowed calendar also builds a new model.
    if (m_model && m_modelMinute == minute && m_modelKey == key && isSameTimetable(m_model->schedule(), schedule)
        && m_model->calendar() == calendar)
        return m_model.get();
    // The old model may live on through m_gridModel, whose blocks still point into it, until the
    // grid is rebuilt.
    m_model = std::make_shared<const TermModel>(std::move(calendar), now, schedule, m_planner);
    m_modelKey = key;
    m_modelMinute = minute;
    return m_model.get();
}

// The chosen week wins, then the current teaching week, then week 1. The result is clamped because
// a later timetable can have fewer weeks: a chosen week 18 shows as 16 in a term of 16 weeks,
// while the selection itself stays 18.
int ScheduleTabModel::displayedWeek() const
{
    if (!m_model)
        return 1;
    return m_model->clampWeek(m_selectedWeek.value_or(m_model->currentWeek().value_or(1)));
}

// Without a chosen day this follows today's weekday, so the displayed day moves on at the first
// rebuild after midnight.
int ScheduleTabModel::displayedDay() const
{
    if (m_selectedDay)
        return *m_selectedDay;
    return m_model ? m_model->todayWeekday() : 1;
}

QString ScheduleTabModel::termLine() const
{
    if (!m_model)
        return {};
    const Schedule &schedule = m_model->schedule();
    return schedule.termLabel().isEmpty() ? format::termText(schedule.term()) : schedule.termLabel();
}

QStringList ScheduleTabModel::modeLabels()
{
    return {QStringLiteral("当日"), QStringLiteral("周视图")};
}

// Recomputes everything the tab shows from the current state and selections. The old values are
// cleared first, so the early return for missing data leaves no text or rows of the previous
// timetable behind.
void ScheduleTabModel::rebuild()
{
    if (!m_campus)
        return;
    // The memo gets the sign-in flag along with the reader, which lets it keep giving the last
    // signed-in state during a sign-out.
    const ResourceState<Schedule> &state
        = m_memo.read([this] { return m_campus->schedule().state(); }, signedIn());
    m_failureMessage.clear();
    m_staleText.clear();
    m_weekPill.clear();
    m_strip.clear();
    m_dayView.clear();
    m_rows.clear();
    if (!state.data) {
        // The model goes before rebuildGrid() runs, so the grid comes out empty as well.
        m_model.reset();
        // A failure left over from an earlier attempt is not shown while a new load runs; the tab
        // shows loading instead.
        if (state.failure && state.phase != ResourcePhase::loading) {
            m_shown = Shown::Failure;
            m_failureMessage = state.failure->message();
        } else {
            m_shown = Shown::Loading;
        }
        rebuildGrid();
        emit changed();
        return;
    }
    // This must come before displayedWeek() and displayedDay(), which read the m_model that
    // modelFor() sets.
    const TermModel &model = *modelFor(*state.data, state.key);
    m_shown = Shown::Timetable;
    // Data together with a failure means that older data is still shown, so the note gives its age
    // and asks for another pull.
    if (state.failure)
        m_staleText = format::updatedText(state.updatedAt, model.now()) + QStringLiteral(" · 刷新失败，下拉重试");
    m_week = displayedWeek();
    m_day = displayedDay();

    if (model.hasCalendar()) {
        const std::optional<int> current = model.currentWeek();
        QString label;
        QString kind;
        // Three cases: today lies in no teaching week, the displayed week is the current one, or
        // another week is displayed. With current week 5, showing 5 gives "current" and showing 7
        // gives "back", the only kind that can be tapped.
        if (!current) {
            label = QStringLiteral("非教学周");
            kind = QStringLiteral("outside");
        } else if (*current == m_week) {
            label = QStringLiteral("本周");
            kind = QStringLiteral("current");
        } else {
            label = QStringLiteral("回到本周");
            kind = QStringLiteral("back");
        }
        const QString weekText = QStringLiteral("第 %1 周").arg(m_week);
        m_weekPill = {{QStringLiteral("weekText"), weekText}, {QStringLiteral("label"), label},
            {QStringLiteral("labelKind"), kind}, {QStringLiteral("tappable"), kind == QLatin1String("back")},
            {QStringLiteral("accessibleName"), weekText + QStringLiteral("，") + label},
            {QStringLiteral("prevEnabled"), m_week >= 2},
            {QStringLiteral("nextEnabled"), m_week < model.calendar()->weekCount()}};
    }

    for (int weekday = 1; weekday <= 7; ++weekday) {
        const QString name = format::weekdayName(weekday);
        const std::optional<CampusDate> date = model.dateOf(m_week, weekday);
        const bool today = model.isToday(m_week, weekday);
        const int count = model.classCount(m_week, weekday);
        QString spoken = name;
        // The weekday name without its first character stands in for the day number when there is
        // no date.
        QString figure = name.mid(1);
        if (date) {
            const auto ymd = ymdOf(*date);
            figure = QString::number(unsigned(ymd.day()));
            spoken += QStringLiteral(" %1月%2日").arg(unsigned(ymd.month())).arg(unsigned(ymd.day()));
        }
        if (today)
            spoken += QStringLiteral("，今天");
        spoken += QStringLiteral("，%1 节课").arg(count);
        m_strip.append(QVariantMap {{QStringLiteral("weekday"), weekday}, {QStringLiteral("label"), name.mid(1)},
            {QStringLiteral("figure"), figure}, {QStringLiteral("dots"), std::min(kMaxDots, count)},
            {QStringLiteral("selected"), weekday == m_day}, {QStringLiteral("today"), today},
            {QStringLiteral("accessibleName"), spoken}});
    }

    const ScheduleDayView view = ScheduleDayView::of(model, m_week, m_day);
    m_rows = view.rows;
    // The clock is read again because a reused model keeps the time it was built at, up to a
    // minute ago. The progress is therefore fresher than the row states, which are judged at the
    // model's now.
    const async::Instant deviceNow = m_campus->clock().now();
    QVariantList rows;
    for (const ClassRow &row : view.rows) {
        QVariantMap item {{QStringLiteral("title"), row.course.title()}, {QStringLiteral("startText"), row.startText},
            {QStringLiteral("endText"), row.endText}, {QStringLiteral("state"), stateName(row.state)},
            {QStringLiteral("unresolved"), row.unresolved}, {QStringLiteral("meta"), row.meta},
            {QStringLiteral("spoken"), format::spokenRow(row.course.title(), row.meta)},
            {QStringLiteral("showsProgress"), row.state == ClassState::current && row.occurrence.has_value()}};
        // A current row without an occurrence has no start and end to measure, so it gets neither
        // progress key; showsProgress is false for it by the same test.
        if (row.state == ClassState::current && row.occurrence) {
            const double progress = classProgress(*row.occurrence, deviceNow);
            item.insert(QStringLiteral("progress"), progress);
            item.insert(QStringLiteral("progressLabel"), classProgressLabel(progress));
        }
        rows.append(item);
    }
    m_dayView = {{QStringLiteral("title"), view.title}, {QStringLiteral("trailing"), view.trailing},
        {QStringLiteral("banner"), view.banner}, {QStringLiteral("notice"), view.notice},
        {QStringLiteral("rows"), rows}};
    rebuildGrid();
    emit changed();
}

void ScheduleTabModel::setGridWidth(double width)
{
    // qFuzzyCompare() is unreliable when a value is 0, and the width starts at 0, so both sides
    // are shifted by 1.
    if (qFuzzyCompare(m_gridWidth + 1, width + 1))
        return;
    m_gridWidth = width;
    rebuildGrid();
}

void ScheduleTabModel::setTextScale(double scale)
{
    // Writing the test as !(scale > 0) turns away NaN along with zero and negative values.
    if (qFuzzyCompare(m_textScale, scale) || !(scale > 0))
        return;
    m_textScale = scale;
    rebuildGrid();
}

// Lays out the displayed week for the offered width and publishes it as plain maps. Without a
// model or a positive width the grid stays empty, yet gridChanged() is still emitted so that an
// old grid disappears.
void ScheduleTabModel::rebuildGrid()
{
    m_grid.clear();
    m_blocks.clear();
    m_gridModel.reset();
    if (m_model && m_gridWidth > 0) {
        const TermModel &model = *m_model;
        const WeekGridLayout layout = WeekGridLayout::compute(model, m_week, m_gridWidth, m_textScale);
        // The blocks refer into the model: it stays as long as they do.
        m_gridModel = m_model;
        // Kept in layout order, so the "block" number of a tile is also the index that
        // courseDetail() expects for the source "grid".
        m_blocks = layout.blocks;
        QVariantList heads;
        for (int d = 1; d <= layout.days; ++d) {
            QString date;
            if (const auto day = model.dateOf(m_week, d)) {
                const auto ymd = ymdOf(*day);
                date = QStringLiteral("%1/%2").arg(unsigned(ymd.month())).arg(unsigned(ymd.day()));
            }
            // Days count from 1 and the layout's lists from 0, hence d - 1 here and for today's
            // column below.
            heads.append(QVariantMap {{QStringLiteral("left"), layout.lefts[d - 1]},
                {QStringLiteral("width"), layout.dayWidths[d - 1]}, {QStringLiteral("name"), format::weekdayName(d)},
                {QStringLiteral("date"), date}, {QStringLiteral("today"), layout.todayColumn == d}});
        }
        QVariantList rows;
        for (int i = 0; i < layout.rows.size(); ++i) {
            const TermRow &row = layout.rows[i];
            // Row offsets from the layout leave out the header, so its height is added here and
            // again for the now line.
            rows.append(QVariantMap {{QStringLiteral("top"), WeekGridLayout::kHeaderHeight + layout.rowTop(i)},
                {QStringLiteral("label"), row.label},
                {QStringLiteral("time"), row.hasTimes() ? hourMinute(*row.startMinute) : QString()}});
        }
        QVariantList tiles;
        for (const GridTile &tile : layout.tiles) {
            const TermBlock &block = layout.blocks[tile.block];
            // The title goes into the key last, so a title containing something like %1 is not
            // taken for a placeholder. A block on weekday 2 starting in row 0 gets
            // "schedule.block.2.0." followed by its title.
            tiles.append(QVariantMap {{QStringLiteral("block"), tile.block}, {QStringLiteral("x"), tile.rect.x()},
                {QStringLiteral("y"), tile.rect.y()}, {QStringLiteral("width"), tile.rect.width()},
                {QStringLiteral("height"), tile.rect.height()}, {QStringLiteral("title"), block.course.title()},
                {QStringLiteral("place"), tile.place},
                {QStringLiteral("spoken"), format::spokenRow(block.course.title(), tile.place)},
                {QStringLiteral("inProgress"), tile.inProgress}, {QStringLiteral("titleLines"), tile.titleLines},
                {QStringLiteral("key"),
                    QStringLiteral("schedule.block.%1.%2.%3").arg(block.weekday).arg(block.startRow).arg(block.course.title())}});
        }
        m_grid = {{QStringLiteral("days"), layout.days}, {QStringLiteral("rowHeight"), layout.rowHeight},
            {QStringLiteral("margin"), layout.margin}, {QStringLiteral("totalWidth"), layout.totalWidth},
            {QStringLiteral("totalHeight"), layout.totalHeight}, {QStringLiteral("showsHint"), layout.showsHint},
            {QStringLiteral("note"), layout.unresolvedNote()}, {QStringLiteral("heads"), heads},
            {QStringLiteral("rows"), rows}, {QStringLiteral("tiles"), tiles},
            {QStringLiteral("titleLineHeight"), layout.titleLineHeight},
            {QStringLiteral("placeLineHeight"), layout.placeLineHeight}};
        // The today keys are present only when the layout has a today column, and the now line
        // only when it also has an offset for the time.
        if (layout.todayColumn) {
            m_grid.insert(QStringLiteral("todayLeft"), layout.lefts[*layout.todayColumn - 1]);
            m_grid.insert(QStringLiteral("todayWidth"), layout.dayWidths[*layout.todayColumn - 1]);
            if (layout.nowOffset) {
                m_grid.insert(QStringLiteral("nowLineY"), WeekGridLayout::kHeaderHeight + *layout.nowOffset);
            }
        }
    }
    emit gridChanged();
}

void ScheduleTabModel::selectMode(int mode)
{
    if (mode == m_mode || (mode != DayMode && mode != WeekMode))
        return;
    widgets::Haptics::selectionClick();
    m_direction = 0;
    m_mode = mode;
    rebuild();
}

// Starts from the selected or current week of a model that is up to date at this moment, not from
// the last drawn week. At the edge of the term clamping gives the same week back and nothing
// happens: in a term of 18 weeks, one step on from 18 stays at 18. Without a calendar the week is
// always 1, so the arrows do nothing.
void ScheduleTabModel::stepWeek(int delta)
{
    if (!m_campus || !m_campus->schedule().state().data)
        return;
    const ResourceState<Schedule> &state = m_campus->schedule().state();
    const TermModel &model = *modelFor(*state.data, state.key);
    const int from = model.clampWeek(m_selectedWeek.value_or(model.currentWeek().value_or(1)));
    const int to = model.clampWeek(from + delta);
    if (to == from)
        return;
    widgets::Haptics::selectionClick();
    m_direction = delta;
    m_selectedWeek = to;
    rebuild();
}

void ScheduleTabModel::backToThisWeek()
{
    if (!m_model || !m_model->currentWeek() || *m_model->currentWeek() == m_week)
        return;
    m_direction = m_week < *m_model->currentWeek() ? 1 : -1;
    // Clearing both choices, rather than storing today's values, lets the tab follow the date
    // again on later rebuilds.
    m_selectedWeek.reset();
    m_selectedDay.reset();
    rebuild();
}

void ScheduleTabModel::selectDay(int weekday)
{
    if (!m_model || weekday < 1 || weekday > 7 || weekday == m_day)
        return;
    widgets::Haptics::selectionClick();
    m_direction = weekday > m_day ? 1 : -1;
    // The displayed week is fixed along with the day; otherwise the chosen day would slip into the
    // next week once the current week moves on.
    m_selectedWeek = m_week;
    m_selectedDay = weekday;
    rebuild();
}

void ScheduleTabModel::fling(double velocity)
{
    // NaN needs its own test because every comparison with it is false, so it would pass the speed
    // limit and count as a fling to the right.
    if (m_mode != DayMode || !m_model || std::isnan(velocity) || std::abs(velocity) < kFlingVelocity)
        return;
    stepDay(velocity < 0 ? 1 : -1);
}

// Moves one day and crosses into the next week at either end: from week 3, day 7, a step of 1
// gives week 4, day 1. At the first or last week of the term, or without a calendar, a step past
// the end is ignored. It needs a model, which fling() has checked.
void ScheduleTabModel::stepDay(int delta)
{
    int week = m_week;
    int day = m_day + delta;
    if (day < 1 || day > 7) {
        if (!m_model->hasCalendar())
            return;
        const int next = m_model->clampWeek(week + delta);
        if (next == week)
            return;
        week = next;
        day = delta < 0 ? 7 : 1;
    }
    widgets::Haptics::selectionClick();
    m_direction = delta;
    m_selectedWeek = week;
    m_selectedDay = day;
    rebuild();
}

void ScheduleTabModel::refresh()
{
    if (!m_campus)
        return;
    // Refreshes can overlap, so they are counted: only the first one raises the flag and only the
    // last one to finish lowers it. The count goes up before the load starts, so a load that ends
    // at once still finds it set.
    if (++m_refreshes == 1) {
        m_refreshing = true;
        emit refreshingChanged();
    }
    m_campus->loadSchedule(true).then(this, [this] {
        if (--m_refreshes == 0) {
            m_refreshing = false;
            emit refreshingChanged();
        }
    });
}

void ScheduleTabModel::retry()
{
    if (m_campus)
        m_campus->loadSchedule();
}

// Looks the item up in the lists kept by the latest rebuild, so an index is only meaningful for
// what is drawn now. An unknown source or an index out of range gives an empty map.
QVariantMap ScheduleTabModel::courseDetail(const QString &source, int index) const
{
    const ScheduleCourse *course = nullptr;
    const CourseOccurrence *occurrence = nullptr;
    if (source == QLatin1String("day") && index >= 0 && index < m_rows.size()) {
        course = &m_rows[index].course;
        occurrence = m_rows[index].occurrence ? &*m_rows[index].occurrence : nullptr;
    } else if (source == QLatin1String("grid") && index >= 0 && index < m_blocks.size()) {
        course = &m_blocks[index].course;
        // This pointer leads into the term model that m_gridModel keeps alive for as long as the
        // blocks are held.
        occurrence = m_blocks[index].occurrence;
    }
    if (!course)
        return {};
    const auto row = [](const QString &label, const QString &value) {
        return QVariantMap {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    QVariantMap detail {{QStringLiteral("title"), course->title()}, {QStringLiteral("hasValue"), occurrence != nullptr},
        {QStringLiteral("rows"),
            QVariantList {row(QStringLiteral("地点"), course->location()),
                row(QStringLiteral("节次"), format::sectionsText(course->sections())),
                row(QStringLiteral("周次"), format::weeksText(course->weeks())),
                row(QStringLiteral("星期"), course->day()), row(QStringLiteral("教师"), course->teacher())}}};
    // Only an item with an occurrence has a date and times; for the others hasValue is false and
    // the label and value keys are absent.
    if (occurrence) {
        detail.insert(QStringLiteral("label"), QStringLiteral("时间"));
        detail.insert(QStringLiteral("value"),
            format::civilDateText(campusDate(occurrence->start())) + QLatin1Char(' ')
                + format::clockOf(occurrence->start()) + QChar(0x2013) + format::clockOf(occurrence->end()));
    }
    return detail;
}

double ScheduleTabModel::inset(double width)
{
    // The larger of the two insets wins: with content at most 720 wide, a screen of 1000 gets
    // (1000 - 720) / 2 = 140, and one of 400 gets 24 because the centring inset is negative.
    return std::max(width < kNarrowScreen ? 16.0 : 24.0, (width - WeekGridLayout::kMaxContentWidth) / 2);
}

double ScheduleTabModel::dayViewportHeight(double screenHeight)
{
    // A height of 800 leaves 500 for the list; a height of 600 would leave 300 and is raised to
    // 320.
    return std::max(kMinDayViewport, screenHeight - kDayViewportReserve);
}

} // namespace qihe::campus
