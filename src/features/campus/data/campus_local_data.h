#pragma once

#include "core/text/json.h"
#include "features/campus/data/cached_data.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace qihe::campus {

/// The campus side's data on the device, per account scope (the backend's base address, "|"
/// and the user name): a cache of raw replies and a few named preferences.
class CampusLocalData
{
public:
    virtual ~CampusLocalData() = default;

    /// The reply cached under `key`, when it was saved at most `maxAge` ago (and not in the
    /// future). Never throws: a missing, stale or unreadable entry is none.
    virtual QCoro::Task<std::optional<CachedData<Json>>> read(
        QString scope, QString key, std::chrono::seconds maxAge)
        = 0;

    /// Caches the reply object `data` under `key` as the newest entry. Throws when the store
    /// cannot be written (the entry still counts for this run).
    virtual QCoro::Task<> put(QString scope, QString key, Json data) = 0;

    /// The preference `name`, or none. Sees every preference write asked for before it. Throws
    /// when the store cannot be read.
    virtual QCoro::Task<std::optional<QString>> preference(QString scope, QString name) = 0;

    /// Stores the preference, or deletes it when `value` is none. Throws when the store fails.
    virtual QCoro::Task<> setPreference(QString scope, QString name, std::optional<QString> value) = 0;
};

} // namespace qihe::campus
