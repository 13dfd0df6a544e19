#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// One planned class reminder, for one pair of sections: shown 15 minutes before the start and
/// taken away 1 minute after it by the host app. An immutable value.
class CourseReminder
{
public:
    /// `id` is built from the term and the other fields.
    CourseReminder(const QString &term, QString title, QString location, QString teacher, async::Instant startsAt,
        async::Instant endsAt);

    /// The compact JSON text of [term, startsAt ms, endsAt ms, title, location, teacher]: the
    /// reminder's identity for the host.
    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QString &location() const { return m_location; }
    const QString &teacher() const { return m_teacher; }
    async::Instant startsAt() const { return m_startsAt; }
    async::Instant endsAt() const { return m_endsAt; }
    async::Instant showAt() const;
    async::Instant dismissAt() const;

    /// The reminder map: "id", "title", "location", "teacher", "showAt", "startsAt", "endsAt",
    /// "dismissAt" (instants as whole milliseconds).
    Json toJson() const;

    friend bool operator==(const CourseReminder &, const CourseReminder &) = default;

private:
    QString m_id;
    QString m_title;
    QString m_location;
    QString m_teacher;
    async::Instant m_startsAt;
    async::Instant m_endsAt;
};

} // namespace qihe::campus
