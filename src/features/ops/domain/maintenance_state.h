#pragma once

#include "core/text/json.h"

#include <QString>

#include <optional>

namespace qihe::ops {

/// The backend's maintenance lock. A default-constructed value is "no maintenance": not enabled,
/// not bypassed, the notice center allowed, no texts.
class MaintenanceState
{
public:
    struct Fields
    {
        bool enabled = false;
        bool bypassed = false;
        bool allowNoticeCenter = true;
        QString title;
        QString message;
        std::optional<QString> estimatedRecovery;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    MaintenanceState() = default;
    explicit MaintenanceState(Fields fields);

    /// Reads the "maintenance" object: "enabled" and "bypassed" true only for JSON true;
    /// "allowNoticeCenter" false only for JSON false; "title" and "message" texts as sent;
    /// "estimatedRecovery" a non-empty text or none.
    static MaintenanceState fromJson(const Json &object);

    bool enabled() const { return m_fields.enabled; }
    /// The backend lets this device through the maintenance (a tester's device, say).
    bool bypassed() const { return m_fields.bypassed; }
    bool allowNoticeCenter() const { return m_fields.allowNoticeCenter; }
    const QString &title() const { return m_fields.title; }
    const QString &message() const { return m_fields.message; }
    /// Shown as the backend wrote it; never read as a date.
    const std::optional<QString> &estimatedRecovery() const { return m_fields.estimatedRecovery; }

    /// The app is blocked while maintenance is enabled and not bypassed.
    bool blocksApp() const { return m_fields.enabled && !m_fields.bypassed; }

    friend bool operator==(const MaintenanceState &, const MaintenanceState &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::ops
