/*
 * Answers password sign-in with captchas, WeChat sign-in and session requests for a local backend,
 * with all state in memory. addAuthOperations makes one AuthBackend and registers its methods by
 * name, so the handlers share its maps, which have no lock and need calls that do not overlap.
 * Both ways of signing in end in issueSession, whose token is the key for current, refresh and
 * revoke. A WeChat sign-in begins with startWechat and is finished either by a scan control plus a
 * status check or by completeWechat with a ticket address.
 */
#include "auth_operations.h"

#include "backend_crypto.h"
#include "captcha_picture.h"
#include "operations.h"

#include <qihe/build_settings.h>

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qihe::dev_backend {

namespace {

// The sample student of the local backend (sample data, also in the README).
constexpr char sampleUsername[] = "2024010101";
constexpr char samplePassword[] = "qihe-demo-2024";

constexpr qint64 sessionLifetimeS = 2 * 60 * 60;
constexpr qint64 captchaLifetimeS = 120;
constexpr qint64 wechatLifetimeS = 300;
// The first two wrong passwords for a user name get 401; from the third attempt on, a captcha is
// asked for before the password is looked at.
constexpr int wrongPasswordsBeforeCaptcha = 2;
constexpr int captchaLength = 4;
// A lapsed challenge is still told apart from an unknown one this long, then forgotten.
constexpr qint64 keepLapsedS = 60 * 60;

qint64 nowS()
{
    return QDateTime::currentSecsSinceEpoch();
}

// `bytes` random bytes as URL-safe text (4 characters per 3 bytes).
std::string randomText(int bytes)
{
    // Callers pass 15, 18 or 24, multiples of three, which give 20, 24 and 32 characters with no
    // partial group at the end.
    return encodeBase64Url(randomBytes(bytes)).toStdString();
}

// The member `name` when it is text; none when it is absent, null or of another type.
std::optional<std::string> textMember(const Json &payload, const char *name)
{
    const auto found = payload.find(name);
    if (found == payload.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// True when `name` is present with a value other than text (null counts as absent).
bool hasNonText(const Json &payload, const char *name)
{
    const auto found = payload.find(name);
    // textMember answers none both for a missing member and for a number; login needs this to
    // refuse the number instead of going on as if no captcha had been sent.
    return found != payload.end() && !found->is_null() && !found->is_string();
}

QString trimmed(const std::string &text)
{
    // QString also strips Unicode white space, such as the full-width space of Chinese input.
    return QString::fromStdString(text).trimmed();
}

OperationError invalidInput(std::string message)
{
    return OperationError {400, "invalid_input", std::move(message), {}};
}

OperationError sessionInvalid()
{
    return OperationError {401, "session_invalid", "登录状态已失效，请重新登录", {}};
}

// Renewal adds a new entry under a new token; expiresAt of an existing one is not moved.
struct Session
{
    std::string username;
    std::string source; // "password" or "wechat"
    qint64 expiresAt = 0; // Unix seconds
};

// The user name is stored trimmed, as login compares it, so a picture issued for one account is
// not accepted for another.
struct CaptchaChallenge
{
    std::string username; // the account whose sign-in it guards
    std::string answer;
    qint64 expiresAt = 0;
};

// Pending while token is empty and signed in from then on; token is not cleared again, even when
// its session ends.
struct WechatChallenge
{
    std::string serviceUrl;
    qint64 expiresAt = 0;
    bool scanned = false;
    std::string token; // the session it signed in, once it did
};

// The state behind the sign-in operations; one instance shared by their handlers.
class AuthBackend final
{
public:
    OperationResult login(const Json &payload);
    OperationResult current(const Json &payload);
    OperationResult refresh(const Json &payload);
    OperationResult revoke(const Json &payload);
    OperationResult startWechat(const Json &payload);
    OperationResult wechatStatus(const Json &payload);
    OperationResult completeWechat(const Json &payload);
    OperationResult helpLinks(const Json &payload);

    ControlResult scanWechat(const Json &body);
    ControlResult wechatTicket(const Json &body);
    ControlResult expireSessions(const Json &body);
    ControlResult expireChallenges(const Json &body);

private:
    OperationError captchaRequired(const std::string &username, std::string message);
    std::string issueSession(const std::string &username, const std::string &source);
    Json sessionJson(const std::string &token) const;
    // The session of `token` while it is live; a lapsed one is forgotten on the way.
    const Session *liveSession(const std::string &token);
    // signIn says whether a pending challenge may become a session now; it has no effect once a
    // token is set.
    OperationResult wechatOutcome(const std::string &state, WechatChallenge &challenge, bool signIn);
    // The challenge that a control body names with "state", else the latest one.
    std::variant<std::string, ControlRefusal> controlTarget(const Json &body) const;
    void forgetLapsedChallenges();

    std::map<std::string, Session> m_sessions; // by access token
    std::map<std::string, int> m_wrongPasswords; // by user name, until a correct sign-in
    std::map<std::string, CaptchaChallenge> m_captchas; // by challenge id, one answer each
    std::map<std::string, WechatChallenge> m_wechat; // by state
    // May name a challenge that has since been forgotten, so controlTarget looks it up in m_wechat
    // before using it.
    std::string m_latestState;
};

// Checks run from the form of the input, to a captcha if one was sent, to whether one is due, and
// to the password last. The password is therefore compared only while the wrong count is below the
// limit or after a correct captcha.
OperationResult AuthBackend::login(const Json &payload)
{
    const auto username = textMember(payload, "username");
    const auto password = textMember(payload, "password");
    if (!username || !password || trimmed(*username).isEmpty() || trimmed(*password).isEmpty())
        return invalidInput("请输入学号和密码");
    if (hasNonText(payload, "challengeId") || hasNonText(payload, "captcha"))
        return invalidInput("验证码格式错误");
    // Only the user name is used trimmed; the password is compared as sent, so spaces around it
    // count.
    const std::string user = trimmed(*username).toStdString();

    bool captchaAnswered = false;
    if (const auto challengeId = textMember(payload, "challengeId")) {
        const auto found = m_captchas.find(*challengeId);
        // A challenge of another user name is answered like an unknown one and stays in the map
        // for its own account.
        if (found == m_captchas.end() || found->second.username != user)
            return OperationError {410, "challenge_expired", "图形验证码已失效，请重新获取", {}};
        // Copied because the erase below destroys the entry, while its deadline and answer are
        // still needed.
        const CaptchaChallenge challenge = found->second;
        m_captchas.erase(found); // one answer per picture
        if (nowS() >= challenge.expiresAt)
            return captchaRequired(user, "图形验证码已过期，请重新输入");
        const auto answer = textMember(payload, "captcha");
        if (!answer
            || trimmed(*answer).compare(QString::fromStdString(challenge.answer), Qt::CaseInsensitive) != 0)
            return captchaRequired(user, "图形验证码错误，请重新输入");
        captchaAnswered = true;
    }
    const auto wrong = m_wrongPasswords.find(user);
    // A correct captcha covers this one attempt. The count is left as it is, so if the password is
    // wrong again, the next attempt needs a new picture.
    if (!captchaAnswered && wrong != m_wrongPasswords.end() && wrong->second >= wrongPasswordsBeforeCaptcha)
        return captchaRequired(user, "请输入图形验证码");

    if (user != sampleUsername || *password != samplePassword) {
        // A user name seen for the first time starts at 0 and becomes 1; names that do not exist
        // are counted too and get the same 401.
        ++m_wrongPasswords[user];
        return OperationError {401, "invalid_credentials", "学号或密码错误", {}};
    }
    m_wrongPasswords.erase(user);
    return sessionJson(issueSession(user, "password"));
}

// Starts a new challenge and returns it inside a 422 error, so the failed sign-in already brings
// the picture and the id that the next attempt has to send back.
OperationError AuthBackend::captchaRequired(const std::string &username, std::string message)
{
    forgetLapsedChallenges();
    std::string answer;
    // The - 1 leaves out the closing zero of the alphabet text, and bounded(n) yields 0 to n - 1,
    // so each index falls on a character.
    for (int i = 0; i < captchaLength; ++i)
        answer += captchaAlphabet[QRandomGenerator::global()->bounded(int(sizeof(captchaAlphabet) - 1))];
    const std::string id = randomText(18);
    m_captchas[id] = CaptchaChallenge {username, answer, nowS() + captchaLifetimeS};
    // A sample code, so that a person can sign in against the local backend.
    std::fprintf(stdout, "dev_backend: captcha answer %s\n", answer.c_str());
    // Output to a pipe or file is buffered; without the flush the answer could appear long after
    // the picture.
    std::fflush(stdout);

    const std::string image = "data:image/png;base64," + captchaPicture(answer).toBase64().toStdString();
    return OperationError {422, "captcha_required", std::move(message),
        Json {{"challengeId", id}, {"image", image}, {"expiresInSeconds", captchaLifetimeS}}};
}

// Adds to the sessions already there, so one user may hold several live tokens.
std::string AuthBackend::issueSession(const std::string &username, const std::string &source)
{
    std::string token = qihe::build::kAccessTokenPrefix + randomText(24); // 32 URL-safe characters
    m_sessions[token] = Session {username, source, nowS() + sessionLifetimeS};
    return token;
}

Json AuthBackend::sessionJson(const std::string &token) const
{
    // at throws for an unknown token, so callers pass one that issueSession has just made or
    // liveSession has just found.
    const Session &session = m_sessions.at(token);
    return Json {{"accessToken", token}, {"tokenType", "Bearer"}, {"username", session.username},
        {"source", session.source}, {"expiresAt", session.expiresAt}};
}

// The pointer leads into m_sessions and holds until that entry is erased; adding other sessions
// does not move it.
const Session *AuthBackend::liveSession(const std::string &token)
{
    const auto found = m_sessions.find(token);
    if (found == m_sessions.end())
        return nullptr;
    if (nowS() >= found->second.expiresAt) {
        m_sessions.erase(found);
        return nullptr;
    }
    return &found->second;
}

OperationResult AuthBackend::current(const Json &payload)
{
    // A missing or non-text token becomes an empty key, which issueSession never creates, so it
    // gets the same 401 as an unknown token.
    const std::string token = textMember(payload, "accessToken").value_or(std::string());
    if (!liveSession(token))
        return sessionInvalid();
    return sessionJson(token);
}

OperationResult AuthBackend::refresh(const Json &payload)
{
    const std::string token = textMember(payload, "accessToken").value_or(std::string());
    const Session *session = liveSession(token);
    if (!session)
        return sessionInvalid();
    // session points into the old entry, so the new one must be made before the old token is
    // erased.
    const std::string renewed = issueSession(session->username, session->source);
    m_sessions.erase(token);
    return sessionJson(renewed);
}

OperationResult AuthBackend::revoke(const Json &payload)
{
    // Erasing an unknown token does nothing, so revoking twice, or without a token, gets the same
    // empty reply.
    if (const auto token = textMember(payload, "accessToken"))
        m_sessions.erase(*token);
    return Json::object();
}

OperationResult AuthBackend::startWechat(const Json &)
{
    forgetLapsedChallenges();
    const std::string state = randomText(24);
    const std::string serviceUrl = std::string("https://") + qihe::build::kPortalHost
        + "/portal/wechat-callback?zvitApiState=" + state;
    // The service address has a query of its own, so it is encoded whole: "?" becomes %3F and "="
    // becomes %3D, which keeps the state inside the service parameter.
    const std::string authUrl = std::string("https://") + qihe::build::kSsoHost + "/authserver/login?service="
        + QUrl::toPercentEncoding(QString::fromStdString(serviceUrl)).toStdString() + "&type=weixin";
    m_wechat[state] = WechatChallenge {serviceUrl, nowS() + wechatLifetimeS, false, {}};
    m_latestState = state;
    return Json {{"state", state}, {"authUrl", authUrl}, {"serviceUrl", serviceUrl},
        {"expiresInSeconds", wechatLifetimeS}};
}

OperationResult AuthBackend::wechatStatus(const Json &payload)
{
    const auto state = textMember(payload, "state");
    if (!state)
        return invalidInput("扫码登录请求无效");
    const auto found = m_wechat.find(*state);
    if (found == m_wechat.end())
        return OperationError {404, "challenge_not_found", "扫码登录请求不存在，请重新获取二维码", {}};
    // The scan control only sets a mark; the first status check after it passes that mark as
    // signIn and creates the session.
    return wechatOutcome(*state, found->second, found->second.scanned);
}

OperationResult AuthBackend::completeWechat(const Json &payload)
{
    const auto state = textMember(payload, "state");
    const auto redirect = textMember(payload, "redirectUrl");
    if (!state || !redirect)
        return invalidInput("扫码登录请求无效");
    const auto found = m_wechat.find(*state);
    if (found == m_wechat.end())
        return OperationError {404, "challenge_not_found", "扫码登录请求不存在，请重新获取二维码", {}};

    // The portal address of this challenge, with its state and one non-blank ticket.
    const QUrl url(QString::fromStdString(*redirect));
    const QUrl service(QString::fromStdString(found->second.serviceUrl));
    const QUrlQuery query(url);
    // Fetches all values of a repeated key, so an address with two states or two tickets is
    // refused instead of being judged by the first.
    const QStringList states = query.allQueryItemValues(QStringLiteral("zvitApiState"), QUrl::FullyDecoded);
    const QStringList tickets = query.allQueryItemValues(QStringLiteral("ticket"), QUrl::FullyDecoded);
    // port(443) fills in the default, so an address without a port matches one that says :443.
    const bool fromPortal = url.isValid() && url.scheme() == service.scheme() && url.host() == service.host()
        && url.port(443) == service.port(443) && url.path() == service.path() && url.userInfo().isEmpty()
        && !url.hasFragment();
    if (!fromPortal || states != QStringList {QString::fromStdString(*state)} || tickets.size() != 1
        || tickets.constFirst().trimmed().isEmpty())
        return invalidInput("扫码登录回调地址无效");
    return wechatOutcome(*state, found->second, true);
}

// A challenge signs in one session: later status checks and completions answer that session while
// it is live, and 410 once it was renewed, revoked or has lapsed.
OperationResult AuthBackend::wechatOutcome(const std::string &state, WechatChallenge &challenge, bool signIn)
{
    // The challenge's own deadline counts only until sign-in; then the session decides. Started at
    // second 1000, it must sign in before 1300, but once it has, a check at 1400 still succeeds.
    if (challenge.token.empty()) {
        if (nowS() >= challenge.expiresAt)
            return OperationError {410, "challenge_expired", "二维码已过期，请重新获取", {}};
        if (!signIn)
            return Json {{"state", state}, {"status", "pending"}};
        challenge.scanned = true;
        challenge.token = issueSession(sampleUsername, "wechat");
    }
    if (!liveSession(challenge.token))
        return OperationError {410, "challenge_expired", "二维码已失效，请重新获取", {}};
    Json reply = {{"state", state}, {"status", "success"}};
    // The session members share no key with state and status, so the merge overwrites nothing.
    reply.update(sessionJson(challenge.token));
    return reply;
}

OperationResult AuthBackend::helpLinks(const Json &)
{
    const std::string sso = std::string("https://") + qihe::build::kSsoHost;
    return Json {{"activationUrl", sso + "/activation"}, {"forgotPasswordUrl", sso + "/password/reset"}};
}

std::variant<std::string, ControlRefusal> AuthBackend::controlTarget(const Json &body) const
{
    // Tests for presence, not for text, so that a null or numeric state is refused and does not
    // fall back to the latest challenge.
    if (body.contains("state")) {
        const auto state = textMember(body, "state");
        if (!state)
            return ControlRefusal {"\"state\" must be a text"};
        if (!m_wechat.count(*state))
            return ControlRefusal {"no WeChat challenge has that state"};
        return *state;
    }
    if (m_latestState.empty() || !m_wechat.count(m_latestState))
        return ControlRefusal {"no WeChat challenge was started"};
    return m_latestState;
}

ControlResult AuthBackend::scanWechat(const Json &body)
{
    const auto target = controlTarget(body);
    if (const auto *refusal = std::get_if<ControlRefusal>(&target))
        return *refusal;
    const std::string &state = std::get<std::string>(target);
    // controlTarget has just found this state, so at does not throw. On a challenge that has
    // lapsed or already signed in, the mark changes no reply.
    m_wechat.at(state).scanned = true;
    return Json {{"state", state}};
}

ControlResult AuthBackend::wechatTicket(const Json &body)
{
    const auto target = controlTarget(body);
    if (const auto *refusal = std::get_if<ControlRefusal>(&target))
        return *refusal;
    const std::string &state = std::get<std::string>(target);
    // serviceUrl already has a query, hence "&". The result meets the checks of completeWechat:
    // same address, one state, one ticket.
    return Json {
        {"state", state}, {"redirectUrl", m_wechat.at(state).serviceUrl + "&ticket=ST-" + randomText(15)}};
}

ControlResult AuthBackend::expireSessions(const Json &)
{
    // Includes sessions past their end that nothing has looked up since, as liveSession drops
    // those only when asked for them. WeChat challenges keep their tokens and answer 410
    // afterwards.
    const auto count = m_sessions.size();
    m_sessions.clear();
    return Json {{"expired", count}};
}

ControlResult AuthBackend::expireChallenges(const Json &)
{
    const qint64 now = nowS();
    std::size_t count = 0;
    for (auto &[id, challenge] : m_captchas) {
        if (challenge.expiresAt > now) {
            // Ended in place, not erased, so that the next use is told the captcha has expired and
            // gets a new picture. Setting it to now is enough because login tests with >=.
            challenge.expiresAt = now;
            ++count;
        }
    }
    for (auto &[state, challenge] : m_wechat) {
        // Signed-in challenges are passed over, since wechatOutcome no longer looks at their
        // deadline.
        if (challenge.token.empty() && challenge.expiresAt > now) {
            challenge.expiresAt = now;
            ++count;
        }
    }
    return Json {{"expired", count}};
}

// Runs only when a captcha or WeChat challenge is created, so lapsed entries may stay longer than
// keepLapsedS. One that ended at second 10000 is kept through 13600 and goes in the first sweep
// from 13601.
void AuthBackend::forgetLapsedChallenges()
{
    const qint64 before = nowS() - keepLapsedS;
    std::erase_if(m_captchas, [before](const auto &entry) { return entry.second.expiresAt < before; });
    // Signed-in challenges go by the same deadline while their sessions stay; a status check then
    // gets 404 although the token still works.
    std::erase_if(m_wechat, [before](const auto &entry) { return entry.second.expiresAt < before; });
}

} // namespace

void addAuthOperations(OperationRegistry &registry)
{
    // The handlers own the backend jointly, so it outlives this function and is destroyed with the
    // last of them.
    const auto backend = std::make_shared<AuthBackend>();
    // The return type follows the member passed in, so the same helper serves operations and
    // controls.
    const auto bind = [backend](auto member) {
        return [backend, member](const Json &body) { return ((*backend).*member)(body); };
    };
    registry.add("auth/login", bind(&AuthBackend::login));
    registry.add("sessions/current", bind(&AuthBackend::current));
    registry.add("sessions/refresh", bind(&AuthBackend::refresh));
    registry.add("sessions/revoke", bind(&AuthBackend::revoke));
    registry.add("auth/wechat/start", bind(&AuthBackend::startWechat));
    registry.add("auth/wechat/status", bind(&AuthBackend::wechatStatus));
    registry.add("auth/wechat/complete", bind(&AuthBackend::completeWechat));
    registry.add("accounts/help-links", bind(&AuthBackend::helpLinks));

    // Controls stand in for what happens outside the client: the scan, the portal's ticket and the
    // passing of time.
    registry.addControl("wechat_scan", bind(&AuthBackend::scanWechat));
    registry.addControl("wechat_ticket", bind(&AuthBackend::wechatTicket));
    registry.addControl("expire_sessions", bind(&AuthBackend::expireSessions));
    registry.addControl("expire_challenges", bind(&AuthBackend::expireChallenges));
}

} // namespace qihe::dev_backend
