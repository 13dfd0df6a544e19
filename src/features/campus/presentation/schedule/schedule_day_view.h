#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/course_occurrence.h"
#include "features/campus/domain/schedule_course.h"
#include "features/campus/presentation/schedule/term_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace qihe::campus {

/// How a class row of the day list is drawn.
enum class ClassState { normal, current, past };

/// One row of the day list: a planned class with its times, a class whose time cannot be
/// placed ("待定"), or, without a calendar, a course of that weekday.
struct ClassRow
{
    ScheduleCourse course;
    std::optional<CourseOccurrence> occurrence;
    /// "08:00", "待定", or empty (no time column).
    QString startText;
    QString endText;
    ClassState state = ClassState::normal;
    bool unresolved = false;
    /// Room, sections, the weeks when the row has no date, and the teacher, joined by " · ".
    QString meta;
};

/// The day list of one day of a week: its title, the banner of a day off or a day swap, the
/// notice that stands in for an empty list, and the rows.
struct ScheduleDayView
{
    /// "9月3日 周二 · 今天", or the weekday name without a calendar.
    QString title;
    /// "3 节"; empty without rows.
    QString trailing;
    QString banner;
    /// "尚未开课", "今日停课" or "这天没有课"; empty when the rows are shown.
    QString notice;
    QList<ClassRow> rows;

    /// The list of `day` in `week` of `model`. Rows are past or current only on today's page,
    /// judged at the model's now.
    static ScheduleDayView of(const TermModel &model, int week, int day);
};

/// The share of a class that has passed at `now`, counted in whole seconds, within 0..1 (1 for a
/// class whose end is not after its start). The course card and the day list both show it.
double classProgress(async::Instant start, async::Instant end, async::Instant now);
double classProgress(const CourseOccurrence &occurrence, async::Instant now);

/// "本节课已进行 N%", N rounded half away from zero.
QString classProgressLabel(double fraction);

} // namespace qihe::campus
