/*
 * Turns each sign-in operation into one backend request and a checked, typed result. The public
 * methods only build the JSON body and choose the path and read-only flag; the work runs in free
 * coroutines that take the transport, clock pointer and body by value, so nothing in them refers
 * back to the AuthApi object. Every request goes through call(), which translates transport
 * failures, and a reply that is used then passes through its own parser.
 */
#include "features/auth/data/auth_api.h"

#include "core/network/v2_failure.h"
#include "core/text/json_fields.h"
#include "core/text/white_space.h"
#include "features/auth/domain/auth_failure.h"
#include "features/auth/domain/format_error.h"
#include "features/auth/domain/login_captcha_challenge.h"
#include "features/auth/domain/validated_https_url.h"

#include <qihe/build_settings.h>

#include <exception>

namespace qihe::auth {

namespace {

using network::V2Failure;
using network::V2Transport;
using Transport = std::shared_ptr<V2Transport>;

// What the backend's failure means for the sign-in screens; the first matching rule wins.
AuthFailureKind kindOf(const V2Failure &failure)
{
    const qint64 status = failure.status();
    const QString &code = failure.code();
    // Status and code must both match here: a 401 with another code falls through the rules below
    // and normally ends as rejected.
    if (status == 401 && code == QLatin1String("session_invalid"))
        return AuthFailureKind::unauthorized;
    if (status == 410 && code == QLatin1String("challenge_expired"))
        return AuthFailureKind::expired;
    if (status == 400 && code == QLatin1String("invalid_input"))
        return AuthFailureKind::validation;
    // These two codes count whatever the status, and come before the status test: a 502 with code
    // invalid_response is invalidResponse, not server.
    if (code == QLatin1String("network"))
        return AuthFailureKind::network;
    if (code == QLatin1String("invalid_response"))
        return AuthFailureKind::invalidResponse;
    // Being throttled is grouped with backend trouble: 429 and 503 give server, while 404 or 422
    // goes on to rejected.
    if (status >= 500 || status == 429)
        return AuthFailureKind::server;
    return AuthFailureKind::rejected;
}

AuthFailure authFailureFrom(const V2Failure &failure, async::Instant now)
{
    AuthFailure::Extras extras;
    extras.code = failure.code();
    if (failure.status() == 422 && failure.code() == QLatin1String("captcha_required")) {
        // The backend's error object carries the new picture beside its code and message.
        try {
            // The expiry of the picture is reckoned from the time the failure arrived.
            extras.captcha = LoginCaptchaChallenge::fromJson(failure.details(), now);
        } catch (const std::exception &) {
            // An unreadable picture replaces the original failure, since a captcha demand without
            // a picture could not be answered.
            throw AuthFailure(AuthFailureKind::invalidResponse, QStringLiteral("验证码图片无效，请重试"));
        }
    }
    // A captcha demand matches none of the rules in kindOf, so it leaves here as rejected, with
    // the picture in the extras.
    return AuthFailure(kindOf(failure), failure.message(), std::move(extras));
}

// Posts `body` to `path` and yields the reply's data object. The transport reports every failure
// as V2Failure; anything else is passed on as it is.
QCoro::Task<Json> call(Transport transport, const async::Clock *clock, QString path, Json body, bool readOnly)
{
    // The await has to stay inside the try block: the transport's exception surfaces where its
    // task is awaited, not where the task is created.
    try {
        Json data = co_await transport->post(std::move(path), std::move(body), readOnly);
        co_return data;
    } catch (const V2Failure &failure) {
        throw authFailureFrom(failure, clock->now());
    }
}

bool isTextEqualTo(const Json &value, std::string_view expected)
{
    // The type test comes first because get_ref throws on a value of another type; a number or
    // null simply compares unequal.
    return value.is_string() && value.get_ref<const std::string &>() == expected;
}

// The session reply of sign-in, confirmation, renewal and a successful WeChat sign-in. Stricter
// than AuthSession::fromJson, which also reads the stored record and older replies.
AuthSession readSessionReply(const Json &reply, async::Instant now)
{
    const Json &token = text::jsonMember(reply, "accessToken");
    const Json &username = text::jsonMember(reply, "username");
    const Json &source = text::jsonMember(reply, "source");
    // The token's prefix is compared before any trimming: a token with a blank in front is refused.
    const bool complete = token.is_string()
        && token.get_ref<const std::string &>().starts_with(build::kAccessTokenPrefix)
        && isTextEqualTo(text::jsonMember(reply, "tokenType"), "Bearer") && username.is_string()
        && !text::isBlank(fromUtf8(username.get_ref<const std::string &>()))
        && (isTextEqualTo(source, "password") || isTextEqualTo(source, "wechat"))
        && text::jsonMember(reply, "expiresAt").is_number_integer();
    // One failed check refuses the whole reply. The comparisons are exact and typed: a tokenType
    // of "bearer" in lower case fails, and so does an expiresAt sent as the string "1700000000" or
    // as 1.5.
    if (!complete)
        throw AuthFailure(AuthFailureKind::invalidResponse, QStringLiteral("服务器返回的会话信息不完整"));
    return AuthSession::fromJson(reply, now);
}

// The WeChat status reply: "state" and "status", and with success the session keys beside them.
WechatResult readWechatReply(const Json &reply, const WechatChallenge &challenge, async::Instant now)
{
    // The echoed state ties the reply to this challenge. On a mismatch the status is not even
    // looked at, so a session belonging to another scan is not accepted.
    if (isTextEqualTo(text::jsonMember(reply, "state"), toUtf8(challenge.state()))) {
        const Json &status = text::jsonMember(reply, "status");
        if (isTextEqualTo(status, "pending"))
            return WechatResult(WechatStatus::pending);
        // Success without a complete session still fails, with the message from readSessionReply.
        if (isTextEqualTo(status, "success"))
            return WechatResult(WechatStatus::success, readSessionReply(reply, now));
    }
    // Never "expired" or "failed": the backend answers those cases with an error.
    throw AuthFailure(AuthFailureKind::invalidResponse, QStringLiteral("扫码状态无法识别，请重新获取二维码"));
}

// Both links must be https addresses, though only the activation page is used.
HelpLinks readHelpLinks(const Json &reply)
{
    try {
        QUrl activation = validatedHttpsUrl(text::jsonMember(reply, "activationUrl"));
        // Called only for its check; the returned address is dropped, but a bad one fails the
        // whole reply.
        validatedHttpsUrl(text::jsonMember(reply, "forgotPasswordUrl"));
        return HelpLinks(std::move(activation));
    } catch (const FormatError &) {
        throw AuthFailure(AuthFailureKind::invalidResponse, QStringLiteral("学校帮助链接无效"));
    }
}

Json tokenBody(const AuthSession &session)
{
    Json body = Json::object();
    body["accessToken"] = toUtf8(session.accessToken());
    return body;
}

Json stateBody(const WechatChallenge &challenge)
{
    Json body = Json::object();
    body["state"] = toUtf8(challenge.state());
    return body;
}

QCoro::Task<AuthSession> sessionCall(
    Transport transport, const async::Clock *clock, QString path, Json body, bool readOnly)
{
    const Json reply = co_await call(std::move(transport), clock, std::move(path), std::move(body), readOnly);
    // The clock is read again after the await, so the session is judged at the time the reply
    // arrived, not when the request left.
    co_return readSessionReply(reply, clock->now());
}

QCoro::Task<> revokeCall(Transport transport, const async::Clock *clock, Json body)
{
    // The reply's data is discarded: finishing without an exception is the whole result.
    co_await call(std::move(transport), clock, QStringLiteral("sessions/revoke"), std::move(body), false);
}

QCoro::Task<WechatChallenge> startWechatCall(Transport transport, const async::Clock *clock)
{
    const Json reply = co_await call(
        std::move(transport), clock, QStringLiteral("auth/wechat/start"), Json::object(), false);
    co_return WechatChallenge::fromJson(reply, clock->now());
}

// The challenge is taken by value because it is needed after the suspension, when the caller's
// copy may be gone.
QCoro::Task<WechatResult> wechatCall(Transport transport, const async::Clock *clock, QString path, Json body,
    bool readOnly, WechatChallenge challenge)
{
    const Json reply = co_await call(std::move(transport), clock, std::move(path), std::move(body), readOnly);
    co_return readWechatReply(reply, challenge, clock->now());
}

QCoro::Task<HelpLinks> helpLinksCall(Transport transport, const async::Clock *clock)
{
    const Json reply = co_await call(
        std::move(transport), clock, QStringLiteral("accounts/help-links"), Json::object(), true);
    co_return readHelpLinks(reply);
}

} // namespace

AuthApi::AuthApi(std::shared_ptr<network::V2Transport> transport, const async::Clock &clock)
    : m_transport(std::move(transport))
    , m_clock(&clock)
{ }

QCoro::Task<AuthSession> AuthApi::signIn(QString username, QString password,
    std::optional<QString> challengeId, std::optional<QString> captcha) const
{
    Json body = Json::object();
    body["username"] = toUtf8(username);
    body["password"] = toUtf8(password);
    // An absent value leaves its key out of the body instead of sending null; a captcha that is
    // present but blank is still sent, as "".
    if (challengeId)
        body["challengeId"] = toUtf8(*challengeId);
    if (captcha)
        body["captcha"] = toUtf8(text::trimmed(*captcha));
    return sessionCall(m_transport, m_clock, QStringLiteral("auth/login"), std::move(body), false);
}

QCoro::Task<AuthSession> AuthApi::current(AuthSession session) const
{
    // Confirming is marked read-only, unlike renewal below, which replaces the token.
    return sessionCall(m_transport, m_clock, QStringLiteral("sessions/current"), tokenBody(session), true);
}

QCoro::Task<AuthSession> AuthApi::refresh(AuthSession session) const
{
    return sessionCall(m_transport, m_clock, QStringLiteral("sessions/refresh"), tokenBody(session), false);
}

QCoro::Task<> AuthApi::revoke(AuthSession session) const
{
    return revokeCall(m_transport, m_clock, tokenBody(session));
}

QCoro::Task<WechatChallenge> AuthApi::startWechat() const
{
    return startWechatCall(m_transport, m_clock);
}

QCoro::Task<WechatResult> AuthApi::checkWechat(WechatChallenge challenge) const
{
    // The body is built in its own statement before the challenge is moved. Inside the call's
    // argument list the order of evaluation is not fixed, so the state could be read from a
    // challenge already moved away.
    Json body = stateBody(challenge);
    return wechatCall(m_transport, m_clock, QStringLiteral("auth/wechat/status"), std::move(body), true,
        std::move(challenge));
}

QCoro::Task<WechatResult> AuthApi::completeWechat(WechatChallenge challenge, QString redirectUrl) const
{
    Json body = stateBody(challenge);
    // The redirect address is passed on as it came, with no parsing or trimming here.
    body["redirectUrl"] = toUtf8(redirectUrl);
    return wechatCall(m_transport, m_clock, QStringLiteral("auth/wechat/complete"), std::move(body), false,
        std::move(challenge));
}

QCoro::Task<HelpLinks> AuthApi::helpLinks() const
{
    // No session is involved: the request carries an empty object, so the links can be fetched
    // before signing in.
    return helpLinksCall(m_transport, m_clock);
}

} // namespace qihe::auth
