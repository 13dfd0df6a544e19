/*
 * Assembles the bootstrap record by handing each part of the data object to the reader of its own
 * type. The update decision is the exception: it arrives already read and is only moved in. A bad
 * announcement is dropped on its own, so it costs neither its neighbours nor the rest of the
 * record.
 */
#include "features/ops/domain/ops_bootstrap.h"

#include "features/ops/domain/json_rules.h"

namespace qihe::ops {

OpsBootstrap::OpsBootstrap(Fields fields)
    : m_fields(std::move(fields))
{ }

OpsBootstrap OpsBootstrap::fromJson(const Json &data, UpdateDecision update)
{
    // The record readers find no members in a value that is not an object, which is how they read
    // an empty one.
    Fields f;
    f.maintenance = MaintenanceState::fromJson(rules::member(data, "maintenance"));
    f.update = std::move(update);
    f.announcements = parseAnnouncements(rules::member(data, "announcements"));
    const Json &features = rules::member(data, "features");
    if (features.is_object()) {
        for (const auto &item : features.items())
            f.features.insert(fromUtf8(item.key()), FeatureToggle::fromJson(item.value()));
    }
    f.config = OpsConfig::fromJson(rules::member(data, "config"));
    return OpsBootstrap(std::move(f));
}

QList<AppAnnouncement> OpsBootstrap::parseAnnouncements(const Json &value)
{
    QList<AppAnnouncement> announcements;
    if (!value.is_array())
        return announcements;
    for (const Json &element : value) {
        if (!element.is_object() || !rules::optionalString(rules::member(element, "id")))
            continue;
        // A revision of 0, -1, 2.0 or "2" skips the element. Elements sharing an id are not merged
        // here.
        const auto revision = rules::integer(rules::member(element, "revision"));
        if (!revision || *revision <= 0)
            continue;
        announcements.append(AppAnnouncement::fromJson(element));
    }
    return announcements;
}

FeatureToggle OpsBootstrap::feature(QStringView key) const
{
    // QMap::value() returns a default-constructed toggle for an unknown key and does not insert
    // it.
    return m_fields.features.value(key.toString());
}

} // namespace qihe::ops
