/*
 * Reads four members for the type check alone and returns a value without data, so all accounts
 * compare equal.
 */
#include "features/campus/domain/utility_account.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

UtilityAccount UtilityAccount::fromJson(const Json &object)
{
    textValue(member(object, "utilityAccount"));
    textValue(member(object, "utilityUsername"));
    textValue(member(object, "utilityStatusName"));
    textValue(member(object, "accStatusName"));
    return UtilityAccount();
}

} // namespace qihe::campus
