#pragma once

#include "core/text/json.h"
#include "features/ops/domain/app_announcement.h"
#include "features/ops/domain/feature_toggle.h"
#include "features/ops/domain/maintenance_state.h"
#include "features/ops/domain/ops_config.h"
#include "features/ops/domain/update_decision.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

namespace qihe::ops {

/// What the backend's bootstrap answer says: the maintenance lock, the update decision,
/// announcements, feature switches and the configuration. A default-constructed value is the
/// built-in bootstrap that holds until stored or fetched data arrives: no maintenance, decision
/// none, no announcements, no switches, the configuration of an empty object.
class OpsBootstrap
{
public:
    struct Fields
    {
        MaintenanceState maintenance;
        UpdateDecision update;
        /// In the backend's order.
        QList<AppAnnouncement> announcements;
        QMap<QString, FeatureToggle> features;
        OpsConfig config;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    OpsBootstrap() = default;
    explicit OpsBootstrap(Fields fields);

    /// Reads the bootstrap's data object with the update decision that the caller has already read
    /// and checked. "maintenance" and "config": an object is read as such, anything else as an
    /// empty object. "announcements": parseAnnouncements(). "features": each member of an object
    /// is one switch (a member that is not an object reads as an empty one, that is enabled);
    /// anything else gives no switches. Never throws.
    static OpsBootstrap fromJson(const Json &data, UpdateDecision update);

    /// Reads an announcement list: anything but an array is the empty list. Array members that
    /// are objects with a non-empty text "id" and an integer "revision" above 0 are read in order;
    /// every other member is skipped. Never throws.
    static QList<AppAnnouncement> parseAnnouncements(const Json &value);

    const MaintenanceState &maintenance() const { return m_fields.maintenance; }
    const UpdateDecision &update() const { return m_fields.update; }
    const QList<AppAnnouncement> &announcements() const { return m_fields.announcements; }
    const QMap<QString, FeatureToggle> &features() const { return m_fields.features; }
    const OpsConfig &config() const { return m_fields.config; }

    /// The switch the backend sent for `key`, or an enabled one with no notice when it sent none.
    FeatureToggle feature(QStringView key) const;

    friend bool operator==(const OpsBootstrap &, const OpsBootstrap &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::ops
