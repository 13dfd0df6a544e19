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

    // Copied, never moved from: a copy is one reference to the shared record, and a course that
    // was moved from stays readable.
    ScheduleCourse(const ScheduleCourse &) = default;
    ScheduleCourse &operator=(const ScheduleCourse &) = default;

    /// The weekday as the school writes it ("星期三", "周三", "3").
    const QString &day() const { return m_d->day; }
    /// The course name, never blank.
    const QString &title() const { return m_d->title; }
    const QString &teacher() const { return m_d->teacher; }
    /// The teaching weeks as the school writes them ("1-16周", "1-8双,9-12").
    const QString &weeks() const { return m_d->weeks; }
    /// The class periods as the school writes them ("1-2节", "1-3-5").
    const QString &sections() const { return m_d->sections; }
    /// The room.
    const QString &location() const { return m_d->location; }

    // The school's texts read once, when the course is made: the planner asks for them on every
    // day of the term. None where a text cannot be read.
    const std::optional<int> &weekday() const { return m_d->weekday; }
    const std::optional<std::set<int>> &weekNumbers() const { return m_d->weekNumbers; }
    const std::optional<std::set<int>> &sectionNumbers() const { return m_d->sectionNumbers; }

    /// Equal when the school's texts are equal (the parsed forms follow from them).
    friend bool operator==(const ScheduleCourse &a, const ScheduleCourse &b)
    {
        return a.m_d == b.m_d
            || (a.day() == b.day() && a.title() == b.title() && a.teacher() == b.teacher()
                && a.weeks() == b.weeks() && a.sections() == b.sections() && a.location() == b.location());
    }

private:
    // Shared by every copy: classes, blocks and rows of a timetable copy a course many times.
    struct Data
    {
        QString day;
        QString title;
        QString teacher;
        QString weeks;
        QString sections;
        QString location;
        std::optional<int> weekday;
        std::optional<std::set<int>> weekNumbers;
        std::optional<std::set<int>> sectionNumbers;
    };

    std::shared_ptr<const Data> m_d;
};

} // namespace qihe::campus
