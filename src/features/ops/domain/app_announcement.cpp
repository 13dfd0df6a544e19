/*
 * Builds an announcement from a JSON object, one member at a time through the shared rules, and
 * derives its mark key and its active period. A bad revision throws before any announcement
 * exists, so a caller gets a complete value or none.
 */
#include "features/ops/domain/app_announcement.h"

#include "features/ops/domain/format_error.h"
#include "features/ops/domain/json_rules.h"

#include <limits>

namespace qihe::ops {

AppAnnouncement::AppAnnouncement(Fields fields)
    : m_fields(std::move(fields))
{ }

AppAnnouncement AppAnnouncement::fromJson(const Json &object)
{
    Fields f;
    f.id = rules::plainText(rules::member(object, "id"));
    f.title = rules::plainText(rules::member(object, "title"));
    f.summary = rules::plainText(rules::member(object, "summary"));
    f.body = rules::plainText(rules::member(object, "body"));
    // A default revision would let different revisions of one announcement share a revisionKey(),
    // and so share their read and dismissed marks.
    const auto revision = rules::integer(rules::member(object, "revision"));
    if (!revision || *revision <= 0)
        throw FormatError(kInvalidRevisionMessage);
    f.revision = *revision;
    // The upper limit keeps the narrowing to int from changing the number: 3000000000 becomes
    // 2147483647.
    f.confirmDelaySeconds = int(rules::clampedInteger(
        rules::member(object, "confirmDelaySeconds"), 0, 0, std::numeric_limits<int>::max()));
    f.severity = rules::severity(rules::member(object, "severity"));
    f.placements = rules::textSet(rules::member(object, "placements"));
    f.dismissible = rules::trueOnly(rules::member(object, "dismissible"));
    f.pinned = rules::trueOnly(rules::member(object, "pinned"));
    f.requireConfirm = rules::trueOnly(rules::member(object, "requireConfirm"));
    const Json &actionType = rules::member(object, "actionType");
    f.actionType = actionType.is_string() ? announcementActionTypeOf(rules::plainText(actionType))
                                          : AnnouncementActionType::none;
    f.actionLabel = rules::optionalString(rules::member(object, "actionLabel"));
    f.actionValue = rules::optionalString(rules::member(object, "actionValue"));
    f.startsAt = rules::date(rules::member(object, "startsAt"));
    f.endsAt = rules::date(rules::member(object, "endsAt"));
    f.publishedAt = rules::date(rules::member(object, "publishedAt"));
    return AppAnnouncement(std::move(f));
}

QString AppAnnouncement::revisionKey() const
{
    // The revision adds no colon of its own, so the last colon always separates the parts, even
    // for an id such as "a:1", which gives "a:1:2" at revision 2.
    return m_fields.id + QLatin1Char(':') + QString::number(m_fields.revision);
}

bool AppAnnouncement::isActiveAt(async::Instant now) const
{
    // The end is exclusive: with start 10 and end 20 it is active at 10 and 19 but not at 20, so a
    // successor starting at 20 does not overlap it.
    return (!m_fields.startsAt || *m_fields.startsAt <= now) && (!m_fields.endsAt || *m_fields.endsAt > now);
}

} // namespace qihe::ops
