#pragma once

#include "core/text/json.h"

namespace qihe::campus {

/// The school's utility account of a room. Replies carry it, nothing in the app uses it, so the
/// value keeps no field; reading it still checks its members.
class UtilityAccount
{
public:
    /// Checks "utilityAccount", "utilityUsername", "utilityStatusName" and "accStatusName" (texts),
    /// in that order. Throws invalidResponseFailure() on a breach.
    static UtilityAccount fromJson(const Json &object);

    friend bool operator==(const UtilityAccount &, const UtilityAccount &) = default;
};

} // namespace qihe::campus
