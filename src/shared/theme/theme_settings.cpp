#include "theme_settings.h"

#include "core/async/detached.h"
#include "core/text/json.h"

#include <QCoroFuture>
#include <QPointer>
#include <QPromise>

#include <utility>

namespace qihe::theme {

SecureThemeStore::SecureThemeStore(std::shared_ptr<platform::SecureStorage> storage)
    : m_storage(std::move(storage))
{ }

QCoro::Task<std::optional<QString>> SecureThemeStore::read()
{
    auto storage = m_storage;
    auto text = co_await storage->read(itemName);
    co_return text;
}

QCoro::Task<> SecureThemeStore::write(QString text)
{
    auto storage = m_storage;
    co_await storage->write(itemName, std::move(text));
}

namespace {

// One save: a failed write is dropped so the chain goes on (the next change writes again).
QCoro::Task<> writeQuietly(std::shared_ptr<ThemeStore> store, QString text)
{
    try {
        co_await store->write(std::move(text));
    } catch (...) {
    }
}

// The stored text, or none when it is absent or cannot be read.
QCoro::Task<std::optional<QString>> readQuietly(std::shared_ptr<ThemeStore> store)
{
    try {
        auto text = co_await store->read();
        co_return text;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Ends `ready` once the restore has ended (it may already have ended on time).
QCoro::Task<> restoreThenSignal(QCoro::Task<> restoring, std::shared_ptr<QPromise<void>> ready)
{
    co_await std::move(restoring);
    ready->finish();
}

} // namespace

ThemeSettings::ThemeSettings(std::shared_ptr<ThemeStore> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{ }

ThemeSettings::~ThemeSettings() = default;

QCoro::Task<std::unique_ptr<ThemeSettings>> ThemeSettings::load(
    std::shared_ptr<ThemeStore> store, async::TimerSource &timers, std::chrono::milliseconds bound)
{
    auto settings = std::make_unique<ThemeSettings>(std::move(store));
    // Whichever comes first, the restore or the bound, lets the first frame go; a late restore
    // still lands (restore() keeps a choice made meanwhile and outlives nothing it touches).
    auto ready = std::make_shared<QPromise<void>>();
    ready->start();
    QFuture<void> readyOrLate = ready->future();
    async::runDetached(restoreThenSignal(settings->restore(), ready));
    const async::TimerHandle limit = timers.singleShot(bound, [ready] { ready->finish(); });
    co_await readyOrLate;
    co_return settings;
}

QCoro::Task<> ThemeSettings::restore()
{
    if (!m_store)
        co_return;
    QPointer<ThemeSettings> self(this);
    auto reading = readQuietly(m_store);
    const std::optional<QString> text = co_await reading;
    // A choice made while the item was being read wins over the stored one.
    if (!self || m_userChanged || !text)
        co_return;
    const std::optional<Json> read = parseJsonOrNone(toUtf8(*text));
    if (!read || !read->is_object())
        co_return;
    const Json &object = *read;
    ThemeSkin skin = ThemeSkin::campusBlue;
    if (auto member = object.find("skin"); member != object.end() && member->is_string()) {
        if (auto found = skinFromName(fromUtf8(member->get<std::string>())))
            skin = *found;
    }
    ThemeMode mode = ThemeMode::system;
    if (auto member = object.find("mode"); member != object.end() && member->is_string()) {
        if (auto found = modeFromName(fromUtf8(member->get<std::string>())))
            mode = *found;
    }
    m_skin = skin;
    m_mode = mode;
    Q_EMIT changed();
}

void ThemeSettings::setSkin(ThemeSkin skin)
{
    if (skin == m_skin)
        return;
    m_skin = skin;
    Q_EMIT changed();
    save();
}

void ThemeSettings::setMode(ThemeMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT changed();
    save();
}

void ThemeSettings::setSkinIndex(int index)
{
    if (index >= 0 && index < themeSkinCount)
        setSkin(ThemeSkin(index));
}

void ThemeSettings::setModeIndex(int index)
{
    if (index >= int(ThemeMode::system) && index <= int(ThemeMode::dark))
        setMode(ThemeMode(index));
}

QString ThemeSettings::storedText(ThemeSkin skin, ThemeMode mode)
{
    Json object = Json::object();
    object["skin"] = toUtf8(QString(skinName(skin)));
    object["mode"] = toUtf8(QString(modeName(mode)));
    return fromUtf8(compactJson(object));
}

void ThemeSettings::save()
{
    m_userChanged = true;
    if (!m_store)
        return;
    // The text is taken now: each write carries the choice at the moment of its change.
    auto store = m_store;
    QString text = storedText(m_skin, m_mode);
    m_writes.run([store, text]() { return writeQuietly(store, text); });
}

} // namespace qihe::theme
