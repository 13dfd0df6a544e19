#pragma once

#include "core/async/clock.h"
#include "features/campus/application/home_controller.h"
#include "features/campus/domain/card_account.h"
#include "features/campus/domain/day_schedule.h"
#include "features/campus/domain/electricity_account.h"
#include "features/campus/presentation/schedule/schedule_day_view.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the home tab shows, worked out from one rendering's input: the greeting's salutation,
// the course card's content and key, today's timeline and the figures of the quick entries.
// Pure functions over values: the tab's model feeds them and hands their results to QML.
namespace qihe::campus::home {

/// "王同学" for " 王小明 ": the first user-perceived character of the trimmed name and "同学";
/// empty for a blank name.
QString salutation(const QString &name);

/// The share of a class that has passed (the day list's measure).
using campus::classProgress;

/// The headline card's content. `key` changes exactly when the card must cross-fade to other
/// content; a countdown moving on keeps it.
struct CourseCardView
{
    enum class Kind { loading, message, course };
    /// What the message's button does.
    enum class Action { none, retry, timetable };

    QString key;
    Kind kind = Kind::loading;

    // A class (in progress or next).
    QString label;
    QString trailing;
    QString title;
    /// {"icon", "text"} pairs: time, place, sections, teacher (the empty ones left out).
    QVariantList metas;
    std::optional<double> progress;
    QString note;

    // A message.
    QString icon;
    QString message;
    QString actionLabel;
    Action action = Action::none;

    /// The view as QML reads it ("kind" is "loading", "message" or "course"; "progress" is
    /// absent without progress, "progressLabel" is its spoken text).
    QVariantMap toMap() const;
};

/// The card for a home snapshot (its schedule state, "now" and today's plan).
CourseCardView resolveCard(const HomeSnapshot &snapshot);

/// Whether the home tab shows today's timeline for the plan.
bool hasTimeline(const std::optional<DaySchedule> &day);

/// One line of today's timeline.
struct TimelineRow
{
    enum class State { upcoming, current, past, unknown };

    QString start;
    QString end;
    QString title;
    /// Place, sections, (weeks for unplaced courses), teacher, joined by " · ".
    QString meta;
    State state = State::upcoming;

    QVariantMap toMap() const;
};

/// The rows of the plan at `now`: the placed classes in order, then the unplaced courses.
QList<TimelineRow> timelineRows(const DaySchedule &day, async::Instant now);

/// The timeline header's trailing text: "共 C 节", or "已识别 C 节" when a course cannot be
/// placed.
QString timelineTrailing(const DaySchedule &day);

/// The figure a quick entry shows under its title.
struct EntryValue
{
    enum class Kind {
        /// Still loading: a pulsing bar.
        placeholder,
        /// A secondary text ("暂不可用", "暂无安排").
        caption,
        /// A counted figure: `number` when the text is a number, else `fallback` as received;
        /// with `prefix`, `suffix` and an optional `badge`.
        number,
        /// A count with a small suffix (" 场待考").
        emphasis,
        /// An invitation in the primary colour ("设置宿舍").
        action,
    };

    Kind kind = Kind::placeholder;
    QString text;
    std::optional<double> number;
    QString fallback;
    QString prefix;
    QString suffix;
    /// Shown in the warning colour with the badge "偏低".
    bool low = false;
    QString badge;

    QVariantMap toMap() const;
};

/// The exams tile: the upcoming count, else the undated count, else "暂无安排".
EntryValue examValue(const ResourceState<QList<Exam>> &exams, qsizetype upcoming, qsizetype undated);
/// The card tile: the first account's balance after "¥".
EntryValue balanceValue(const ResourceState<QList<CardAccount>> &balance);
/// The electricity tile: "设置宿舍" without a saved room, else the reading, low below 10.
EntryValue electricityValue(
    const std::optional<QString> &savedRoom, const ResourceState<ElectricityAccount> &electricity);
/// The electricity tile's second line: the reading's room, else the saved room; may be empty.
QString electricitySubtitle(
    const std::optional<QString> &savedRoom, const ResourceState<ElectricityAccount> &electricity);

/// The hues of the quick entries' icons.
enum class EntryHue { blue, indigo, teal, amber };

/// The opaque colour of `hue` in a light or a dark theme.
QColor entryHueColor(EntryHue hue, bool dark);

/// The page a quick entry grows into.
enum class EntryPage { placeholder, grades, exams, card, notice };

/// The page for the feature switch `feature` as it stands (`enabled`): the switch's notice while
/// it is off, else the feature's own page where one is built, else the placeholder.
EntryPage entryPageOf(QStringView feature, bool enabled);
/// The page's key as QML reads it: "placeholder", "grades", "exams", "card" or "notice".
QString entryPageKey(EntryPage page);
/// The title of the feature's page; empty for a feature without one.
QString pageTitleOf(QStringView feature);

} // namespace qihe::campus::home
