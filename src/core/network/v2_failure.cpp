/*
 * Builds the failures a backend call can end in, with fixed codes and user-facing texts for the
 * transport's own.
 */
#include "core/network/v2_failure.h"

namespace qihe::network {

// m_text is declared last, so toString() already finds m_status and m_code set; what() can then
// return a stored string without allocating.
V2Failure::V2Failure(qint64 status, QString code, QString message, Json details)
    : m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_text(toString().toStdString())
{ }

QString V2Failure::toString() const
{
    return QStringLiteral("V2Failure(%1, %2)").arg(m_status).arg(m_code);
}

V2Failure V2Failure::staleEnvelope()
{
    return V2Failure(400, QStringLiteral("invalid_envelope"), QStringLiteral("加密请求失效，请重试"));
}

V2Failure V2Failure::network()
{
    return V2Failure(0, QStringLiteral("network"), QStringLiteral("网络连接失败，请检查网络后重试"));
}

V2Failure V2Failure::invalidResponse()
{
    return V2Failure(0, QStringLiteral("invalid_response"), QStringLiteral("无法验证服务器响应，请稍后重试"));
}

} // namespace qihe::network
