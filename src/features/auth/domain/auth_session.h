#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"

#include <QString>

#include <optional>

namespace qihe::auth {

/// One session issued by the backend. The token type is always "Bearer", so it is not kept.
/// An immutable value, cheap to copy; equal when every field is equal.
class AuthSession
{
public:
    /// Takes the fields as given; fromJson() is the checked way in.
    AuthSession(QString accessToken, QString username, QString source,
        std::optional<async::Instant> expiresAt = std::nullopt);

    /// Reads a session object (a backend reply, or the "session" object of the stored sign-in
    /// record). `now` dates an "expiresInSeconds". Throws AuthFailure (invalidResponse) on the
    /// first breach.
    static AuthSession fromJson(const Json &json, async::Instant now);

    /// The stored form: "accessToken", "tokenType" ("Bearer"), "username", "source" and, only with
    /// an expiry, "expiresAt" in whole Unix seconds (truncated toward zero).
    Json toJson() const;

    /// The bearer token sent with every campus request; never empty when read by fromJson().
    const QString &accessToken() const { return m_accessToken; }
    /// The school account name (student number); may be empty.
    const QString &username() const { return m_username; }
    /// How the session was obtained: "password" (also when the reply named none) or "wechat".
    const QString &source() const { return m_source; }
    /// When the token stops being valid; none when the backend gave no expiry.
    const std::optional<async::Instant> &expiresAt() const { return m_expiresAt; }

    /// False without an expiry; otherwise true once `now` has reached the expiry.
    bool isExpired(async::Instant now) const;

    /// True without an expiry; otherwise true once `now` is within 120 seconds of the expiry.
    bool needsRefresh(async::Instant now) const;

    /// "AuthSession(source: <source>, token: [redacted])".
    QString toString() const;

    friend bool operator==(const AuthSession &, const AuthSession &) = default;

private:
    QString m_accessToken;
    QString m_username;
    QString m_source;
    std::optional<async::Instant> m_expiresAt;
};

} // namespace qihe::auth
