#pragma once

#include "core/async/clock.h"
#include "features/campus/data/campus_local_data.h"
#include "features/campus/data/campus_storage.h"

#include <memory>

namespace qihe::campus {

/// At most this many replies are cached per account; the oldest goes first.
inline constexpr int kCampusCacheMaxEntries = 32;
/// The cache of one account, as JSON text, is at most this many UTF-16 units long.
inline constexpr qsizetype kCampusCacheMaxChars = 2'000'000;

/// The secure-store item of `kind` ("cache", or "pref." and a preference name) for an account
/// scope: "qihe.campus.v1." + kind + "." + the URL-safe Base64 (with padding) of the scope's UTF-8.
QString campusItemName(const QString &kind, const QString &scope);

/// The campus data of every account on this device, in the secure store. Each account's cache
/// is one item holding one JSON object, entries oldest first, each {"at": ISO-8601 UTC, "data":
/// reply}; it is read once per run and then kept in memory, so reads never wait for writes. All
/// writes (caches and preferences, every account) run one at a time on one chain; a failed write
/// never stops the ones after it. Nothing is deleted at sign-out: an account finds its data again
/// at its next sign-in on the same backend.
class CampusStore final : public CampusLocalData
{
public:
    explicit CampusStore(
        std::shared_ptr<CampusStorage> storage, const async::Clock &clock = async::systemClock());
    ~CampusStore() override;
    CampusStore(const CampusStore &) = delete;
    CampusStore &operator=(const CampusStore &) = delete;

    QCoro::Task<std::optional<CachedData<Json>>> read(
        QString scope, QString key, std::chrono::seconds maxAge) override;
    QCoro::Task<> put(QString scope, QString key, Json data) override;
    QCoro::Task<std::optional<QString>> preference(QString scope, QString name) override;
    QCoro::Task<> setPreference(QString scope, QString name, std::optional<QString> value) override;

    struct State; // shared with the calls under way

private:
    std::shared_ptr<State> m_state;
};

} // namespace qihe::campus
