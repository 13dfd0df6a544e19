/*
 * Builds an electricity reading by handing each nested object to its own type's reader.
 */
#include "features/campus/domain/electricity_account.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

ElectricityAccount::ElectricityAccount(DormRoom room, Quantity remainingElectricity)
    : m_room(std::move(room))
    , m_remainingElectricity(std::move(remainingElectricity))
{ }

ElectricityAccount ElectricityAccount::fromJson(const Json &object)
{
    // Separate statements fix the order of the checks; as constructor arguments the two reads
    // could run in either order.
    DormRoom room = DormRoom::fromJson(objectValue(member(object, "room")));
    Quantity remaining = Quantity::fromJson(objectValue(member(object, "remainingElectricity")));
    return ElectricityAccount(std::move(room), std::move(remaining));
}

} // namespace qihe::campus
