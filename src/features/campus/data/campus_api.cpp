#include "features/campus/data/campus_api.h"

#include "core/network/v2_failure.h"
#include "features/campus/domain/campus_failure.h"

#include <optional>

namespace qihe::campus {

namespace {

using network::V2Failure;

// The sign-in has moved on, or there is no session: either wins over whatever came back.
void checkSession(const CampusSessionAccess &session, qint64 revision)
{
    if (session.revision() != revision)
        throw CampusFailure(CampusFailureKind::cancelled, QString::fromUtf16(kSignInChangedMessage));
    if (!session.token())
        throw CampusFailure(CampusFailureKind::unauthenticated, QString::fromUtf16(kSignInAgainMessage));
}

// The first row that matches an error reply (or a transport failure) decides its kind. For a
// top-up only a definite refusal is reported as such; anything else leaves the outcome open.
CampusFailure mapped(const V2Failure &failure, CampusFeature feature)
{
    const qint64 status = failure.status();
    const QString &code = failure.code();
    const CampusFailure::Details details {.operation = std::nullopt, .code = code};
    const auto as = [&](CampusFailureKind kind) { return CampusFailure(kind, failure.message(), details); };

    if (status == 400 && code == u"invalid_input")
        return as(CampusFailureKind::validation);
    if (status == 422 && (code == u"school_rejected" || code == u"payment_rejected"))
        return as(CampusFailureKind::rejected);
    // The school was never asked (rate limit, school down): certain for a top-up too.
    if ((status == 429 && code == u"school_rate_limited") || (status == 503 && code == u"school_unavailable"))
        return as(CampusFailureKind::server);
    // The school was asked and its answer could not be read: a read may be tried again, but a top-up
    // may have been booked, so it falls through to the open outcome below.
    if (status == 502 && code == u"school_response_invalid" && !movesMoney(feature))
        return as(CampusFailureKind::server);
    if (movesMoney(feature))
        return CampusFailure(
            CampusFailureKind::outcomeUnknown, QString::fromUtf16(kPaymentUnconfirmedMessage), details);
    if (status == 0 && code == u"network")
        return as(CampusFailureKind::network);
    if (status == 0 && code == u"invalid_response")
        return as(CampusFailureKind::invalidResponse);
    if (status == 403)
        return as(CampusFailureKind::forbidden);
    if (status >= 500 || status == 429)
        return as(CampusFailureKind::server);
    return as(CampusFailureKind::rejected);
}

QCoro::Task<Json> runChecked(std::shared_ptr<network::V2Transport> transport,
    std::shared_ptr<CampusSessionAccess> session, CampusFeature feature, Json params)
{
    const qint64 revision = session->revision();
    checkSession(*session, revision);

    auto renewal = session->refresh();
    co_await std::move(renewal);
    checkSession(*session, revision);
    const QString token = *session->token();

    Json body = params.is_object() ? std::move(params) : Json::object();
    body["accessToken"] = token.toStdString();

    std::optional<V2Failure> refused;
    try {
        auto call = transport->post(pathOf(feature), std::move(body), !movesMoney(feature));
        Json data = co_await std::move(call);
        checkSession(*session, revision);
        co_return data;
    } catch (const V2Failure &failure) {
        refused = failure;
    }

    checkSession(*session, revision);
    if (refused->status() == 401 && refused->code() == u"session_invalid") {
        auto invalidation = session->invalidate(token);
        co_await std::move(invalidation);
        throw CampusFailure(CampusFailureKind::unauthenticated, refused->message(),
            CampusFailure::Details {.operation = std::nullopt, .code = refused->code()});
    }
    throw mapped(*refused, feature);
}

QCoro::Task<Json> runMapped(std::shared_ptr<network::V2Transport> transport,
    std::shared_ptr<CampusSessionAccess> session, CampusFeature feature, Json params)
{
    std::exception_ptr error;
    try {
        auto call = runChecked(std::move(transport), std::move(session), feature, std::move(params));
        Json data = co_await std::move(call);
        co_return data;
    } catch (...) {
        error = std::current_exception();
    }
    throw campusFailure(error, keyOf(feature));
}

} // namespace

CampusApi::CampusApi(std::shared_ptr<network::HttpClient> client,
    std::shared_ptr<CampusSessionAccess> session, const async::Clock &clock)
    : m_transport(std::make_shared<network::V2Transport>(client, clock))
    , m_client(std::move(client))
    , m_session(std::move(session))
{ }

CampusApi::~CampusApi() = default;

QCoro::Task<Json> CampusApi::run(CampusFeature feature, Json params)
{
    return runMapped(m_transport, m_session, feature, std::move(params));
}

} // namespace qihe::campus
