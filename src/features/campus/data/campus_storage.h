#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace qihe::campus {

/// The key-value storage under the campus store.
class CampusStorage
{
public:
    virtual ~CampusStorage() = default;

    /// The item's text, or none when there is no such item. Throws on a storage failure.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;

    /// Stores `value` under `key`, or deletes the item when `value` is none. Throws on a storage
    /// failure.
    virtual QCoro::Task<> write(QString key, std::optional<QString> value) = 0;
};

} // namespace qihe::campus
