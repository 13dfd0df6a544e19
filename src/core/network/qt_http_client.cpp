#include "core/network/qt_http_client.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <coroutine>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace qihe::network {

namespace {

// What a finished exchange leaves behind, copied out of the reply so that the reply can go at once
// and its awaiter never depends on the client or its manager still being there.
struct Outcome
{
    QString failure; // the client's own failure; empty for an HTTP reply
    bool refused = false; // the failure is a reply the client will not read (ReplyRefused)
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Qt also reports a complete 4xx or 5xx reply through error() (400 as ProtocolInvalidOperationError,
// 404 as ContentNotFoundError, 500 as InternalServerError...). Those codes still describe a reply;
// every other code is a failure of the exchange, even when a status line had already arrived.
bool describesStatus(QNetworkReply::NetworkError error)
{
    using R = QNetworkReply;
    if (error == R::ContentReSendError) {
        return false;
    }
    return (error >= R::ContentAccessDenied && error <= R::UnknownContentError)
        || error == R::ProtocolInvalidOperationError || error == R::ProxyAuthenticationRequiredError
        || (error >= R::InternalServerError && error <= R::UnknownServerError);
}

// "application/json" and the structured "application/*+json" types, parameters and case aside.
bool isJsonType(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    const QByteArray type = (semicolon < 0 ? contentType : contentType.first(semicolon)).trimmed().toLower();
    static constexpr QByteArrayView prefix = "application/";
    static constexpr QByteArrayView suffix = "+json";
    return type == "application/json"
        || (type.size() > prefix.size() + suffix.size() && type.startsWith(prefix) && type.endsWith(suffix));
}

HttpResponse responseFrom(const Outcome &outcome)
{
    if (outcome.refused) {
        throw ReplyRefused(outcome.failure.toStdString());
    }
    if (!outcome.failure.isEmpty()) {
        throw HttpClientError(outcome.failure.toStdString());
    }
    return decodeReply(outcome.status, outcome.contentType, outcome.body);
}

QString oversizeMessage()
{
    return QStringLiteral("reply body longer than %1 bytes").arg(kMaxReplyBodyBytes);
}

QCoro::Task<HttpResponse> refuseRequest(QString reason)
{
    throw HttpClientError(reason.toStdString());
    co_return HttpResponse {};
}

QString timeoutMessage(const char *phase, std::chrono::milliseconds limit)
{
    return QStringLiteral("%1 time-out after %2 ms").arg(QLatin1String(phase)).arg(limit.count());
}

} // namespace

HttpResponse decodeReply(int status, const QByteArray &contentType, const QByteArray &body)
{
    if (body.size() > kMaxReplyBodyBytes) {
        throw ReplyRefused(oversizeMessage().toStdString());
    }
    HttpResponse response;
    response.status = status;
    if (body.isEmpty()) {
        return response;
    }
    if (!isJsonType(contentType)) {
        response.text = QString::fromUtf8(body);
        return response;
    }
    try {
        response.json = parseJson(std::string_view(body.constData(), std::size_t(body.size())));
    } catch (const JsonReadError &error) {
        if (error.reason() == JsonReadError::Reason::tooDeep) {
            throw ReplyRefused(error.what());
        }
        throw HttpClientError(std::string("reply labelled as JSON does not parse: ") + error.what());
    }
    return response;
}

namespace detail {

/// One request under way: watches its reply, runs its three time-outs, and releases its awaiter.
///
/// One timer follows the exchange through three phases, each with its own limit:
/// - connecting, from the start until the connection is up: `encrypted` for TLS, or the first sign
///   of the request being written (`requestSent`, upload progress);
/// - sending, until the whole request is out: `requestSent` for a request without a body; for one
///   with a body, the upload progress reaching its total (Qt 6.4 emits `requestSent` once the first
///   16 KB are written, and the last upload progress signal is never throttled);
/// - receiving: the request is out and any word from the backend (headers, body bytes) starts the
///   receive limit over.
/// A signal of a later phase ends the earlier ones, so a missed signal never stalls the exchange.
class Exchange final : public QObject
{
public:
    Exchange(QNetworkReply *reply, bool hasBody, const HttpClientOptions &options)
        : m_reply(reply)
        , m_hasBody(hasBody)
        , m_connectTimeout(options.connectTimeout)
        , m_sendTimeout(options.sendTimeout)
        , m_receiveTimeout(options.receiveTimeout)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Exchange::timedOut);
        connect(reply, &QNetworkReply::encrypted, this, &Exchange::connectionUp);
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            connectionUp();
            if (!m_hasBody) {
                requestOut();
            }
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (sent > 0) {
                connectionUp();
                if (sent == total) {
                    requestOut();
                }
            }
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, &Exchange::heardFromBackend);
        connect(reply, &QNetworkReply::readyRead, this, &Exchange::heardFromBackend);
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            // A body announced or arriving beyond the limit is dropped at once, not held in memory.
            if (received > kMaxReplyBodyBytes || total > kMaxReplyBodyBytes) {
                m_refused = true;
                abort(oversizeMessage());
            } else if (received > 0) {
                heardFromBackend();
            }
        });
        connect(reply, &QNetworkReply::finished, this, &Exchange::replyFinished);
        arm(m_connectTimeout);
    }
    Q_DISABLE_COPY_MOVE(Exchange)

    bool isSettled() const { return m_outcome.has_value(); }
    const Outcome &outcome() const { return *m_outcome; }

    /// Ends the exchange unless it has settled; its awaiter sees `reason` as HttpClientError.
    void abort(const QString &reason)
    {
        if (isSettled()) {
            return;
        }
        m_abortReason = reason;
        if (m_reply) {
            m_reply->abort(); // emits finished() at once
        }
        if (!isSettled()) {
            replyFinished();
        }
    }

    /// `co_await exchange.settled();` resumes on a later turn of the event loop once the exchange
    /// has settled (at once when it already has).
    auto settled()
    {
        struct Awaiter
        {
            Exchange *exchange;
            bool await_ready() const noexcept { return exchange->isSettled(); }
            void await_suspend(std::coroutine_handle<> handle) noexcept { exchange->m_awaiter = handle; }
            void await_resume() const noexcept { }
        };
        return Awaiter {this};
    }

private:
    enum class Phase { Connecting, Sending, Receiving };

    void arm(std::chrono::milliseconds limit)
    {
        if (limit.count() > 0) {
            m_timer.start(limit);
        } else {
            m_timer.stop();
        }
    }

    void connectionUp()
    {
        if (m_phase == Phase::Connecting) {
            m_phase = Phase::Sending;
            arm(m_sendTimeout);
        }
    }

    void requestOut()
    {
        if (m_phase != Phase::Receiving) {
            m_phase = Phase::Receiving;
            arm(m_receiveTimeout);
        }
    }

    // The backend spoke, so the request is out as well: the receive limit starts over.
    void heardFromBackend()
    {
        m_phase = Phase::Receiving;
        arm(m_receiveTimeout);
    }

    void timedOut()
    {
        switch (m_phase) {
        case Phase::Connecting:
            abort(timeoutMessage("connect", m_connectTimeout));
            break;
        case Phase::Sending:
            abort(timeoutMessage("send", m_sendTimeout));
            break;
        case Phase::Receiving:
            abort(timeoutMessage("receive", m_receiveTimeout));
            break;
        }
    }

    void replyFinished()
    {
        if (isSettled()) {
            return;
        }
        m_timer.stop();
        Outcome outcome;
        if (!m_abortReason.isEmpty()) {
            outcome.failure = m_abortReason;
            outcome.refused = m_refused;
        } else if (!m_reply) {
            outcome.failure = QStringLiteral("the reply went away");
        } else {
            const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const QNetworkReply::NetworkError error = m_reply->error();
            if (status.isValid() && (error == QNetworkReply::NoError || describesStatus(error))) {
                outcome.status = status.toInt();
                outcome.contentType = m_reply->rawHeader("Content-Type");
                outcome.body = m_reply->readAll();
            } else {
                outcome.failure
                    = QStringLiteral("transport error %1: %2").arg(int(error)).arg(m_reply->errorString());
            }
        }
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->deleteLater();
            m_reply.clear();
        }
        m_outcome = std::move(outcome);
        if (m_awaiter) {
            QTimer::singleShot(0, [handle = std::exchange(m_awaiter, {})] { handle.resume(); });
        }
    }

    QPointer<QNetworkReply> m_reply;
    bool m_hasBody;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_sendTimeout;
    std::chrono::milliseconds m_receiveTimeout;
    QTimer m_timer; // the time-out of the current phase
    Phase m_phase = Phase::Connecting;
    QString m_abortReason;
    bool m_refused = false; // the abort drops a reply the client will not read
    std::optional<Outcome> m_outcome;
    std::coroutine_handle<> m_awaiter;
};

} // namespace detail

namespace {

// Owns the exchange until it settles; touches nothing of the client, which may be gone by then.
QCoro::Task<HttpResponse> awaitExchange(std::shared_ptr<detail::Exchange> exchange)
{
    co_await exchange->settled();
    co_return responseFrom(exchange->outcome());
}

// The system's CAs, read once per process on a worker of the global pool (the application waits
// for its workers before it ends): the read parses the whole system list, longer than the app
// takes to show its first screen, and the first request waits for it only if it comes earlier.
// The result is kept until exit on purpose: certificates released after the TLS backend has been
// unloaded would crash the exit.
std::shared_future<QList<QSslCertificate>> systemCaCertificates()
{
    static const auto *certificates = [] {
        auto promise = std::make_shared<std::promise<QList<QSslCertificate>>>();
        auto *future = new std::shared_future<QList<QSslCertificate>>(promise->get_future().share());
        QThreadPool::globalInstance()->start(
            [promise] { promise->set_value(QSslConfiguration::systemCaCertificates()); });
        return future;
    }();
    return *certificates;
}

} // namespace

QtHttpClient::QtHttpClient(HttpClientOptions options)
    : m_options(std::move(options))
    , m_tls(QSslConfiguration::defaultConfiguration())
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_options.extraCaFile.isEmpty()) {
        // A configured CA that cannot be used fails every request rather than quietly falling back
        // to the system's CAs: a local build pointed at a missing file should say so on first use.
        QFile file(m_options.extraCaFile);
        QList<QSslCertificate> extra;
        if (file.open(QIODevice::ReadOnly)) {
            extra = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        }
        if (extra.isEmpty()) {
            m_setupError = QStringLiteral("the extra CA file %1 holds no readable certificate")
                               .arg(m_options.extraCaFile);
        } else {
            // The default configuration loads the system's CAs on demand and its list is empty; adding
            // to it would switch that off and leave the extra CA alone. Start from the full list.
            m_extraCas = extra;
            m_systemCas = systemCaCertificates();
        }
    }
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtHttpClient::~QtHttpClient()
{
    // Deleting the manager would drop its replies without finished(): abort them first.
    close();
}

QString QtHttpClient::baseUrl() const
{
    return m_options.baseUrl;
}

QCoro::Task<HttpResponse> QtHttpClient::get(QString path, HttpRequestOptions options)
{
    return send(QNetworkAccessManager::GetOperation, path, {}, options);
}

QCoro::Task<HttpResponse> QtHttpClient::post(QString path, QByteArray body, HttpRequestOptions options)
{
    return send(QNetworkAccessManager::PostOperation, path, body, options);
}

void QtHttpClient::close()
{
    m_closed = true;
    // abort() settles synchronously, and awaiters resume only on a later turn, so nothing can change
    // the list while it is walked; take it anyway so that the walk does not depend on that.
    const auto exchanges = std::exchange(m_exchanges, {});
    for (const auto &weak : exchanges) {
        if (const auto exchange = weak.lock()) {
            exchange->abort(QStringLiteral("the HTTP client was closed"));
        }
    }
}

// Starts the request at once, so that it is under way even before the task is awaited.
QCoro::Task<HttpResponse> QtHttpClient::send(QNetworkAccessManager::Operation operation, const QString &path,
    const QByteArray &body, HttpRequestOptions options)
{
    if (m_closed) {
        return refuseRequest(QStringLiteral("the HTTP client is closed"));
    }
    if (!m_setupError.isEmpty()) {
        return refuseRequest(m_setupError);
    }
    if (!options.acceptEveryStatus || options.followRedirects) {
        // Every status is a reply and redirects are left to the caller; nothing else is offered.
        return refuseRequest(QStringLiteral("unsupported request options"));
    }
    const QUrl url = resolve(path);
    if (!url.isValid()) {
        return refuseRequest(
            QStringLiteral("cannot build a request address from %1 and %2").arg(m_options.baseUrl, path));
    }

    QNetworkRequest request = makeRequest(url, operation);
    QNetworkReply *reply = nullptr;
    if (operation == QNetworkAccessManager::GetOperation) {
        reply = m_manager->get(request);
    } else if (!body.isEmpty()) {
        reply = m_manager->post(request, body);
    } else {
        // Qt 6.4 never emits requestSent for a POST of an empty body; the same request sent without
        // an upload device does, and keeps the same headers.
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        reply = m_manager->sendCustomRequest(request, QByteArrayLiteral("POST"));
    }
    auto exchange = std::make_shared<detail::Exchange>(reply, !body.isEmpty(), m_options);
    std::erase_if(m_exchanges, [](const auto &weak) {
        const auto other = weak.lock();
        return !other || other->isSettled();
    });
    m_exchanges.push_back(exchange);
    return awaitExchange(std::move(exchange));
}

QNetworkRequest QtHttpClient::makeRequest(const QUrl &url, QNetworkAccessManager::Operation operation) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/1.1 only: its reply signals are the ones the time-outs are measured by.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "application/json");
    if (operation == QNetworkAccessManager::PostOperation) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    if (url.scheme() == QLatin1String("https")) {
        if (m_systemCas.valid()) {
            m_tls.setCaCertificates(m_systemCas.get() + m_extraCas);
            m_systemCas = {};
        }
        request.setSslConfiguration(m_tls);
    }
    return request;
}

// The base address with its trailing "/" (if any) dropped, then the absolute path.
QUrl QtHttpClient::resolve(const QString &path) const
{
    QString text = m_options.baseUrl;
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        text += QLatin1Char('/');
    }
    text += path;
    const QUrl url(text, QUrl::StrictMode);
    const bool supported = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    return url.isValid() && supported && !url.host().isEmpty() ? url : QUrl();
}

} // namespace qihe::network
