#pragma once

#include "core/text/json.h"
#include "features/campus/domain/dorm_room.h"
#include "features/campus/domain/quantity.h"

namespace qihe::campus {

/// The dormitory's electricity reading.
class ElectricityAccount
{
public:
    ElectricityAccount(DormRoom room, Quantity remainingElectricity);

    /// Reads "room" (object: DormRoom) and "remainingElectricity" (object: Quantity), in that
    /// order. Throws invalidResponseFailure() on a breach.
    static ElectricityAccount fromJson(const Json &object);

    const DormRoom &room() const { return m_room; }
    const Quantity &remainingElectricity() const { return m_remainingElectricity; }

    friend bool operator==(const ElectricityAccount &, const ElectricityAccount &) = default;

private:
    DormRoom m_room;
    Quantity m_remainingElectricity;
};

} // namespace qihe::campus
