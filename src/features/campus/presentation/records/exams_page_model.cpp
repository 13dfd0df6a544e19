/*
 * Sorts an exam list into upcoming, finished and undated groups and turns each into the maps QML
 * displays. A rebuild reads the resource state through the memo, takes the clock once and replaces
 * the whole view, so groups, rows and countdown describe the same instant. The first upcoming exam
 * goes to the panel and the rest to the rows, an offset that the section count and the detail
 * lookup both have to respect. The fold state lives outside the view and so survives every
 * rebuild.
 */
#include "exams_page_model.h"

#include "countdown_text/countdown_text.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/presentation/parts/campus_format.h"

#include <algorithm>
#include <chrono>

namespace qihe::campus {

namespace {

using namespace std::chrono_literals;

// Only the start contributes a date; the end appears as a clock time after an en dash.
QString whenText(async::Instant start, async::Instant end)
{
    return format::civilDateText(campusDate(start)) + QLatin1Char(' ') + format::clockOf(start) + QChar(0x2013)
        + format::clockOf(end);
}

QString seatText(const Exam &exam)
{
    return exam.seatNo().isEmpty() ? QString() : QStringLiteral("座位 ") + exam.seatNo();
}

QString sessions(qsizetype count)
{
    return QStringLiteral("%1 场").arg(count);
}

} // namespace

// The order of the tests matters. The first return leaves only starts in the future, and the
// 3-hour test comes before the day wording: at 22:30 an exam at 01:00 is 2.5 hours away and gets
// the short countdown, not "明天". Exactly 3 hours falls through to the day wording.
QString examCountdown(async::Instant start, async::Instant end, async::Instant now)
{
    if (now >= start)
        return QStringLiteral("进行中 · ") + countdown::remainingText(end, now);
    if (start - now < 3h)
        return countdown::aheadText(start, now);
    const int days = format::daysUntil(start, now);
    if (days == 0)
        return QStringLiteral("今天 ") + countdown::startClockText(start);
    if (days == 1)
        return QStringLiteral("明天 ") + countdown::startClockText(start);
    return countdown::daysAheadText(days);
}

// The same keys are filled for dated and undated exams, with empty strings where there is nothing
// to show, so QML can bind to them without checking for presence.
QVariantMap examRow(const ExamOccurrence &occurrence, async::Instant now, bool past)
{
    const Exam &exam = occurrence.exam();
    QVariantMap row {{QStringLiteral("title"), exam.courseName()}, {QStringLiteral("dated"), occurrence.hasTime()},
        {QStringLiteral("past"), past},
        {QStringLiteral("meta"), format::joinMeta({exam.examPlace(), seatText(exam)})}};
    // Stays empty for undated and finished exams, which leaves the day pill blank and the accent
    // at "primary".
    std::optional<int> dayCount;
    if (occurrence.hasTime() && !past)
        dayCount = format::daysUntil(*occurrence.start(), now);
    // Today and tomorrow (0 and 1) get the warning colour; 2 days and more do not.
    const QString accent = dayCount && *dayCount <= 1 ? QStringLiteral("warning") : QStringLiteral("primary");
    // The || binds tighter than the conditional, so either an unknown time or a finished exam
    // mutes the badge. The pill keeps the unmuted accent.
    row.insert(QStringLiteral("tone"), !occurrence.hasTime() || past ? QStringLiteral("muted") : accent);
    row.insert(QStringLiteral("pillTone"), accent);
    row.insert(QStringLiteral("dayPill"), dayCount ? format::relativeDays(*dayCount) : QString());
    if (occurrence.hasTime()) {
        const std::chrono::year_month_day date(campusDate(*occurrence.start()));
        row.insert(QStringLiteral("month"), QStringLiteral("%1月").arg(unsigned(date.month())));
        row.insert(QStringLiteral("day"), QString::number(unsigned(date.day())));
        row.insert(QStringLiteral("time"), whenText(*occurrence.start(), *occurrence.end()));
    } else {
        row.insert(QStringLiteral("month"), QString());
        row.insert(QStringLiteral("day"), QString());
        row.insert(QStringLiteral("time"),
            exam.examTime().isEmpty() ? QStringLiteral("考试时间未公布") : exam.examTime());
    }
    // Reads "time" back from the row, so it has to follow the branches that insert it.
    row.insert(QStringLiteral("spoken"), exam.courseName() + u'，' + row.value(QStringLiteral("time")).toString());
    return row;
}

// When the time was parsed, the sheet leads with the formatted time and adds the school's original
// text as a last row. Otherwise that text is itself the headline, and repeating it as a row would
// add nothing.
QVariantMap examDetail(const ExamOccurrence &occurrence)
{
    const Exam &exam = occurrence.exam();
    const auto row = [](const QString &label, const QString &value) {
        return QVariantMap {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    QVariantList rows {row(QStringLiteral("考试地点"), exam.examPlace()), row(QStringLiteral("座位号"), exam.seatNo()),
        row(QStringLiteral("考试场次"), exam.examSession()), row(QStringLiteral("校区"), exam.campus()),
        row(QStringLiteral("任课教师"), exam.teacher()), row(QStringLiteral("课程编号"), exam.courseCode())};
    QVariantMap detail {{QStringLiteral("title"), exam.courseName()}, {QStringLiteral("hasValue"), true}};
    if (occurrence.hasTime()) {
        rows.append(row(QStringLiteral("原始时间"), exam.examTime()));
        detail.insert(QStringLiteral("value"), whenText(*occurrence.start(), *occurrence.end()));
        detail.insert(QStringLiteral("label"), QString());
    } else {
        detail.insert(QStringLiteral("value"), exam.examTime().isEmpty() ? QStringLiteral("时间未公布") : exam.examTime());
        detail.insert(QStringLiteral("label"), QStringLiteral("考试时间"));
    }
    detail.insert(QStringLiteral("rows"), rows);
    return detail;
}

// Groups first, sorts next and builds the maps last, because the panel and the rows depend on the
// sorted order.
ExamsView ExamsView::of(const QList<Exam> &exams, async::Instant now)
{
    ExamsView view;
    for (const Exam &exam : exams) {
        ExamOccurrence occurrence = ExamOccurrence::parse(exam);
        // Must be tested first: end() is dereferenced only for an occurrence that has a time. An
        // exam ending exactly at `now` already counts as finished.
        if (!occurrence.hasTime())
            view.undated.append(std::move(occurrence));
        else if (*occurrence.end() > now)
            view.upcoming.append(std::move(occurrence));
        else
            view.finished.append(std::move(occurrence));
    }
    // Stable: exams that start together keep the order they came in.
    std::stable_sort(view.upcoming.begin(), view.upcoming.end(),
        [](const ExamOccurrence &a, const ExamOccurrence &b) { return *a.start() < *b.start(); });
    std::stable_sort(view.finished.begin(), view.finished.end(),
        [](const ExamOccurrence &a, const ExamOccurrence &b) { return *a.start() > *b.start(); });

    if (view.upcoming.isEmpty()) {
        view.next = {{QStringLiteral("has"), false}};
    } else {
        const ExamOccurrence &next = view.upcoming.first();
        // The count includes the panel's own exam: with 3 waiting the pill says 3, while 2 rows
        // follow.
        const qsizetype count = view.upcoming.size();
        view.next = {{QStringLiteral("has"), true},
            {QStringLiteral("pill"),
                count <= 1 ? QStringLiteral("下一场考试") : QStringLiteral("下一场 · 共 %1 场待考").arg(count)},
            {QStringLiteral("countdown"), examCountdown(*next.start(), *next.end(), now)},
            {QStringLiteral("courseName"), next.exam().courseName()},
            {QStringLiteral("when"), whenText(*next.start(), *next.end())},
            {QStringLiteral("place"), next.exam().examPlace()}, {QStringLiteral("seat"), seatText(next.exam())}};
    }
    // Starts at 1 because the first exam is already in the panel.
    for (qsizetype i = 1; i < view.upcoming.size(); ++i)
        view.upcomingRows.append(examRow(view.upcoming[i], now, false));
    for (const ExamOccurrence &occurrence : std::as_const(view.undated))
        view.undatedRows.append(examRow(occurrence, now, false));
    for (const ExamOccurrence &occurrence : std::as_const(view.finished))
        view.finishedRows.append(examRow(occurrence, now, true));
    return view;
}

ExamsPageModel::ExamsPageModel(QObject *parent)
    : CampusPageModel(parent)
{ }

ExamsPageModel::~ExamsPageModel() = default;

ResourceControllerBase &ExamsPageModel::resourceOf(CampusController &campus) const
{
    return campus.exams();
}

Completion ExamsPageModel::loadFrom(CampusController &campus, bool refresh) const
{
    return campus.loadExams(refresh);
}

// Called with each newly handed over controller, since the timer belongs to that controller's
// timers. Without a controller the handle is reset to an empty one.
void ExamsPageModel::adoptCampus(CampusController *campus)
{
    // The repaint counts from the page's creation, not from minute boundaries.
    m_repaint = campus ? campus->timers().repeating(kRepaint, [this] { rebuild(); }) : async::TimerHandle();
}

QString ExamsPageModel::upcomingTrailing() const
{
    // The panel's exam is not counted. The clamp keeps an empty list at 0 instead of -1.
    return sessions(std::max<qsizetype>(0, m_view.upcoming.size() - 1));
}

QString ExamsPageModel::undatedTrailing() const
{
    return sessions(m_view.undated.size());
}

QString ExamsPageModel::finishedTrailing() const
{
    return sessions(m_view.finished.size());
}

void ExamsPageModel::rebuild()
{
    // The controllers arrive one at a time and each arrival triggers a rebuild, so the first one
    // ends here.
    if (!campus() || !auth())
        return;
    ++m_builds;
    const ResourceState<QList<Exam>> &state = m_memo.read([this] { return campus()->exams().state(); }, signedIn());
    const async::Instant now = campus()->clock().now();
    // Both texts are cleared up front, since each is set on one path only and would otherwise
    // outlast the failure it described.
    m_failureMessage.clear();
    m_staleText.clear();
    if (!state.data) {
        m_view = ExamsView();
        m_noExams = false;
        // A failure is shown only once loading has stopped, so a retry without data returns the
        // page to the loading face.
        if (state.failure && state.phase != ResourcePhase::loading) {
            m_shown = Shown::Failure;
            m_failureMessage = state.failure->message();
        } else {
            m_shown = Shown::Loading;
        }
        emit changed();
        return;
    }
    m_shown = Shown::Exams;
    m_view = ExamsView::of(*state.data, now);
    m_noExams = state.data->isEmpty();
    // A failed refresh with data at hand keeps the list on screen and only adds the age of the
    // data and a hint.
    if (state.failure)
        m_staleText = format::updatedText(state.updatedAt, now) + QStringLiteral(" · 刷新失败，下拉重试");
    emit changed();
}

void ExamsPageModel::toggleFinished()
{
    // Only the flag changes, so the signal is enough and the view need not be built again.
    m_expanded = !m_expanded;
    emit changed();
}

QVariantMap ExamsPageModel::detail(const QString &section, int index) const
{
    const QList<ExamOccurrence> *list = nullptr;
    if (section == QLatin1String("upcoming")) {
        ++index; // the rows follow the next exam
        list = &m_view.upcoming;
    } else if (section == QLatin1String("undated")) {
        list = &m_view.undated;
    } else if (section == QLatin1String("finished")) {
        list = &m_view.finished;
    }
    // An unknown section leaves the pointer null. The upper bound matters because a rebuild may
    // have shortened the list since QML took the index.
    if (!list || index < 0 || index >= list->size())
        return {};
    return examDetail((*list)[index]);
}

} // namespace qihe::campus
