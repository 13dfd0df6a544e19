#pragma once

#include "core/text/json.h"

#include <QString>

#include <exception>
#include <string>

namespace qihe::network {

/// How a backend call failed: the HTTP status (0 when no usable exchange took place or the failure
/// arose in the app), the backend's error code or one of the transport's own, the user-facing
/// message shown unchanged by the screens, and a copy of the backend's whole error object (empty
/// for the transport's own failures).
class V2Failure : public std::exception
{
public:
    V2Failure(qint64 status, QString code, QString message, Json details = Json::object());

    qint64 status() const { return m_status; }
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const Json &details() const { return m_details; }

    /// "V2Failure(status, code)": the message and the details never appear in it.
    QString toString() const;
    const char *what() const noexcept override { return m_text.c_str(); }

    // The transport's own failures.
    static V2Failure staleEnvelope();
    static V2Failure network();
    static V2Failure invalidResponse();

private:
    qint64 m_status;
    QString m_code;
    QString m_message;
    Json m_details;
    std::string m_text;
};

} // namespace qihe::network
