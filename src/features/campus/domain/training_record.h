#pragma once

#include "core/text/json.h"

namespace qihe::campus {

/// One training or graduation record. Only cached copies carry them; the app keeps nothing of a
/// record and only checks its shape, so a malformed cache entry is refused like a reply.
class TrainingRecord
{
public:
    /// Checks "graduationYear", "graduationType", "graduationConclusion", "graduationTime" and
    /// "certificateNo" as texts. Throws invalidResponseFailure() on the first breach.
    static TrainingRecord fromJson(const Json &object);

    friend bool operator==(const TrainingRecord &, const TrainingRecord &) = default;
};

} // namespace qihe::campus
