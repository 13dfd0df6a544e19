#pragma once

#include "core/async/clock.h"
#include "core/network/http_client.h"
#include "core/network/v2_transport.h"
#include "core/text/json.h"
#include "features/campus/data/campus_feature.h"
#include "features/campus/data/campus_session_access.h"

#include <QCoroTask>

#include <memory>

namespace qihe::campus {

inline constexpr char16_t kSignInChangedMessage[] = u"登录状态已改变";
inline constexpr char16_t kSignInAgainMessage[] = u"请重新登录";
inline constexpr char16_t kPaymentUnconfirmedMessage[] = u"未能确认交易结果，请先核对余额和流水，勿重复支付";

/// Sends the campus operations to the backend: attaches the session's token, renews it first
/// when needed, makes sure the answer still belongs to the sign-in that asked, and turns every
/// failure into a CampusFailure naming the operation. Keeps nothing between requests and never
/// touches the cache; the repository is its one caller.
///
/// Its own transport (and so its own server key) runs over the campus HTTP client, whose base
/// address the repository reads to scope its cache.
class CampusApi
{
public:
    CampusApi(std::shared_ptr<network::HttpClient> client, std::shared_ptr<CampusSessionAccess> session,
        const async::Clock &clock = async::systemClock());
    virtual ~CampusApi();
    CampusApi(const CampusApi &) = delete;
    CampusApi &operator=(const CampusApi &) = delete;

    /// Runs `feature` with the request members `params` (a JSON object; the caller's copy is not
    /// changed) and yields the reply's data object. Throws CampusFailure with operation
    /// keyOf(feature). The runner's state is shared with the call, so a call may outlive it.
    virtual QCoro::Task<Json> run(CampusFeature feature, Json params = Json::object());

    const std::shared_ptr<network::HttpClient> &client() const { return m_client; }
    const std::shared_ptr<CampusSessionAccess> &session() const { return m_session; }

private:
    std::shared_ptr<network::V2Transport> m_transport;
    std::shared_ptr<network::HttpClient> m_client;
    std::shared_ptr<CampusSessionAccess> m_session;
};

} // namespace qihe::campus
