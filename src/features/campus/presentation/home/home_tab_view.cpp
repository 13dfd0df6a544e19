/*
 * Turns one home snapshot, plus the resource states behind the quick entries, into plain view
 * values for the home tab. resolveCard picks a single card from today's plan and falls back to the
 * state of the schedule resource when there is no plan; the timeline and tile functions derive
 * their rows and figures in the same way. The view structs then flatten themselves with toMap,
 * where enum values become strings through arrays indexed by the enum's order. The current instant
 * comes in as an argument instead of being read from the clock, so card and timeline can agree on
 * one moment.
 */
#include "home_tab_view.h"

#include "core/text/white_space.h"
#include "countdown_text/countdown_text.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/presentation/parts/campus_format.h"
#include "features/ops/domain/feature_keys.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace qihe::campus::home {

using namespace std::chrono;

namespace {

// A reading below this is shown as low.
constexpr double kLowElectricity = 10;

// Written in UTC so that the text, and the card key built from it, does not shift with the
// device's time zone. Anything finer than a millisecond is cut off: 90,500 ms after the epoch
// gives 1970-01-01T00:01:30.500Z.
QString instantText(async::Instant t)
{
    return QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(t.time_since_epoch()).count(), Qt::UTC)
        .toString(Qt::ISODateWithMs);
}

// Two classes can start at the same instant: the course is part of what tells them apart.
QString occurrenceKey(const QString &prefix, const CourseOccurrence &occurrence)
{
    const ScheduleCourse &course = occurrence.course();
    // The prefix separates the same class as "next" and as "in progress", so the key changes when
    // the class begins. Room, sections and teacher are part of it too: a moved class counts as new
    // content.
    return prefix + instantText(occurrence.start()) + u'|' + instantText(occurrence.end()) + u'|' + course.title()
        + u'|' + course.sections() + u'|' + course.location() + u'|' + course.teacher();
}

QVariantMap meta(const QString &icon, const QString &text)
{
    return {{QStringLiteral("icon"), icon}, {QStringLiteral("text"), text}};
}

// Shared by the class in progress and the next one; the caller decides the key and the headline,
// and this fills in what both have in common. Progress and note stay unset here.
CourseCardView courseView(QString key, countdown::Headline headline, const CourseOccurrence &occurrence)
{
    CourseCardView view;
    view.key = std::move(key);
    view.kind = CourseCardView::Kind::course;
    view.label = std::move(headline.label);
    view.trailing = std::move(headline.trailing);
    const ScheduleCourse &course = occurrence.course();
    view.title = course.title();
    // The metas are shown in the order they are appended. The time is always there, while the
    // others are skipped when empty so that no icon stands without a text.
    view.metas.append(meta(QStringLiteral("schedule"),
        format::clockOf(occurrence.start()) + u'–' + format::clockOf(occurrence.end())));
    if (!course.location().isEmpty())
        view.metas.append(meta(QStringLiteral("place"), course.location()));
    const QString sections = format::sectionsText(course.sections());
    if (!sections.isEmpty())
        view.metas.append(meta(QStringLiteral("agenda"), sections));
    if (!course.teacher().isEmpty())
        view.metas.append(meta(QStringLiteral("person"), course.teacher()));
    return view;
}

// The key is built from the class alone and not from `now`, so a ticking countdown changes the
// headline and the progress but keeps the key. This is the one place that sets the progress, hence
// a card for the next class has none.
CourseCardView inClassView(const CourseOccurrence &current, async::Instant now)
{
    CourseCardView view = courseView(
        occurrenceKey(QStringLiteral("class:"), current), countdown::inClassHeadline(current.end(), now), current);
    view.progress = classProgress(current.start(), current.end(), now);
    return view;
}

// The button's label follows from the action, so callers cannot pair them wrongly; with
// Action::none the label stays empty.
CourseCardView messageView(QString key, QString icon, QString title, QString message,
    CourseCardView::Action action = CourseCardView::Action::none)
{
    CourseCardView view;
    view.key = std::move(key);
    view.kind = CourseCardView::Kind::message;
    view.icon = std::move(icon);
    view.title = std::move(title);
    view.message = std::move(message);
    view.action = action;
    if (action == CourseCardView::Action::retry)
        view.actionLabel = QStringLiteral("重试");
    else if (action == CourseCardView::Action::timetable)
        view.actionLabel = QStringLiteral("查看课表");
    return view;
}

// Without a failure a resource counts as waiting even if no load has started, and a retry after a
// failure counts again while it is loading. Just a failure at rest gives false. Callers ask this
// after finding no data, so it never hides a value already received.
bool waiting(ResourcePhase phase, bool failed)
{
    return !failed || phase == ResourcePhase::loading;
}

EntryValue caption(QString text)
{
    EntryValue value;
    value.kind = EntryValue::Kind::caption;
    value.text = std::move(text);
    return value;
}

QString numberText(qsizetype n)
{
    return QString::number(n);
}

} // namespace

QString salutation(const QString &name)
{
    const QString trimmedName = text::trimmed(name);
    if (trimmedName.isEmpty())
        return QString();
    // Cutting by QChar could split a surrogate pair or separate a letter from its combining marks.
    // A first character outside the basic plane takes two QChars, so the boundary is 2 and both
    // are kept.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmedName);
    // toNextBoundary returns -1 when it finds no boundary; the whole trimmed name is used then.
    const qsizetype end = graphemes.toNextBoundary();
    return trimmedName.left(end > 0 ? end : trimmedName.size()) + QStringLiteral("同学");
}

// Works from the least known to the most: no plan yet, then a plan whose status explains why there
// is no class to show, then the current or next class. What leaves the switch without returning
// ends in the closing message.
CourseCardView resolveCard(const HomeSnapshot &snapshot)
{
    const async::Instant now = snapshot.now;
    if (!snapshot.today) {
        const ResourceState<Schedule> &schedule = snapshot.schedule;
        // An error is shown only once the load has come to rest; during a retry the card goes back
        // to loading although the old failure is still held. The fixed key keeps repeated loading
        // states from cross-fading.
        if (!schedule.failure || schedule.phase == ResourcePhase::loading) {
            CourseCardView loading;
            loading.key = QStringLiteral("loading");
            return loading;
        }
        return messageView(QStringLiteral("error"), QStringLiteral("cloudOff"), QStringLiteral("课表加载失败"),
            schedule.failure->message(), CourseCardView::Action::retry);
    }
    const DaySchedule &day = *snapshot.today;
    // The plan can exist while the schedule resource holds no data, so the count falls back to 0
    // and the message below takes its wording for a term without courses.
    const qsizetype termCourses = snapshot.schedule.data ? snapshot.schedule.data->courses().size() : 0;
    const qsizetype placed = day.courses().size();
    const qsizetype unplaced = day.unresolved().size();
    switch (day.status()) {
    case DayScheduleStatus::needsCalendar:
        return messageView(QStringLiteral("needsCalendar"), QStringLiteral("eventNote"),
            QStringLiteral("暂未配置校历"),
            termCourses > 0 ? QStringLiteral("已同步本学期 %1 门课程。校历确认后，这里会显示下一节课与倒计时。")
                                  .arg(termCourses)
                            : QStringLiteral("课表已同步，本学期暂无课程。"),
            CourseCardView::Action::timetable);
    case DayScheduleStatus::outsideTerm:
        return messageView(QStringLiteral("outsideTerm"), QStringLiteral("beach"), QStringLiteral("当前不在教学周"),
            QStringLiteral("假期中或学期尚未开始，课表仍可在课表页查看。"), CourseCardView::Action::timetable);
    case DayScheduleStatus::noClasses:
        return messageView(QStringLiteral("noClasses"), QStringLiteral("sunny"), QStringLiteral("今天没有课"),
            QStringLiteral("第 %1 周 · 今日没有课程安排").arg(day.week().value_or(0)));
    // Some courses of the day have no known time. A class in progress still wins the card, and the
    // unplaced ones shrink to a note under it; otherwise the message gives both counts, so 3
    // placed and 1 unplaced reads "今日已识别 3 节，另有 1 门…".
    case DayScheduleStatus::incomplete:
        if (day.current()) {
            CourseCardView view = inClassView(*day.current(), now);
            view.note = QStringLiteral("另有 %1 门课程时间无法确定").arg(unplaced);
            return view;
        }
        return messageView(QStringLiteral("incomplete"), QStringLiteral("help"), QStringLiteral("部分课程时间待确认"),
            QStringLiteral("今日已识别 %1 节，另有 %2 门课程无法确定时间，请以教务系统为准。")
                .arg(placed)
                .arg(unplaced));
    // The status alone is not enough to dereference current(): an empty optional leaves the switch
    // for the closing message instead.
    case DayScheduleStatus::inClass:
        if (day.current())
            return inClassView(*day.current(), now);
        break;
    case DayScheduleStatus::upcoming:
        // Binding to a const reference also keeps a returned temporary alive for the whole block,
        // so `next` may be used in both calls below.
        if (const std::optional<CourseOccurrence> &next = day.next()) {
            return courseView(occurrenceKey(QStringLiteral("next:"), *next),
                countdown::upcomingHeadline(next->start(), now), *next);
        }
        break;
    case DayScheduleStatus::finished:
        break;
    }
    // Reached by `finished` and by the cases above that found no class to show.
    return messageView(QStringLiteral("finished"), QStringLiteral("night"), QStringLiteral("今天的课已全部结束"),
        QStringLiteral("今日共 %1 节课").arg(placed));
}

QVariantMap CourseCardView::toMap() const
{
    // Both arrays are indexed by the enum's numeric value, so their entries must keep the order of
    // Kind and Action. A new enumerator without an entry here would read past the end.
    static const char *const kinds[] = {"loading", "message", "course"};
    static const char *const actions[] = {"", "retry", "timetable"};
    // These keys are present for each kind of card, with empty strings where a field does not
    // apply, so QML can bind to them without testing. "loadingLabel" and the two progress keys are
    // added below only when they apply.
    QVariantMap map {
        {QStringLiteral("key"), key},
        {QStringLiteral("kind"), QString::fromLatin1(kinds[int(kind)])},
        {QStringLiteral("label"), label},
        {QStringLiteral("trailing"), trailing},
        {QStringLiteral("title"), title},
        {QStringLiteral("metas"), metas},
        {QStringLiteral("note"), note},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("message"), message},
        {QStringLiteral("spoken"), title + u'，' + message},
        {QStringLiteral("actionLabel"), actionLabel},
        {QStringLiteral("action"), QString::fromLatin1(actions[int(action)])},
    };
    if (kind == Kind::loading)
        map.insert(QStringLiteral("loadingLabel"), QStringLiteral("正在加载今日课程"));
    // Tests whether a progress exists, not its value: a class that has just begun, at 0.0, still
    // gets both keys.
    if (progress) {
        map.insert(QStringLiteral("progress"), *progress);
        map.insert(QStringLiteral("progressLabel"), classProgressLabel(*progress));
    }
    return map;
}

bool hasTimeline(const std::optional<DaySchedule> &day)
{
    if (!day)
        return false;
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a status is added. The first group needs at least one placed or unplaced course,
    // as an empty list would leave a bare header.
    switch (day->status()) {
    case DayScheduleStatus::incomplete:
    case DayScheduleStatus::upcoming:
    case DayScheduleStatus::inClass:
    case DayScheduleStatus::finished:
        return !day->courses().isEmpty() || !day->unresolved().isEmpty();
    case DayScheduleStatus::needsCalendar:
    case DayScheduleStatus::outsideTerm:
    case DayScheduleStatus::noClasses:
        break;
    }
    return false;
}

QList<TimelineRow> timelineRows(const DaySchedule &day, async::Instant now)
{
    QList<TimelineRow> rows;
    for (const CourseOccurrence &occurrence : day.courses()) {
        const ScheduleCourse &course = occurrence.course();
        TimelineRow row;
        row.start = format::clockOf(occurrence.start());
        row.end = format::clockOf(occurrence.end());
        row.title = course.title();
        row.meta = format::joinMeta({course.location(), format::sectionsText(course.sections()), course.teacher()});
        // The order of the tests matters: "past" is simply what is neither ongoing nor still
        // ahead. For a class from 08:00 to 08:45, 07:30 gives upcoming, 08:20 current and 08:50
        // past.
        row.state = occurrence.isOngoing(now) ? TimelineRow::State::current
            : now < occurrence.start()        ? TimelineRow::State::upcoming
                                              : TimelineRow::State::past;
        rows.append(row);
    }
    // These courses have no occurrence and so no clock times: `start` carries a placeholder text,
    // `end` stays empty, and the weeks join the meta line to help the reader place the course.
    for (const ScheduleCourse &course : day.unresolved()) {
        TimelineRow row;
        row.start = QStringLiteral("待定");
        row.title = course.title();
        row.meta = format::joinMeta({course.location(), format::sectionsText(course.sections()),
            format::weeksText(course.weeks()), course.teacher()});
        row.state = TimelineRow::State::unknown;
        rows.append(row);
    }
    return rows;
}

QString timelineTrailing(const DaySchedule &day)
{
    // Counts placed classes alone, so the wording tells whether that is the full number: 4 placed
    // and 1 unplaced gives "已识别 4 节", 4 placed and none unplaced "共 4 节".
    const qsizetype placed = day.courses().size();
    return day.unresolved().isEmpty() ? QStringLiteral("共 %1 节").arg(placed)
                                      : QStringLiteral("已识别 %1 节").arg(placed);
}

QVariantMap TimelineRow::toMap() const
{
    // Indexed by the numeric value of State; the order must match the enum.
    static const char *const states[] = {"upcoming", "current", "past", "unknown"};
    return {
        {QStringLiteral("start"), start},
        {QStringLiteral("end"), end},
        {QStringLiteral("title"), title},
        {QStringLiteral("meta"), meta},
        {QStringLiteral("state"), QString::fromLatin1(states[int(state)])},
        {QStringLiteral("tag"),
            state == State::current       ? QStringLiteral("进行中")
                : state == State::unknown ? QStringLiteral("时间待定")
                                          : QString()},
    };
}

// The counts come from the caller and are not checked against the list. Data is tested before the
// failure, so a failed refresh keeps showing the earlier figure. With 2 upcoming and 3 undated
// exams the tile says "2 场待考" and leaves out the undated; with 0 and 3 it says "3 场时间待定".
EntryValue examValue(const ResourceState<QList<Exam>> &exams, qsizetype upcoming, qsizetype undated)
{
    if (!exams.data)
        return waiting(exams.phase, exams.failure.has_value()) ? EntryValue {} : caption(QStringLiteral("暂不可用"));
    if (upcoming > 0) {
        EntryValue value;
        value.kind = EntryValue::Kind::emphasis;
        value.text = numberText(upcoming);
        value.suffix = QStringLiteral(" 场待考");
        return value;
    }
    if (undated < 1)
        return caption(QStringLiteral("暂无安排"));
    return caption(numberText(undated) + QStringLiteral(" 场时间待定"));
}

EntryValue balanceValue(const ResourceState<QList<CardAccount>> &balance)
{
    if (!balance.data)
        return waiting(balance.phase, balance.failure.has_value()) ? EntryValue {}
                                                                   : caption(QStringLiteral("暂不可用"));
    // Must come before first(), which requires a non-empty list.
    if (balance.data->isEmpty())
        return caption(QStringLiteral("无账户信息"));
    const QString &text = balance.data->first().balance();
    EntryValue value;
    value.kind = EntryValue::Kind::number;
    value.prefix = QStringLiteral("¥");
    // The number is parsed from a trimmed copy, while the fallback keeps the text as received.
    // When there is no number, toMap leaves the key out and the fallback is shown.
    value.number = optionalNumber(text::trimmed(text));
    value.fallback = text;
    return value;
}

EntryValue electricityValue(
    const std::optional<QString> &savedRoom, const ResourceState<ElectricityAccount> &electricity)
{
    // Asked first, so without a saved room the tile invites the user to set one, whatever state
    // the reading is in.
    if (!savedRoom) {
        EntryValue value;
        value.kind = EntryValue::Kind::action;
        value.text = QStringLiteral("设置宿舍");
        return value;
    }
    if (!electricity.data)
        return waiting(electricity.phase, electricity.failure.has_value()) ? EntryValue {}
                                                                           : caption(QStringLiteral("查询失败"));
    const Quantity &remaining = electricity.data->remainingElectricity();
    EntryValue value;
    value.kind = EntryValue::Kind::number;
    value.number = remaining.numericValue();
    value.fallback = remaining.value();
    value.suffix = u' ' + remaining.unit();
    // A reading without a numeric value is never low. The limit itself is not low either: 9.99
    // gets the badge, 10 does not.
    value.low = value.number && *value.number < kLowElectricity;
    if (value.low)
        value.badge = QStringLiteral("偏低");
    return value;
}

QString electricitySubtitle(
    const std::optional<QString> &savedRoom, const ResourceState<ElectricityAccount> &electricity)
{
    // The reading's own room goes first, so the line names the room the figure belongs to even
    // when the saved one differs.
    if (electricity.data)
        return electricity.data->room().query();
    return savedRoom.value_or(QString());
}

QVariantMap EntryValue::toMap() const
{
    // Indexed by the numeric value of Kind; the order must match the enum.
    static const char *const kinds[] = {"placeholder", "caption", "number", "emphasis", "action"};
    QVariantMap map {
        {QStringLiteral("kind"), QString::fromLatin1(kinds[int(kind)])},
        {QStringLiteral("text"), text},
        {QStringLiteral("fallback"), fallback},
        {QStringLiteral("prefix"), prefix},
        {QStringLiteral("suffix"), suffix},
        {QStringLiteral("low"), low},
        {QStringLiteral("badge"), badge},
    };
    // Absent, so the count-up shows the text as received instead of a number.
    if (number)
        map.insert(QStringLiteral("number"), *number);
    return map;
}

QColor entryHueColor(EntryHue hue, bool dark)
{
    struct Pair
    {
        QRgb light;
        QRgb dark;
    };
    // One pair per EntryHue, in the enum's order, since the hue is used as the index.
    static constexpr Pair kHues[] = {
        {0x1D6FD8, 0x8AB4FF}, // blue
        {0x5B5BD6, 0xB2B0FF}, // indigo
        {0x0B8586, 0x6FD6D2}, // teal
        {0xB86E00, 0xFFC266}, // amber
    };
    const Pair &pair = kHues[int(hue)];
    // The table holds no alpha byte. fromRgb ignores alpha and yields an opaque colour, whereas
    // fromRgba would make these fully transparent.
    return QColor::fromRgb(dark ? pair.dark : pair.light);
}

namespace {

struct FeaturePage
{
    // The views own no text; what they point to must last for the whole run, as the literals in
    // the table do.
    QStringView feature;
    EntryPage page;
    QStringView title;
};

// The features whose entry opens a page of their own.
constexpr FeaturePage kFeaturePages[] = {
    {ops::kFeatureCampusGrades, EntryPage::grades, u"成绩与绩点"},
    {ops::kFeatureCampusExams, EntryPage::exams, u"考试安排"},
    {ops::kFeatureCampusCard, EntryPage::card, u"校园卡"},
};

// Returns a pointer into the static table, valid for the whole run, or null for a feature without
// a page of its own. Both callers must handle the null.
const FeaturePage *featurePage(QStringView feature)
{
    for (const FeaturePage &page : kFeaturePages) {
        if (page.feature == feature)
            return &page;
    }
    return nullptr;
}

} // namespace

EntryPage entryPageOf(QStringView feature, bool enabled)
{
    // The switch is tested before the table, so even a feature with its own page leads to the
    // notice while it is off.
    if (!enabled)
        return EntryPage::notice;
    const FeaturePage *page = featurePage(feature);
    return page ? page->page : EntryPage::placeholder;
}

QString entryPageKey(EntryPage page)
{
    // Names are spelled out per case, so reordering EntryPage cannot change them. A new page needs
    // its case here as well as its row in kFeaturePages; without the case its key would be
    // "placeholder".
    switch (page) {
    case EntryPage::grades:
        return QStringLiteral("grades");
    case EntryPage::exams:
        return QStringLiteral("exams");
    case EntryPage::card:
        return QStringLiteral("card");
    case EntryPage::notice:
        return QStringLiteral("notice");
    case EntryPage::placeholder:
        break;
    }
    return QStringLiteral("placeholder");
}

// Looks at the table only and not at the switch, so a feature that is turned off keeps its title.
QString pageTitleOf(QStringView feature)
{
    const FeaturePage *page = featurePage(feature);
    return page ? page->title.toString() : QString();
}

} // namespace qihe::campus::home
