#pragma once

#include "core/text/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace qihe::network {

/// A failure of the HTTP client itself: no connection, a time-out, a cancelled or aborted
/// request, a reply labelled as JSON whose body does not parse, or any other transport error.
/// An HTTP status, even 4xx or 5xx, is never one of these.
class HttpClientError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A reply that came whole but that the client will not hand on: a body longer than
/// kMaxReplyBodyBytes, or a JSON body nested deeper than kMaxJsonDepth. No backend of the app sends
/// one, so it is a broken reply rather than a failed exchange (the transport's invalid response).
class ReplyRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The longest reply body the client reads: far above any reply of the app's backend, and small
/// enough that reading it stays well inside a second and its memory a few dozen megabytes.
inline constexpr qint64 kMaxReplyBodyBytes = 8 * 1024 * 1024;

/// Per-request options. The transport always asks for every status to be accepted and for
/// redirects to be left alone; a 3xx reply is then read like any other reply.
struct HttpRequestOptions
{
    bool acceptEveryStatus = true;
    bool followRedirects = false;
};

/// One HTTP reply. A body whose content type is a JSON type arrives decoded as `json`;
/// a body of any other type arrives as `text`; an empty body leaves both unset.
struct HttpResponse
{
    int status = 0;
    std::optional<Json> json;
    std::optional<QString> text;
};

/// The HTTP client of one feature: a base address, JSON requests, fixed time-outs.
/// Paths are absolute ("/api/v2/...") and resolved against the base address.
class HttpClient
{
public:
    virtual ~HttpClient() = default;

    /// The base address the client was built with, as given (the feature stores key their data by it).
    virtual QString baseUrl() const = 0;

    /// GET of `path`. Throws HttpClientError on a failure of the client itself, ReplyRefused for a
    /// reply it will not decode.
    virtual QCoro::Task<HttpResponse> get(QString path, HttpRequestOptions options) = 0;

    /// POST of `body` (already serialised JSON, sent as "application/json") to `path`.
    /// Throws HttpClientError on a failure of the client itself, ReplyRefused for a reply it will
    /// not decode.
    virtual QCoro::Task<HttpResponse> post(QString path, QByteArray body, HttpRequestOptions options) = 0;

    /// Aborts every reply under way (their awaiters see HttpClientError) and refuses new requests.
    virtual void close() = 0;
};

} // namespace qihe::network
