#include "features/auth/domain/auth_session.h"

#include "core/text/json_fields.h"
#include "features/auth/domain/auth_failure.h"
#include "features/auth/domain/instant_range.h"

#include <chrono>

namespace qihe::auth {

namespace {

using namespace std::chrono_literals;

// Up to this value a Unix expiry counts as seconds, above it as milliseconds.
constexpr qint64 kLargestSecondsExpiry = 100'000'000'000;
constexpr auto kRefreshMargin = 120s;

[[noreturn]] void refuseIncomplete()
{
    throw AuthFailure(AuthFailureKind::invalidResponse, QStringLiteral("登录信息不完整，请重试"));
}

[[noreturn]] void refuseExpiry()
{
    throw AuthFailure(AuthFailureKind::invalidResponse, QStringLiteral("登录有效期格式错误，请重试"));
}

std::optional<async::Instant> readExpiry(const Json &json, async::Instant now)
{
    const Json &expiresAt = text::jsonMember(json, "expiresAt");
    const Json &expiresIn = text::jsonMember(json, "expiresInSeconds");
    const auto at = text::jsonInteger(expiresAt);
    if (!expiresAt.is_null() && !at)
        refuseExpiry();

    std::optional<async::Instant> expiry;
    if (at) {
        if (*at <= kLargestSecondsExpiry) {
            // Seconds; far below the range, multiplying by 1000 would overflow.
            if (*at < -kInstantLimitMilliseconds / 1000)
                refuseExpiry();
            expiry = instantFromUnixMilliseconds(*at * 1000);
        } else {
            expiry = instantFromUnixMilliseconds(*at);
        }
    } else {
        const auto in = text::jsonInteger(expiresIn);
        if (!expiresIn.is_null() && !in)
            refuseExpiry();
        if (!in)
            return std::nullopt;
        expiry = instantAfterSeconds(now, *in);
    }
    if (!expiry)
        refuseExpiry();
    return expiry;
}

} // namespace

AuthSession::AuthSession(
    QString accessToken, QString username, QString source, std::optional<async::Instant> expiresAt)
    : m_accessToken(std::move(accessToken))
    , m_username(std::move(username))
    , m_source(std::move(source))
    , m_expiresAt(expiresAt)
{ }

AuthSession AuthSession::fromJson(const Json &json, async::Instant now)
{
    QString accessToken = text::jsonText(text::jsonMember(json, "accessToken"));
    if (accessToken.isEmpty())
        refuseIncomplete();
    const QString tokenType = text::jsonText(text::jsonMember(json, "tokenType"));
    if (!tokenType.isEmpty() && tokenType != QLatin1String("Bearer"))
        refuseIncomplete();
    const auto expiresAt = readExpiry(json, now);
    QString username = text::jsonText(text::jsonMember(json, "username"));
    QString source = text::jsonText(text::jsonMember(json, "source"));
    if (source.isEmpty())
        source = QStringLiteral("password");
    return AuthSession(std::move(accessToken), std::move(username), std::move(source), expiresAt);
}

Json AuthSession::toJson() const
{
    Json json = Json::object();
    json["accessToken"] = toUtf8(m_accessToken);
    json["tokenType"] = "Bearer";
    json["username"] = toUtf8(m_username);
    json["source"] = toUtf8(m_source);
    if (m_expiresAt) {
        // Milliseconds divided by 1000, remainder dropped: whole seconds toward zero. The reader
        // takes a value above kLargestSecondsExpiry as milliseconds, so an expiry that far out
        // (past the year 5138) is written as its whole seconds in milliseconds and reads back as
        // the same instant; every nearer expiry keeps the seconds form that stored items hold.
        const qint64 seconds
            = std::chrono::duration_cast<std::chrono::seconds>(m_expiresAt->time_since_epoch()).count();
        json["expiresAt"] = seconds > kLargestSecondsExpiry ? seconds * 1000 : seconds;
    }
    return json;
}

bool AuthSession::isExpired(async::Instant now) const
{
    return m_expiresAt && now >= *m_expiresAt;
}

bool AuthSession::needsRefresh(async::Instant now) const
{
    if (!m_expiresAt)
        return true;
    // now + 120 s >= expiry, written so that neither side can overflow.
    const auto expiry = m_expiresAt->time_since_epoch();
    if (expiry < std::chrono::microseconds::min() + kRefreshMargin)
        return true;
    return now >= async::Instant(expiry - kRefreshMargin);
}

QString AuthSession::toString() const
{
    return QStringLiteral("AuthSession(source: ") + m_source + QStringLiteral(", token: [redacted])");
}

} // namespace qihe::auth
