/*
 * Checks a sign-in challenge when it arrives and, later, the redirect that answers it. fromJson()
 * validates the fields before it constructs, and ticketFromRedirect() holds an address against the
 * stored serviceUrl and the state in that URL's query. The first refuses by throwing an
 * AuthFailure with a fixed message, the second by returning none.
 */
#include "features/auth/domain/wechat_challenge.h"

#include "core/text/form_query.h"
#include "core/text/identity.h"
#include "core/text/json_fields.h"
#include "core/text/url_text.h"
#include "core/text/white_space.h"
#include "features/auth/domain/auth_failure.h"
#include "features/auth/domain/instant_range.h"

#include <qihe/build_settings.h>

namespace qihe::auth {

namespace {

// One day: 24 × 3600 seconds.
constexpr qint64 kLongestLifetimeSeconds = 86'400;

const QString &stateKey()
{
    static const QString key = QStringLiteral("zvitApiState");
    return key;
}

[[noreturn]] void refuse()
{
    throw AuthFailure(AuthFailureKind::invalidResponse, QStringLiteral("扫码登录入口无效，请重新获取"));
}

QString hostOf(const QUrl &url)
{
    // The encoded form gives an internationalised host its ASCII spelling, so two ways of writing
    // one host compare equal.
    return url.host(QUrl::FullyEncoded).toLower();
}

// https, the given host, port 443 (named or implied) and no user info.
bool isSchoolPage(const std::optional<QUrl> &url, const char *host)
{
    return url && url->scheme() == QLatin1String("https") && hostOf(*url) == QString::fromUtf8(host).toLower()
        && url->port(443) == 443 && url->userInfo().isEmpty();
}

std::optional<QString> stateOf(const QUrl &url)
{
    const auto items = text::queryValues(url);
    if (!items)
        return std::nullopt;
    auto state = text::singleValueOf(*items, stateKey());
    if (!state || state->isEmpty())
        return std::nullopt;
    return state;
}

} // namespace

WechatChallenge::WechatChallenge(QString state, QUrl authUrl, QUrl serviceUrl, async::Instant expiresAt)
    : d(std::make_shared<const Data>(
        Data {nextIdentity(), std::move(state), std::move(authUrl), std::move(serviceUrl), expiresAt}))
{ }

WechatChallenge WechatChallenge::fromJson(const Json &json, async::Instant now)
{
    QString state = text::jsonText(text::jsonMember(json, "state"));
    const auto authUrl = text::parseUrlLenient(text::jsonText(text::jsonMember(json, "authUrl")));
    const auto serviceUrl = text::parseUrlLenient(text::jsonText(text::jsonMember(json, "serviceUrl")));
    const auto lifetime = text::jsonInteger(text::jsonMember(json, "expiresInSeconds"));

    // The order matters: isSchoolPage() is false for a URL that did not parse, so serviceUrl is
    // dereferenced only after it passed, and !lifetime likewise guards *lifetime.
    if (state.isEmpty() || !isSchoolPage(authUrl, build::kSsoHost)
        || !isSchoolPage(serviceUrl, build::kPortalHost) || serviceUrl->hasFragment() || !stateOf(*serviceUrl)
        || !lifetime || *lifetime < 1 || *lifetime > kLongestLifetimeSeconds)
        refuse();
    // The sum can still give none although the lifetime alone is in range.
    const auto expiresAt = instantAfterSeconds(now, *lifetime);
    if (!expiresAt)
        refuse();
    return WechatChallenge(std::move(state), *authUrl, *serviceUrl, *expiresAt);
}

std::optional<QString> WechatChallenge::ticketFromRedirect(const QString &url) const
{
    const auto parsed = text::parseUrlLenient(url);
    if (!parsed)
        return std::nullopt;
    return ticketFromRedirect(*parsed);
}

std::optional<QString> WechatChallenge::ticketFromRedirect(const QUrl &url) const
{
    const QUrl &service = d->serviceUrl;
    // The host is compared without regard to case, the path in its encoded spelling with case
    // kept, so "/Home" does not match "/home".
    if (!url.isValid() || url.scheme() != service.scheme() || hostOf(url) != hostOf(service)
        || text::effectivePort(url) != text::effectivePort(service)
        || url.path(QUrl::FullyEncoded) != service.path(QUrl::FullyEncoded) || !url.userInfo().isEmpty()
        || url.hasFragment())
        return std::nullopt;

    const auto items = text::queryValues(url);
    const auto expectedState = stateOf(service);
    // The expected state comes from serviceUrl's query, not from state(). A challenge made through
    // the public constructor may lack it, and !expectedState then refuses, where two absent values
    // would otherwise compare equal.
    if (!items || !expectedState || text::singleValueOf(*items, stateKey()) != expectedState)
        return std::nullopt;
    auto ticket = text::singleValueOf(*items, QStringLiteral("ticket"));
    if (!ticket || text::isBlank(*ticket))
        return std::nullopt;
    return ticket;
}

QString WechatChallenge::toString() const
{
    // A fixed text, so printing a challenge reveals neither its state nor its addresses.
    return QStringLiteral("WechatChallenge([redacted])");
}

} // namespace qihe::auth
