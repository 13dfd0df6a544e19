/*
 * Builds a room from its JSON object, reading the members one after another so that the first bad
 * one decides the failure.
 */
#include "features/campus/domain/dorm_room.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

DormRoom::DormRoom(QString query, QString buildingName, QString roomName)
    : m_query(std::move(query))
    , m_buildingName(std::move(buildingName))
    , m_roomName(std::move(roomName))
{ }

DormRoom DormRoom::fromJson(const Json &object)
{
    QString query = textValue(member(object, "query"));
    QString buildingName = textValue(member(object, "buildingName"));
    // The result is dropped on purpose: the call stays for its check alone.
    textValue(member(object, "levelName"));
    QString roomName = textValue(member(object, "roomName"));
    return DormRoom(std::move(query), std::move(buildingName), std::move(roomName));
}

} // namespace qihe::campus
