/*
 * Builds one reminder as a value whose id is derived from its content, and turns it into JSON. The
 * constructor computes the id once. The times to show and dismiss are not stored: they are worked
 * out from the start on each call, so they cannot drift from it.
 */
#include "features/campus/domain/course_reminder.h"

#include "features/campus/domain/widget_snapshot.h"

namespace qihe::campus {

namespace {

using namespace std::chrono_literals;

// Reminders appear this long before the class starts and go away this long after.
constexpr std::chrono::microseconds kShowBefore = 15min;
constexpr std::chrono::microseconds kDismissAfter = 1min;

QString idOf(const QString &term, const QString &title, const QString &location, const QString &teacher,
    async::Instant startsAt, async::Instant endsAt)
{
    // Times enter the key as whole milliseconds, so starts that differ by less may share an id. As
    // the key is a JSON array, quoting keeps neighbouring texts apart.
    const Json key = Json::array({toUtf8(term), epochMilliseconds(startsAt), epochMilliseconds(endsAt),
        toUtf8(title), toUtf8(location), toUtf8(teacher)});
    return fromUtf8(compactJson(key));
}

} // namespace

// The id is declared first and so initialised first, while the texts are still intact; the moves
// follow it.
CourseReminder::CourseReminder(const QString &term, QString title, QString location, QString teacher,
    async::Instant startsAt, async::Instant endsAt)
    : m_id(idOf(term, title, location, teacher, startsAt, endsAt))
    , m_title(std::move(title))
    , m_location(std::move(location))
    , m_teacher(std::move(teacher))
    , m_startsAt(startsAt)
    , m_endsAt(endsAt)
{ }

async::Instant CourseReminder::showAt() const
{
    return m_startsAt - kShowBefore;
}

async::Instant CourseReminder::dismissAt() const
{
    return m_startsAt + kDismissAfter;
}

Json CourseReminder::toJson() const
{
    Json json = Json::object();
    json["id"] = toUtf8(m_id);
    json["title"] = toUtf8(m_title);
    json["location"] = toUtf8(m_location);
    json["teacher"] = toUtf8(m_teacher);
    // A class starting at 08:00 gives a showAt of 07:45 and a dismissAt of 08:01.
    json["showAt"] = epochMilliseconds(showAt());
    json["startsAt"] = epochMilliseconds(m_startsAt);
    json["endsAt"] = epochMilliseconds(m_endsAt);
    json["dismissAt"] = epochMilliseconds(dismissAt());
    return json;
}

} // namespace qihe::campus
