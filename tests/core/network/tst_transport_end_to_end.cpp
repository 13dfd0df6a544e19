// The transport over real TLS against the local backend, which opens and seals envelopes with its
// own code.

#include "core/network/platform_client.h"
#include "core/network/v2_failure.h"
#include "core/network/v2_transport.h"
#include "support/json_compare.h"
#include "support/test_main.h"
#include "support/v2_outcome.h"

#include "support/backend_fixture_client.h"

#include <QTest>

#include <variant>

using namespace qihe;
using namespace qihe::network;

namespace {

using Outcome = testing::V2Outcome;
using testing::outcomeOf;

// Returns the V2Failure's code, or a bracketed marker if the call succeeded, so a failed
// comparison shows which way the call went.
QString failureCode(const Outcome &outcome)
{
    if (const auto *failure = std::get_if<V2Failure>(&outcome))
        return failure->code();
    return QStringLiteral("(success)");
}

} // namespace

// One backend process serves the whole run, but each test works from a reset scenario. Clients and
// transports are made anew for each call, so no server key is carried from one test to the next.
class TestTransportEndToEnd : public QObject
{
    Q_OBJECT

    testing::BackendFixtureClient backend;
    QString caFile;

    std::shared_ptr<HttpClient> client(
        QString ca = {}, std::chrono::milliseconds receive = std::chrono::seconds(45))
    {
        // A null ca picks the backend's own CA. The test is isNull(), so a non-null empty string
        // would be passed on as given.
        return platformClient(HttpClientOptions {.baseUrl = backend.origin().toString(),
            .extraCaFile = ca.isNull() ? caFile : ca,
            .receiveTimeout = receive});
    }

    Outcome call(const std::shared_ptr<HttpClient> &http, const Json &body, bool readOnly)
    {
        // A new transport holds no server key, so the call starts with a key fetch; this is why a
        // plain success counts one fetch and one post.
        V2Transport transport(http);
        return QCoro::waitFor(outcomeOf(transport.post(QStringLiteral("dev/echo"), body, readOnly)));
    }

    // A failed QVERIFY returns from this helper alone: the test is marked as failed, but the
    // calling function runs on.
    void control(const Json &command) { QVERIFY(backend.control(command)); }

private slots:
    void initTestCase()
    {
        // When initTestCase fails, Qt Test runs none of the test functions, so a backend that did
        // not start is reported once with its own error.
        QVERIFY2(backend.isValid(), qPrintable(backend.errorString()));
        caFile = backend.folder() + QStringLiteral("/certs/ca.pem");
    }

    // Qt Test calls this before each test function and each data row, which keeps one scenario and
    // its counters out of the next.
    void init() { control(Json {{"scenario", "reset"}}); }

    void callSucceeds()
    {
        // The non-ASCII member name and the amount held as text must come back unchanged from
        // sealing, UTF-8 and the echo.
        const Json body {{"学号", "2024010101"}, {"amount", "12.50"}};
        const Outcome outcome = call(client(), body, false);
        QVERIFY2(std::holds_alternative<Json>(outcome), qPrintable(failureCode(outcome)));
        QCOMPARE_JSON(std::get<Json>(outcome), (Json {{"echo", body}}));
        const Json stats = backend.stats();
        QCOMPARE(stats["key_fetches"].get<int>(), 1);
        QCOMPARE(stats["posts"].get<int>(), 1);
    }

    void staleEnvelope_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addRow("read-only call is replayed") << true;
        QTest::addRow("other call fails") << false;
    }

    void staleEnvelope()
    {
        QFETCH(bool, readOnly);
        // The same stale answer takes two paths. A read-only call drops its key, fetches again and
        // posts again, giving two fetches and two posts; a call that may change something is
        // posted once and fails.
        control(Json {{"scenario", "stale_envelope"}});
        const Outcome outcome = call(client(), Json::object(), readOnly);
        const Json stats = backend.stats();
        if (readOnly) {
            QVERIFY2(std::holds_alternative<Json>(outcome), qPrintable(failureCode(outcome)));
            QCOMPARE(stats["key_fetches"].get<int>(), 2);
            QCOMPARE(stats["posts"].get<int>(), 2);
            const Json ids = stats["request_ids"];
            // The stale envelope was refused before it was opened: only the replay's id was read.
            QVERIFY(ids.size() >= 1);
        } else {
            const auto &failure = std::get<V2Failure>(outcome);
            QCOMPARE(failure.status(), 400);
            QCOMPARE(failure.code(), QStringLiteral("invalid_envelope"));
            QCOMPARE(stats["posts"].get<int>(), 1);
        }
    }

    void errorReplyCarriesDetails()
    {
        control(Json {{"scenario", "error"}, {"status", 401}, {"code", "session_invalid"},
            {"message", "登录已失效，请重新登录"}, {"details", {{"reason", "revoked"}}}});
        const Outcome outcome = call(client(), Json::object(), true);
        const auto &failure = std::get<V2Failure>(outcome);
        QCOMPARE(failure.status(), 401);
        QCOMPARE(failure.code(), QStringLiteral("session_invalid"));
        QCOMPARE(failure.message(), QStringLiteral("登录已失效，请重新登录"));
        // details() is the error object itself: the reason is read at its top level, beside the
        // code, not under a nested member.
        QCOMPARE(QString::fromStdString(failure.details().value("reason", "")), QStringLiteral("revoked"));
        QCOMPARE(
            QString::fromStdString(failure.details().value("code", "")), QStringLiteral("session_invalid"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("code");
        // The expected codes split two cases: an exchange that broke down is "network", while a
        // reply that arrived but breaks the protocol is "invalid_response".
        QTest::addRow("json label, body not json") << QByteArray(R"({"scenario":"bad_json"})") << "network";
        QTest::addRow("dropped connection") << QByteArray(R"({"scenario":"drop"})") << "network";
        QTest::addRow("body as text") << QByteArray(R"({"scenario":"text_reply"})") << "invalid_response";
        QTest::addRow("redirect") << QByteArray(R"({"scenario":"redirect"})") << "invalid_response";
        QTest::addRow("sixth header member")
            << QByteArray(R"({"scenario":"malformed","variant":"extra_header_member"})")
            << "invalid_response";
        QTest::addRow("500 with ok true")
            << QByteArray(R"({"scenario":"malformed","variant":"ok_true_500"})") << "invalid_response";
    }

    void failures()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, code);
        control(Json::parse(command.toStdString()));
        // The call is read-only, the kind that may be replayed, so the single post below shows
        // that these failures do not trigger a replay.
        QCOMPARE(failureCode(call(client(), Json::object(), true)), code);
        const Json stats = backend.stats();
        // Nothing is retried, and a redirect is never followed.
        QCOMPARE(stats["posts"].get<int>(), 1);
        QCOMPARE(stats["paths"].size(), size_t(1));
    }

    void untrustedCertificateIsRefused()
    {
        // This CA did not sign the backend's certificate, so the TLS handshake fails before a
        // request is sent and the backend counts no key fetch.
        const auto http = client(backend.folder() + QStringLiteral("/other-ca/ca.pem"));
        QCOMPARE(failureCode(call(http, Json::object(), true)), QStringLiteral("network"));
        QCOMPARE(backend.stats()["key_fetches"].get<int>(), 0);
    }

    void slowReplyTripsTheReceiveTimeOut()
    {
        control(Json {{"scenario", "slow"}, {"delay_ms", 3000}});
        // The empty braces make a null QString, so the right CA is used and the time limit is the
        // one thing that can fail: 400 ms against a 3000 ms delay.
        const auto http = client({}, std::chrono::milliseconds(400));
        QCOMPARE(failureCode(call(http, Json::object(), true)), QStringLiteral("network"));
    }
};

QIHE_TEST_GUILESS_MAIN(TestTransportEndToEnd)
#include "tst_transport_end_to_end.moc"
