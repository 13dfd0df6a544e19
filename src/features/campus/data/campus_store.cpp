/*
 * Keeps the cached replies of each scope as one JSON object, held in memory and written out whole
 * as one storage item, while every preference is an item of its own. The first read or put of a
 * scope loads its item, and later calls share that live object. Puts and preference calls run one
 * after another on a single chain; cache reads go past it and look straight at the live object.
 */
#include "features/campus/data/campus_store.h"

#include "core/async/instant_text.h"
#include "core/async/serial_chain.h"
#include "core/async/shared_operation.h"
#include "core/text/json_fields.h"

#include <QByteArray>

#include <map>
#include <string>
#include <vector>

namespace qihe::campus {

using LiveCache = std::shared_ptr<Json>;

// Shared by the store and each call it starts, so queued work can finish after the store itself is
// gone.
struct CampusStore::State
{
    State(std::shared_ptr<CampusStorage> storage, const async::Clock &clock)
        : storage(std::move(storage))
        , clock(&clock)
    { }

    std::shared_ptr<CampusStorage> storage;
    // Not owned: the clock must outlive the store and its unfinished calls.
    const async::Clock *clock;
    // Each put writes the whole cache text, so overlapping writes could leave an older snapshot in
    // storage; the chain keeps them in order.
    async::SerialChain writes;
    // Loaded once per scope and kept: the live object that put() changes and read() looks into.
    std::map<QString, async::SharedOperation<LiveCache>::Pointer> caches;
};

namespace {

using StoreStatePtr = std::shared_ptr<CampusStore::State>;

// UTF-16 units of a UTF-8 text: one per character, two for those beyond the BMP.
qsizetype utf16Length(const std::string &utf8)
{
    qsizetype units = 0;
    for (const unsigned char byte : utf8) {
        // Continuation bytes (10xxxxxx) add nothing, and a lead byte from 0xF0 up starts a
        // character that needs a surrogate pair: C3 A9 counts 1, F0 9F 98 80 counts 2.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

QCoro::Task<LiveCache> loadCache(StoreStatePtr state, QString scope)
{
    auto cache = std::make_shared<Json>(Json::object());
    try {
        auto read = state->storage->read(campusItemName(QStringLiteral("cache"), scope));
        const std::optional<QString> text = co_await std::move(read);
        // QString::size() counts UTF-16 units, so trim() has to measure in them too; a text over
        // the limit is ignored whole.
        if (text && text->size() <= kCampusCacheMaxChars) {
            std::optional<Json> parsed = parseJsonOrNone(text->toStdString());
            if (parsed && parsed->is_object())
                *cache = std::move(*parsed);
        }
    } catch (...) {
        // An unreadable cache is an empty one; the next put writes a sound item over it.
    }
    co_return cache;
}

QFuture<LiveCache> cacheOf(const StoreStatePtr &state, const QString &scope)
{
    // The map entry is created empty on first use. A finished load stays in it, so a scope whose
    // item could not be read starts empty and is not loaded again.
    auto &loading = state->caches[scope];
    if (!loading)
        loading = async::SharedOperation<LiveCache>::start(loadCache(state, scope));
    return loading->future();
}

// Drops the oldest entries until the cache holds at most 32 and its text fits the limit.
void trim(Json &cache)
{
    std::vector<qsizetype> sizes;
    sizes.reserve(cache.size());
    qsizetype total = 2; // the braces
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        // Quoted key, colon and value: {"a":{"b":1}} gives 3 + 1 + 7 = 11, and 13 with the braces.
        sizes.push_back(utf16Length(compactJson(Json(it.key()))) + 1 + utf16Length(compactJson(it.value())));
        total += sizes.back();
    }
    if (sizes.size() > 1)
        total += qsizetype(sizes.size()) - 1; // the commas
    std::size_t dropped = 0;
    while (sizes.size() - dropped > std::size_t(kCampusCacheMaxEntries) || total > kCampusCacheMaxChars) {
        // Takes one comma along unless this is the last entry. Sizes 10, 20 and 30 total 64 with
        // braces and commas; dropping the first leaves 53. The newest entry is not spared: if it
        // alone exceeds the limit, the cache ends up empty.
        total -= sizes[dropped] + (sizes.size() - dropped > 1 ? 1 : 0);
        ++dropped;
    }
    if (dropped > 0) {
        auto &members = cache.get_ref<Json::object_t &>();
        // Position stands for age here, as the object keeps its members in insertion order.
        members.erase(members.begin(), members.begin() + std::ptrdiff_t(dropped));
    }
}

QCoro::Task<> putEntry(StoreStatePtr state, QString scope, QString key, Json data)
{
    auto loading = cacheOf(state, scope);
    const LiveCache cache = co_await loading;
    const std::string name = key.toStdString();
    // Assigning to an existing key would leave it at its old position, and trim() would drop it
    // too early; erasing first moves it to the end as the newest.
    cache->erase(name);
    Json entry = Json::object();
    entry["at"] = async::isoUtcText(state->clock->now()).toStdString();
    entry["data"] = std::move(data);
    (*cache)[name] = std::move(entry);
    trim(*cache);
    // The live object has already changed, so if this write fails, reads still find the entry and
    // the next put writes it out as well.
    auto write = state->storage->write(
        campusItemName(QStringLiteral("cache"), scope), QString::fromStdString(compactJson(*cache)));
    co_await std::move(write);
}

// Does not wait for the write chain: a put still queued is not seen, while one whose write is
// under way already is.
QCoro::Task<std::optional<CachedData<Json>>> readEntry(
    StoreStatePtr state, QString scope, QString key, std::chrono::seconds maxAge)
{
    auto loading = cacheOf(state, scope);
    const LiveCache cache = co_await loading;
    // Nothing is awaited from here on, so no put can resume in between on this thread and
    // invalidate the iterator.
    const auto found = cache->find(key.toStdString());
    if (found == cache->end() || !found->is_object())
        co_return std::nullopt;
    const Json &at = text::jsonMember(*found, "at");
    if (!at.is_string())
        co_return std::nullopt;
    const auto savedAt = async::parseIsoInstant(QString::fromStdString(at.get<std::string>()));
    if (!savedAt)
        co_return std::nullopt;
    const auto age = state->clock->now() - *savedAt;
    // With a maxAge of 60 s, an entry exactly 60 s old still counts; one saved 1 s in the future,
    // as after the clock was set back, does not.
    if (age < std::chrono::microseconds::zero() || age > maxAge)
        co_return std::nullopt;
    const Json &data = text::jsonMember(*found, "data");
    if (!data.is_object())
        co_return std::nullopt;
    // Copies the data, so later puts do not alter what the caller holds.
    co_return CachedData<Json> {data, *savedAt};
}

QCoro::Task<std::optional<QString>> readPreference(StoreStatePtr state, QString scope, QString name)
{
    auto read = state->storage->read(campusItemName(QStringLiteral("pref.") + name, scope));
    auto value = co_await std::move(read);
    co_return value;
}

QCoro::Task<> writePreference(StoreStatePtr state, QString scope, QString name, std::optional<QString> value)
{
    auto write
        = state->storage->write(campusItemName(QStringLiteral("pref.") + name, scope), std::move(value));
    co_await std::move(write);
}

} // namespace

// Base64url turns the "|", ":" and "/" of a scope into plain item-name characters: kind "cache"
// with scope "a|b" gives "qihe.campus.v1.cache.YXxi". Any change to this format makes items
// already stored unreachable.
QString campusItemName(const QString &kind, const QString &scope)
{
    return QStringLiteral("qihe.campus.v1.") + kind + QLatin1Char('.')
        + QString::fromLatin1(scope.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

CampusStore::CampusStore(std::shared_ptr<CampusStorage> storage, const async::Clock &clock)
    : m_state(std::make_shared<State>(std::move(storage), clock))
{ }

CampusStore::~CampusStore() = default;

QCoro::Task<std::optional<CachedData<Json>>> CampusStore::read(
    QString scope, QString key, std::chrono::seconds maxAge)
{
    return readEntry(m_state, std::move(scope), std::move(key), maxAge);
}

QCoro::Task<> CampusStore::put(QString scope, QString key, Json data)
{
    // The lambda owns its arguments because it may run long after this call returns, and
    // putEntry() takes them by value, so its coroutine does not depend on the lambda staying
    // alive.
    return m_state->writes.run([state = m_state, scope = std::move(scope), key = std::move(key),
                                   data = std::move(data)]() { return putEntry(state, scope, key, data); });
}

QCoro::Task<std::optional<QString>> CampusStore::preference(QString scope, QString name)
{
    // Behind the writes asked for before it, so it sees them.
    return m_state->writes.run([state = m_state, scope = std::move(scope), name = std::move(name)]() {
        return readPreference(state, scope, name);
    });
}

QCoro::Task<> CampusStore::setPreference(QString scope, QString name, std::optional<QString> value)
{
    // Uses the same chain as preference(), so a later preference() call waits for this write.
    return m_state->writes.run(
        [state = m_state, scope = std::move(scope), name = std::move(name), value = std::move(value)]() {
            return writePreference(state, scope, name, value);
        });
}

} // namespace qihe::campus
