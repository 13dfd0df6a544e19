#pragma once

#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// A dormitory room as the school names it.
class DormRoom
{
public:
    DormRoom(QString query, QString buildingName, QString roomName);

    /// Reads "query", "buildingName", "levelName" (checked only) and "roomName", all texts, in
    /// that order. Throws invalidResponseFailure() on a breach.
    static DormRoom fromJson(const Json &object);

    /// The school's key of the room.
    const QString &query() const { return m_query; }
    const QString &buildingName() const { return m_buildingName; }
    const QString &roomName() const { return m_roomName; }

    friend bool operator==(const DormRoom &, const DormRoom &) = default;

private:
    QString m_query;
    QString m_buildingName;
    QString m_roomName;
};

} // namespace qihe::campus
