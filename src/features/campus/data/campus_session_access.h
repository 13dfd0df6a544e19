#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace qihe::campus {

/// What the campus backend runner needs of the sign-in.
class CampusSessionAccess
{
public:
    virtual ~CampusSessionAccess() = default;

    /// The access token while a session is signed in; none otherwise.
    virtual std::optional<QString> token() const = 0;

    /// The sign-in generation: it changes with every new sign-in situation and at dispose, never
    /// with a token renewal. Work started under one revision is dropped under another.
    virtual qint64 revision() const = 0;

    /// Renews the session when it is about to expire (one renewal serves every caller). Throws a
    /// CampusFailure (network, unauthenticated or server) when the renewal failed meanwhile.
    virtual QCoro::Task<> refresh() = 0;

    /// Tells the sign-in that the backend no longer accepts `token`; it signs out when that token
    /// is still the current one.
    virtual QCoro::Task<> invalidate(QString token) = 0;
};

} // namespace qihe::campus
