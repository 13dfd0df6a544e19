#pragma once

#include "core/text/json.h"

#include <QString>

#include <memory>
#include <optional>
#include <set>

namespace qihe::campus {

/// One weekly class of the term timetable, with the school's texts as they come: the planner
/// turns `day`, `weeks` and `sections` into dated occurrences. An immutable value.
class ScheduleCourse
{
public:
    ScheduleCourse(
        QString day, QString title, QString teacher, QString weeks, QString sections, QString location);

    /// Reads one element of "courses": "day", "title" (required), "teacher", "weeks", "sections",
    /// "location", then "slot", "originalSections" and "sectionSource" (checked, not kept).
    /// Throws invalidResponseFailure() on the first breach.
    static ScheduleCourse fromJson(const Json &object);

    /// The weekday as the school writes it ("星期三", "周三", "3").
    const QString &day() const { return m_day; }
    /// The course name, never blank.
    const QString &title() const { return m_title; }
    const QString &teacher() const { return m_teacher; }
    /// The teaching weeks as the school writes them ("1-16周", "1-8双,9-12").
    const QString &weeks() const { return m_weeks; }
    /// The class periods as the school writes them ("1-2节", "1-3-5").
    const QString &sections() const { return m_sections; }
    /// The room.
    const QString &location() const { return m_location; }

    // The school's texts read once, when the course is made: the planner asks for them on every
    // day of the term. None where a text cannot be read.
    const std::optional<int> &weekday() const { return m_parsed->weekday; }
    const std::optional<std::set<int>> &weekNumbers() const { return m_parsed->weeks; }
    const std::optional<std::set<int>> &sectionNumbers() const { return m_parsed->sections; }

    /// Equal when the school's texts are equal (the parsed forms follow from them).
    friend bool operator==(const ScheduleCourse &a, const ScheduleCourse &b)
    {
        return a.m_day == b.m_day && a.m_title == b.m_title && a.m_teacher == b.m_teacher
            && a.m_weeks == b.m_weeks && a.m_sections == b.m_sections && a.m_location == b.m_location;
    }

private:
    struct Parsed
    {
        std::optional<int> weekday;
        std::optional<std::set<int>> weeks;
        std::optional<std::set<int>> sections;
    };

    QString m_day;
    QString m_title;
    QString m_teacher;
    QString m_weeks;
    QString m_sections;
    QString m_location;
    std::shared_ptr<const Parsed> m_parsed;
};

} // namespace qihe::campus
