/*
 * Builds the request body for each ops call and posts it through the shared transport. The public
 * methods are plain functions: they assemble the body at once and return the task of a helper
 * coroutine, which holds its own transport pointer and so does not depend on the OpsApi object.
 * Replies come back as raw JSON, whole or reduced to one member; checking them is left to the
 * caller.
 */
#include "features/ops/data/ops_api.h"

#include "core/text/json_fields.h"

namespace qihe::ops {

namespace {

using Transport = std::shared_ptr<network::V2Transport>;

// Who is asking: the fields that open most bodies.
Json clientFields(const AppIdentity &identity)
{
    Json body = Json::object();
    body["platform"] = toUtf8(appPlatformName(identity.platform()));
    body["version"] = toUtf8(identity.version());
    body["buildNumber"] = identity.buildNumber();
    return body;
}

// `body` followed by the members of `extra` in their order.
Json appended(Json body, const Json &extra)
{
    if (extra.is_object()) {
        // On a name that both have, the value from `extra` replaces the one in `body`.
        for (const auto &item : extra.items())
            body[item.key()] = item.value();
    }
    return body;
}

QCoro::Task<Json> post(Transport transport, QString path, Json body, bool readOnly)
{
    auto call = transport->post(std::move(path), std::move(body), readOnly);
    Json data = co_await std::move(call);
    co_return data;
}

QCoro::Task<Json> postForMember(Transport transport, QString path, Json body, bool readOnly, std::string key)
{
    auto call = post(std::move(transport), std::move(path), std::move(body), readOnly);
    const Json data = co_await std::move(call);
    // The member is passed on without a type check; the repository tests whether it is usable.
    co_return text::jsonMember(data, key);
}

// Only the reply's data is dropped. The call is still awaited, so a failure reaches the caller.
QCoro::Task<> postIgnoringReply(Transport transport, QString path, Json body)
{
    auto call = post(std::move(transport), std::move(path), std::move(body), false);
    co_await std::move(call);
}

} // namespace

OpsApi::OpsApi(std::shared_ptr<network::V2Transport> transport)
    : m_transport(std::move(transport))
{ }

QCoro::Task<Json> OpsApi::bootstrap(AppIdentity identity) const
{
    Json body = clientFields(identity);
    body["channel"] = "stable";
    // Sent even when the host app gave no system version; the text is then empty.
    body["osVersion"] = toUtf8(identity.osVersion());
    return post(m_transport, QStringLiteral("app/bootstrap"), std::move(body), false);
}

QCoro::Task<Json> OpsApi::checkUpdate(AppIdentity identity) const
{
    Json body = clientFields(identity);
    body["channel"] = "stable";
    return post(m_transport, QStringLiteral("releases/check"), std::move(body), true);
}

QCoro::Task<Json> OpsApi::announcements(AppIdentity identity) const
{
    Json body = Json::object();
    body["platform"] = toUtf8(appPlatformName(identity.platform()));
    body["buildNumber"] = identity.buildNumber();
    // Asks for announcements past their end as well, so the list can hold more than the current
    // ones.
    body["includeExpired"] = true;
    return postForMember(m_transport, QStringLiteral("announcements/list"), std::move(body), true, "items");
}

QCoro::Task<Json> OpsApi::submitFeedback(AppIdentity identity, Json fields) const
{
    Json body = clientFields(identity);
    body["osVersion"] = toUtf8(identity.osVersion());
    // The client fields come first, then the category, content and other members prepared by the
    // repository.
    return postForMember(m_transport, QStringLiteral("feedback/submit"), appended(std::move(body), fields),
        false, "receiptToken");
}

QCoro::Task<Json> OpsApi::myFeedback(QStringList tokens) const
{
    Json list = Json::array();
    for (const QString &token : tokens)
        list.push_back(toUtf8(token));
    Json body = Json::object();
    body["receiptTokens"] = std::move(list);
    return postForMember(m_transport, QStringLiteral("feedback/mine"), std::move(body), true, "items");
}

QCoro::Task<> OpsApi::report(AppIdentity identity, Json report) const
{
    Json body = clientFields(identity);
    body["osVersion"] = toUtf8(identity.osVersion());
    return postIgnoringReply(
        m_transport, QStringLiteral("diagnostics/report"), appended(std::move(body), report));
}

} // namespace qihe::ops
