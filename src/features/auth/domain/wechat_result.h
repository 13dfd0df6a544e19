#pragma once

#include "features/auth/domain/auth_session.h"
#include "features/auth/domain/wechat_status.h"

#include <optional>

namespace qihe::auth {

/// The answer of a WeChat status check or completion: the status and, with success, the session.
class WechatResult
{
public:
    explicit WechatResult(WechatStatus status, std::optional<AuthSession> session = std::nullopt)
        : m_status(status)
        , m_session(std::move(session))
    { }

    WechatStatus status() const { return m_status; }
    const std::optional<AuthSession> &session() const { return m_session; }

    friend bool operator==(const WechatResult &, const WechatResult &) = default;

private:
    WechatStatus m_status;
    std::optional<AuthSession> m_session;
};

} // namespace qihe::auth
