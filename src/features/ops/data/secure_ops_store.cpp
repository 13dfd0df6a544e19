/*
 * Derives the item name from the backend address, then reads and merges that item's JSON in
 * coroutines that share one state object. A write waits its turn in the state's chain and then
 * runs mergeItem, which reads through readItem and decode before it stores the merged text; a read
 * goes straight to readItem. The coroutines hold the state by shared pointer, so they can outlast
 * the store.
 */
#include "features/ops/data/secure_ops_store.h"

#include "core/async/serial_chain.h"
#include "core/text/url_text.h"
#include "features/ops/domain/format_error.h"

#include <QUrl>

#include <stdexcept>

namespace qihe::ops {

struct SecureOpsStore::State
{
    State(std::shared_ptr<platform::SecureStorage> storage, QString itemName)
        : storage(std::move(storage))
        , itemName(std::move(itemName))
    { }

    std::shared_ptr<platform::SecureStorage> storage;
    const QString itemName;
    async::SerialChain writes;
};

namespace {

using StoreStatePtr = std::shared_ptr<SecureOpsStore::State>;

// What the item holds. A text that is not JSON fails like one that is not an object: the parser's
// own message could quote the stored text.
Json decode(const QString &text)
{
    std::optional<Json> value = parseJsonOrNone(toUtf8(text));
    if (!value || !value->is_object())
        throw FormatError(kCorruptStoreMessage);
    return std::move(*value);
}

QCoro::Task<Json> readItem(StoreStatePtr state)
{
    auto reading = state->storage->read(state->itemName);
    const std::optional<QString> text = co_await std::move(reading);
    // An absent item counts as an empty object, which gives the first write something to merge
    // into.
    if (!text)
        co_return Json::object();
    co_return decode(*text);
}

QCoro::Task<> mergeItem(StoreStatePtr state, Json changes)
{
    if (!changes.is_object())
        throw std::invalid_argument("store changes must be a JSON object");
    auto reading = readItem(state);
    Json stored = co_await std::move(reading);
    // Merges the top level only: stored {"a":1,"b":{"x":1}} with changes {"b":{"y":2}} becomes
    // {"a":1,"b":{"y":2}}. A null in the changes is stored as null; it does not remove the key.
    for (const auto &item : changes.items())
        stored[item.key()] = item.value();
    const QString text = fromUtf8(compactJson(stored));
    auto writing = state->storage->write(state->itemName, text);
    co_await std::move(writing);
}

} // namespace

SecureOpsStore::SecureOpsStore(std::shared_ptr<platform::SecureStorage> storage, const QString &baseUrl)
{
    QString name = itemNameFor(baseUrl);
    if (name.isEmpty())
        throw std::invalid_argument("the backend address has no origin");
    m_state = std::make_shared<State>(std::move(storage), std::move(name));
}

SecureOpsStore::~SecureOpsStore() = default;

QString SecureOpsStore::itemNameFor(const QString &baseUrl)
{
    const auto url = text::parseUrlLenient(baseUrl);
    if (!url || (url->scheme() != QLatin1String("https") && url->scheme() != QLatin1String("http")))
        return QString();
    const QString origin = text::standardOrigin(*url);
    return origin.isEmpty() ? QString() : QStringLiteral("qihe.ops.v1.") + origin;
}

const QString &SecureOpsStore::itemName() const
{
    return m_state->itemName;
}

QCoro::Task<Json> SecureOpsStore::read()
{
    return readItem(m_state);
}

QCoro::Task<> SecureOpsStore::write(Json changes)
{
    // mergeItem takes both arguments by value, so its suspended coroutine refers neither to this
    // lambda nor to the caller's data.
    return m_state->writes.run(
        [state = m_state, changes = std::move(changes)]() { return mergeItem(state, changes); });
}

} // namespace qihe::ops
