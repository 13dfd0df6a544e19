#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace qihe::auth {

/// A WeChat sign-in challenge: the single-sign-on page that shows the QR code, the portal address
/// to which that page returns with a ticket, and the backend's state that ties them together.
///
/// Identity: like AuthFailure, each constructed value gets its own identity(), kept by copies;
/// operator== compares identities (the WeChat page keys its web view by the challenge), so two
/// reads of the same reply are two challenges. Copying shares the fields and never throws.
class WechatChallenge
{
public:
    /// Takes the fields as given; fromJson() is the checked way in.
    WechatChallenge(QString state, QUrl authUrl, QUrl serviceUrl, async::Instant expiresAt);

    WechatChallenge(const WechatChallenge &) noexcept = default;
    WechatChallenge &operator=(const WechatChallenge &) noexcept = default;

    /// Reads the backend's challenge: "state" non-empty text; "authUrl" https on the school's
    /// single-sign-on host, port 443, no user info; "serviceUrl" https on the school's portal
    /// host, port 443, no user info, no fragment, with exactly one non-empty "zvitApiState" query
    /// value; "expiresInSeconds" an integer (or integer text) from 1 to 86400. The challenge
    /// lapses that many seconds after `now`. Throws AuthFailure (invalidResponse) on any breach.
    static WechatChallenge fromJson(const Json &json, async::Instant now);

    /// The backend's opaque value for status checks and the portal redirect; never shown.
    const QString &state() const { return d->state; }
    const QUrl &authUrl() const { return d->authUrl; }
    const QUrl &serviceUrl() const { return d->serviceUrl; }
    async::Instant expiresAt() const { return d->expiresAt; }

    /// The ticket that the single-sign-on page's redirect to the portal carries for this
    /// challenge, exactly as its query gives it (decoded, untrimmed); none unless the address
    /// parses, has serviceUrl's scheme, host, port and path (path as written: "" and "/" differ),
    /// no user info and no fragment, exactly one "zvitApiState" equal to serviceUrl's, and
    /// exactly one "ticket" that is not blank. Other query keys are ignored; a query that
    /// cannot be decoded gives none.
    std::optional<QString> ticketFromRedirect(const QString &url) const;
    std::optional<QString> ticketFromRedirect(const QUrl &url) const;

    /// The sequence number of this challenge, shared by its copies only.
    quint64 identity() const { return d->identity; }

    /// "WechatChallenge([redacted])".
    QString toString() const;

    /// Identity, not field equality (see above).
    friend bool operator==(const WechatChallenge &a, const WechatChallenge &b) { return a.d == b.d; }

private:
    struct Data
    {
        quint64 identity;
        QString state;
        QUrl authUrl;
        QUrl serviceUrl;
        async::Instant expiresAt;
    };

    std::shared_ptr<const Data> d;
};

} // namespace qihe::auth
