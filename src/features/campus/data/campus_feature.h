#pragma once

#include <QLatin1String>
#include <QString>

#include <array>

namespace qihe::campus {

/// The twelve campus operations of the backend, in this order.
enum class CampusFeature {
    profile,
    schedule,
    grades,
    exams,
    balance,
    transactions,
    campusCode,
    cardConfig,
    cardOrder,
    electricity,
    electricityConfig,
    electricityPay,
};

inline constexpr std::array kCampusFeatures {CampusFeature::profile, CampusFeature::schedule,
    CampusFeature::grades, CampusFeature::exams, CampusFeature::balance, CampusFeature::transactions,
    CampusFeature::campusCode, CampusFeature::cardConfig, CampusFeature::cardOrder,
    CampusFeature::electricity, CampusFeature::electricityConfig, CampusFeature::electricityPay};

/// The operation key used everywhere on the campus side ("newcard.balance"): failures name it
/// and the cache keys start with it.
QString keyOf(CampusFeature feature);

/// The key of the training records: a cached record like the others, though no backend operation
/// delivers it, so only a cache entry the store already holds can fill it.
inline constexpr char16_t kTrainingKey[] = u"jw.training";

/// The backend path, below "/api/v2/" ("campus-card/balance").
QString pathOf(CampusFeature feature);

/// True for the two top-ups: such a request is never sent twice, and a doubtful answer leaves
/// the outcome open.
bool movesMoney(CampusFeature feature);

/// The value's bare name ("campusCode").
QLatin1String nameOf(CampusFeature feature);

/// The text form: "CampusFeature." followed by the value's name.
QString textOf(CampusFeature feature);

} // namespace qihe::campus
