#pragma once

#include "core/async/clock.h"

namespace qihe::campus {

/// A value read back from the campus cache, with the instant at which its reply was saved.
template <typename T> struct CachedData
{
    T value;
    async::Instant savedAt;
};

} // namespace qihe::campus
