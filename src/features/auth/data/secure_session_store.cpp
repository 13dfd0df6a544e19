#include "features/auth/data/secure_session_store.h"

#include "core/text/json_fields.h"
#include "core/text/url_text.h"
#include "features/auth/domain/auth_failure.h"

#include <qihe/build_settings.h>

#include <QUrl>

namespace qihe::auth {

namespace {

using platform::SecureStorage;
using Storage = std::shared_ptr<SecureStorage>;

[[noreturn]] void failStorage(const char *message)
{
    throw AuthFailure(AuthFailureKind::storage, QString::fromUtf8(message));
}

// The backend a build talks to when it names no other. Records from before the origin was stored
// belong to it.
QString defaultOrigin()
{
    return text::standardOrigin(QUrl(QString::fromUtf8(build::kApiBaseUrl)));
}

using Verdict = SecureSessionStore::Verdict;

// The stored origin as a standard origin: empty when the record names none, none when the text is
// unusable.
std::optional<QString> storedOriginOf(const Json &origin)
{
    if (origin.is_null() || origin.get_ref<const std::string &>().empty())
        return QString();
    const auto url = text::parseUrlLenient(fromUtf8(origin.get_ref<const std::string &>()));
    if (!url)
        return std::nullopt;
    // An address without an http(s) scheme or a host has no origin to compare. The app never writes
    // one, so the record is taken as damaged and deleted, rather than failing every restore until
    // the next sign-in overwrites it.
    const QString scheme = url->scheme();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url->host().isEmpty())
        return std::nullopt;
    return text::standardOrigin(*url);
}

} // namespace

SecureSessionStore::Verdict SecureSessionStore::judge(const QString &text, const QString &origin, async::Instant now)
{
    const std::optional<Json> read = parseJsonOrNone(toUtf8(text));
    if (!read || !read->is_object())
        return {Verdict::bad};
    const Json &record = *read;
    const Json &version = text::jsonMember(record, "schemaVersion");
    const Json &session = text::jsonMember(record, "session");
    const Json &storedOrigin = text::jsonMember(record, "origin");
    // "schemaVersion" compares as a number (2 and 2.0 alike); JSON object keys are always text.
    if (!version.is_number() || version != 2 || !session.is_object()
        || !(storedOrigin.is_null() || storedOrigin.is_string()))
        return {Verdict::bad};

    const auto stored = storedOriginOf(storedOrigin);
    if (!stored)
        return {Verdict::bad};
    // A record of another backend stays: signing in there again replaces it.
    if (stored->isEmpty() ? origin != defaultOrigin() : *stored != origin)
        return {Verdict::otherOrigin};

    // Expiry and token format are the controller's business; only the session reader's checks apply.
    try {
        return {Verdict::accepted, AuthSession::fromJson(session, now)};
    } catch (const AuthFailure &) {
        return {Verdict::bad};
    }
}

namespace {

QCoro::Task<> removeLegacyItems(Storage storage)
{
    // One after another: each delete has finished before the next starts.
    for (const QString &name : SecureSessionStore::legacyItemNames())
        co_await storage->remove(name);
}

QCoro::Task<std::optional<AuthSession>> readRecord(Storage storage, QString origin, const async::Clock *clock)
{
    try {
        co_await removeLegacyItems(storage);
        const std::optional<QString> text = co_await storage->read(SecureSessionStore::itemName());
        if (!text)
            co_return std::nullopt;
        Verdict verdict = SecureSessionStore::judge(*text, origin, clock->now());
        if (verdict.kind == Verdict::bad) {
            co_await storage->remove(SecureSessionStore::itemName());
            co_return std::nullopt;
        }
        co_return std::move(verdict.session);
    } catch (...) {
        failStorage("无法读取安全存储，请重试");
    }
}

QCoro::Task<> writeRecord(Storage storage, QString origin, AuthSession session)
{
    try {
        Json record = Json::object();
        record["schemaVersion"] = 2;
        record["origin"] = toUtf8(origin);
        record["session"] = session.toJson();
        const QString text = fromUtf8(record.dump());
        co_await storage->write(SecureSessionStore::itemName(), text);
    } catch (...) {
        failStorage("无法保存登录状态，请重试");
    }
}

QCoro::Task<> clearRecord(Storage storage)
{
    try {
        co_await storage->remove(SecureSessionStore::itemName());
        co_await removeLegacyItems(storage);
    } catch (...) {
        failStorage("无法清除本地登录信息，请重试退出");
    }
}

} // namespace

SecureSessionStore::SecureSessionStore(
    std::shared_ptr<platform::SecureStorage> storage, QString origin, const async::Clock &clock)
    : m_storage(std::move(storage))
    , m_origin(std::move(origin))
    , m_clock(&clock)
{ }

QString SecureSessionStore::itemName()
{
    return QStringLiteral("qihe.auth.session.v2");
}

QStringList SecureSessionStore::legacyItemNames()
{
    return {QStringLiteral("qihe.auth.session.v1"), QStringLiteral("cas_password"),
        QStringLiteral("cas_username"), QStringLiteral("api_access_token"), QStringLiteral("api_token_type"),
        QStringLiteral("api_auth_source"), QStringLiteral("api_token_expires_at_ms")};
}

QCoro::Task<std::optional<AuthSession>> SecureSessionStore::read()
{
    return readRecord(m_storage, m_origin, m_clock);
}

QCoro::Task<> SecureSessionStore::write(AuthSession session)
{
    return writeRecord(m_storage, m_origin, std::move(session));
}

QCoro::Task<> SecureSessionStore::clear()
{
    return clearRecord(m_storage);
}

} // namespace qihe::auth
