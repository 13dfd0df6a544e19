// The local backend, driven through its CTest fixture with plain Qt networking.

#include "support/backend_fixture_client.h"
#include "envelope_probe.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace qihe;
using namespace qihe::testing;

namespace {

// Drives a running backend over the network: tests fetch its public key, seal a request with it,
// post the envelope and read the reply back as a short verdict string. Scenarios queued through
// the client's control call change later replies, and the stats call reports what the backend
// recorded, so a test can check both what came back and what was counted. The tests share one
// fixture client and one backend process, which is why init() resets the backend before they run.
// The last test instead starts a second backend process, to check the routes it has when test
// control is not asked for.
const QString echoPath = QStringLiteral("/api/v2/dev/echo");

} // namespace

// Qt Test runs the private slots in declaration order. A slot whose name ends in _data supplies
// the rows for the slot of the same name without that ending, and initTestCase() and init() are
// reserved names that the framework calls itself.
class TestDevBackend final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void servesItsEnvelopeKey();
    void echoesThroughSealedEnvelopes();
    void refusesEnvelopesItCannotAccept_data();
    void refusesEnvelopesItCannotAccept();
    void refusesAReusedRequestId();
    void answersUnknownOperationsWithSealed404();
    void scenarioShapesTheNextReply_data();
    void scenarioShapesTheNextReply();
    void scenariosQueueWithCountAndPath();
    void rotatedKeyMakesOldEnvelopesStale();
    void slowReplyDoesNotBlockOtherRequests();
    void slowReplyToAClientThatLeftIsSkipped();
    void refusesBadControlBodies_data();
    void refusesBadControlBodies();
    void withoutTestControlServesNoControlRoutes();

private:
    // Sends a real GET, so it raises the backend's key_fetches counter. A test that compares that
    // counter has to account for its own calls.
    ProbeKey fetchKey();
    ProbeReading call(const ProbeRequest &request, HttpExchange *exchangeOut = nullptr);

    // Shared by all tests. What they do to the backend through it stays until the next reset in
    // init().
    BackendFixtureClient m_client;
};

// A test sealing several requests can fetch the key once and reuse it, as long as no rotate_key
// scenario comes in between.
ProbeKey TestDevBackend::fetchKey()
{
    const HttpExchange exchange = m_client.get(QStringLiteral("/api/v2/security/public-key"));
    // A body that is not JSON gives an empty document, which is turned into a missing key here, so
    // that one check below covers a bad status, a bad body and an unusable key.
    const auto document = exchange.json();
    const auto key = document ? readProbeKey(*document) : std::nullopt;
    if (exchange.status != 200 || !key) {
        // QVERIFY cannot be used in a function that returns a value, since it expands to a plain
        // return. qFail records the failure but does not leave the calling test, which goes on
        // with an empty key.
        QTest::qFail("the key endpoint did not answer a usable key", __FILE__, __LINE__);
        return {};
    }
    return *key;
}

// The reader gets the request as well as the reply, because a reply is judged against what was
// sent: its path and request id have to match. Pass exchangeOut when a test also needs the raw
// status, content type or error, which the verdict does not carry.
ProbeReading TestDevBackend::call(const ProbeRequest &request, HttpExchange *exchangeOut)
{
    const HttpExchange exchange = m_client.post(QString::fromStdString(request.path), request.body);
    if (exchangeOut)
        *exchangeOut = exchange;
    return readProbeReply(request, exchange);
}

void TestDevBackend::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so a missing fixture
    // shows up as one message and not as a long row of network errors.
    QVERIFY2(m_client.isValid(), qPrintable(m_client.errorString()));
}

void TestDevBackend::init()
{
    // Runs before each test function and also before each data row. Tests compare counters with
    // absolute values, such as posts being 1, and expect no scenario left over, so both depend on
    // this reset.
    QVERIFY(m_client.control({{"scenario", "reset"}}));
}

void TestDevBackend::servesItsEnvelopeKey()
{
    // Uses the client directly and not fetchKey(), because the status and content type are checked
    // as well and the key must have been fetched exactly once for the counter check below.
    const HttpExchange exchange = m_client.get(QStringLiteral("/api/v2/security/public-key"));
    QCOMPARE(exchange.status, 200);
    QCOMPARE(exchange.contentType, QByteArray("application/json"));
    const auto document = exchange.json();
    QVERIFY(document);
    const auto key = readProbeKey(*document);
    QVERIFY(key);
    // RSA-2048 (the top bit of 256 bytes set), exponent 65537, all strict base64url.
    QCOMPARE(key->modulus.size(), 256);
    // Plain char may be signed, in which case a byte such as 0xC3 would read as -61 and fail the
    // comparison. The cast makes it 195.
    QVERIFY(static_cast<unsigned char>(key->modulus[0]) >= 0x80);
    QCOMPARE(key->exponent, QByteArray::fromHex("010001"));
    // Checks the text as sent, not just the decoded number. 65537 is the three bytes 01 00 01,
    // which encode to exactly four characters, so a leading zero byte or padding would change the
    // string.
    QCOMPARE(
        QByteArray::fromStdString((*document)["public_key"]["e"].get<std::string>()), QByteArray("AQAB"));

    // The reset sent by init() is itself a control call, yet posts is 0 here: control calls are
    // not part of that counter.
    const Json stats = m_client.stats();
    QCOMPARE(stats["key_fetches"].get<int>(), 1);
    QCOMPARE(stats["posts"].get<int>(), 0);
}

void TestDevBackend::echoesThroughSealedEnvelopes()
{
    // Mixes the values most easily altered on the way: text outside ASCII, an integer beside a
    // fraction, and an array holding a null.
    const Json payload = {{"text", "校园 ✓"}, {"n", 12}, {"f", 12.5}, {"list", {1, "two", nullptr}}};
    const ProbeRequest request = sealProbe(fetchKey(), echoPath.toStdString(), payload);
    HttpExchange exchange;
    const ProbeReading reading = call(request, &exchange);

    QCOMPARE(exchange.status, 200);
    QCOMPARE(exchange.contentType, QByteArray("application/json"));
    QCOMPARE(reading.verdict, QStringLiteral("success"));
    // Header members in the backend's order, and member order and number types of the payload kept.
    const Json header = {{"typ", "JWE"}, {"alg", "dir"}, {"enc", "A256GCM"}, {"path", request.path},
        {"request_id", request.requestId}};
    // Compares the serialised text because JSON equality is looser: 12 and 12.0 are equal as
    // values, while dump() writes them differently. Comparing the text also pins the order of the
    // members.
    QCOMPARE(QString::fromStdString(reading.header.dump()), QString::fromStdString(header.dump()));
    QCOMPARE(QString::fromStdString(reading.data.dump()),
        QString::fromStdString(Json {{"ok", true}, {"data", {{"echo", payload}}}}.dump()));

    // Shows that the backend recorded the id and path that were sealed into this request, and
    // counted it once.
    const Json stats = m_client.stats();
    QCOMPARE(stats["posts"].get<int>(), 1);
    QCOMPARE(stats["request_ids"], Json::array({request.requestId}));
    QCOMPARE(stats["paths"], Json::array({request.path}));
}

void TestDevBackend::refusesEnvelopesItCannotAccept_data()
{
    // The row name is also the selector that the test compares against. A name changed in one
    // place only would leave the envelope intact, and the row would then fail with a success
    // verdict.
    QTest::addColumn<QString>("defect");
    for (const char *defect :
        {"body is not JSON", "no jwe member", "four segments", "padded nonce", "unknown kid",
            "tampered ciphertext", "sealed path differs", "16-byte response key", "request id is not a UUID"})
        QTest::addRow("%s", defect) << QString::fromLatin1(defect);
}

void TestDevBackend::refusesEnvelopesItCannotAccept()
{
    QFETCH(QString, defect);
    // These four defects have to go in before sealing. Changed afterwards, they would break the
    // authentication of the envelope, and the row would test tampering and not the rule it is
    // named after.
    ProbeOptions options;
    if (defect == "unknown kid")
        options.kid = "dev-unknown";
    else if (defect == "sealed path differs")
        options.sealedPath = "/api/v2/dev/other";
    else if (defect == "16-byte response key")
        options.responseKeySize = 16;
    else if (defect == "request id is not a UUID")
        options.requestId = "not-a-uuid";
    ProbeRequest request = sealProbe(fetchKey(), echoPath.toStdString(), Json::object(), options);

    // A compact JWE is five base64url segments joined by dots: header, encrypted key, nonce,
    // ciphertext and tag. Index 2 below is therefore the nonce and index 3 the ciphertext, and
    // removing the last segment drops the tag.
    QList<QByteArray> segments
        = QByteArray::fromStdString(Json::parse(request.body.toStdString())["jwe"].get<std::string>())
              .split('.');
    // The tampered character becomes 'B' if it was 'A' and 'A' otherwise, so it surely changes and
    // stays within the base64url alphabet. The segment still decodes, and the refusal has to come
    // from authentication.
    if (defect == "four segments")
        segments.removeLast();
    else if (defect == "padded nonce")
        segments[2] += '=';
    else if (defect == "tampered ciphertext")
        segments[3][0] = segments[3][0] == 'A' ? 'B' : 'A';
    const QByteArray compact = segments.join('.');
    // In the first two cases the envelope itself is intact and just its wrapping is wrong: sent
    // bare, or under a member name other than "jwe".
    if (defect == "body is not JSON")
        request.body = compact;
    else if (defect == "no jwe member")
        request.body = QByteArray::fromStdString(Json {{"envelope", compact.toStdString()}}.dump());
    else
        request.body = QByteArray::fromStdString(Json {{"jwe", compact.toStdString()}}.dump());

    // All nine defects give the same verdict, so the caller is not told which check refused the
    // envelope.
    QCOMPARE(call(request).verdict, QStringLiteral("stale"));
    // A refused envelope leaves no request id on record. This differs from the stale_envelope
    // scenario, where the envelope is good and its id is recorded although the answer is "stale".
    QCOMPARE(m_client.stats()["request_ids"], Json::array());
}

void TestDevBackend::refusesAReusedRequestId()
{
    // Sealed once and posted twice, so both posts carry the same request id. Sealing again for the
    // second call would give it a new id, and it would succeed.
    const ProbeRequest request = sealProbe(fetchKey(), echoPath.toStdString(), Json::object());
    QCOMPARE(call(request).verdict, QStringLiteral("success"));
    QCOMPARE(call(request).verdict, QStringLiteral("stale"));
}

void TestDevBackend::answersUnknownOperationsWithSealed404()
{
    HttpExchange exchange;
    // The verdict "error" and not "not_envelope" shows that the 404 came back as a sealed reply
    // that opened correctly. The path is sealed as well as posted, so the envelope is accepted
    // before the operation is looked up.
    const ProbeReading reading
        = call(sealProbe(fetchKey(), "/api/v2/dev/no/such/operation", Json::object()), &exchange);
    QCOMPARE(exchange.status, 404);
    QCOMPARE(reading.verdict, QStringLiteral("error"));
    QCOMPARE(reading.data["error"]["code"], "not_found");
    QVERIFY(reading.data["error"]["message"].is_string());
}

void TestDevBackend::scenarioShapesTheNextReply_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QByteArray>("contentType"); // prefix; empty: not checked

    // Builds the control body for one variant of the malformed scenario, so that the rows below
    // differ just in the variant and the verdict it must lead to.
    const auto malformed = [](const char *variant) {
        return QByteArray::fromStdString(Json {{"scenario", "malformed"}, {"variant", variant}}.dump());
    };
    QTest::addRow("stale_envelope") << QByteArray(R"({"scenario":"stale_envelope"})") << 400 << "stale"
                                    << QByteArray("application/json");
    QTest::addRow("error") << QByteArray(
        R"({"scenario":"error","status":503,"code":"maintenance","message":"维护中"})")
                           << 503 << "error" << QByteArray("application/json");
    // In the malformed rows the verdict names the check that refuses the reply. The HTTP status is
    // still 200 in most of them, so the fault can be found by looking into the envelope and not by
    // the status.
    QTest::addRow("extra_header_member")
        << malformed("extra_header_member") << 200 << "header" << QByteArray();
    QTest::addRow("wrong_path") << malformed("wrong_path") << 200 << "header_path" << QByteArray();
    QTest::addRow("wrong_request_id")
        << malformed("wrong_request_id") << 200 << "header_request_id" << QByteArray();
    QTest::addRow("wrong_inner_request_id")
        << malformed("wrong_inner_request_id") << 200 << "inner_request_id" << QByteArray();
    // A tag of the wrong length is refused as "sizes", before any decryption, while one of the
    // right length with wrong contents gets as far as "authentication".
    QTest::addRow("short_tag") << malformed("short_tag") << 200 << "sizes" << QByteArray();
    QTest::addRow("bad_tag") << malformed("bad_tag") << 200 << "authentication" << QByteArray();
    QTest::addRow("key_segment") << malformed("key_segment") << 200 << "key_segment" << QByteArray();
    // The sealed "ok" member and the HTTP status have to agree. These two rows break that in both
    // directions: false with 200, and true with 500.
    QTest::addRow("ok_false_200") << malformed("ok_false_200") << 200 << "status_mismatch" << QByteArray();
    QTest::addRow("ok_true_500") << malformed("ok_true_500") << 500 << "status_mismatch" << QByteArray();
    QTest::addRow("plain_object") << malformed("plain_object") << 200 << "not_envelope"
                                  << QByteArray("application/json");
    QTest::addRow("text_reply") << QByteArray(R"({"scenario":"text_reply"})") << 200 << "not_envelope"
                                << QByteArray("text/plain");
    QTest::addRow("bad_json") << QByteArray(R"({"scenario":"bad_json"})") << 200 << "not_envelope"
                              << QByteArray("application/json");
    QTest::addRow("redirect") << QByteArray(R"({"scenario":"redirect"})") << 302 << "not_envelope"
                              << QByteArray();
    // Status 0 stands for no HTTP reply at all, because the connection is closed without an
    // answer.
    QTest::addRow("drop") << QByteArray(R"({"scenario":"drop"})") << 0 << "not_envelope" << QByteArray();
}

void TestDevBackend::scenarioShapesTheNextReply()
{
    QFETCH(QByteArray, control);
    QFETCH(int, status);
    QFETCH(QString, verdict);
    QFETCH(QByteArray, contentType);

    // The scenario is queued before the key is fetched. That GET does not use it up, so it is
    // still waiting for the POST that follows.
    QVERIFY(m_client.control(Json::parse(control.toStdString())));
    const ProbeRequest request = sealProbe(fetchKey(), echoPath.toStdString(), {{"k", "v"}});
    HttpExchange exchange;
    const ProbeReading reading = call(request, &exchange);
    QCOMPARE(exchange.status, status);
    QCOMPARE(reading.verdict, verdict);
    // An empty prefix matches any content type, which is how rows leave it unchecked. A prefix
    // also lets a charset parameter follow the type.
    QVERIFY2(exchange.contentType.startsWith(contentType), exchange.contentType.constData());

    const QByteArray tag = QTest::currentDataTag();
    if (tag == "error")
        QCOMPARE(reading.data["error"], Json({{"code", "maintenance"}, {"message", "维护中"}}));
    if (tag == "redirect") {
        QVERIFY(!exchange.location.isEmpty());
        QVERIFY(exchange.body.isEmpty());
    }
    if (tag == "drop")
        QCOMPARE(exchange.error, QNetworkReply::RemoteHostClosedError);

    // The scenario was used up by this one POST (the client did not resend it), and the next call is normal.
    const Json stats = m_client.stats();
    QCOMPARE(stats["posts"].get<int>(), 1);
    QCOMPARE(stats["request_ids"], Json::array({request.requestId}));
    QCOMPARE(stats["pending"].get<int>(), 0);
    // Comes after the counters have been read, because this call raises posts to 2 and adds a
    // second request id.
    QCOMPARE(call(sealProbe(fetchKey(), echoPath.toStdString(), Json::object())).verdict,
        QStringLiteral("success"));
}

void TestDevBackend::scenariosQueueWithCountAndPath()
{
    // The members of "details" are merged into the error object, but do not replace its own: the
    // reply below keeps the code "session_invalid" and gains "retry". With no count given, this
    // scenario serves one call.
    QVERIFY(m_client.control({{"scenario", "error"}, {"status", 401}, {"code", "session_invalid"},
        {"message", "登录已失效"}, {"details", {{"code", "ignored"}, {"retry", false}}}}));
    // The path is written without the /api/v2/ prefix here, while the stats report full paths.
    QVERIFY(m_client.control({{"scenario", "stale_envelope"}, {"count", 2}, {"path", "dev/echo"}}));
    const ProbeKey key = fetchKey();

    // A queued scenario limited to another path leaves this call alone; the unlimited one applies.
    HttpExchange exchange;
    ProbeReading reading = call(sealProbe(key, "/api/v2/dev/other", Json::object()), &exchange);
    QCOMPARE(exchange.status, 401);
    QCOMPARE(reading.data["error"],
        Json({{"code", "session_invalid"}, {"message", "登录已失效"}, {"retry", false}}));
    // The error scenario is used up and the two stale ones do not match this path, so the call
    // gets the ordinary 404 for an unknown operation and leaves both of them queued.
    QCOMPARE(
        call(sealProbe(key, "/api/v2/dev/other", Json::object())).verdict, QStringLiteral("error")); // 404

    QCOMPARE(call(sealProbe(key, echoPath.toStdString(), Json::object())).verdict, QStringLiteral("stale"));
    QCOMPARE(call(sealProbe(key, echoPath.toStdString(), Json::object())).verdict, QStringLiteral("stale"));
    QCOMPARE(call(sealProbe(key, echoPath.toStdString(), Json::object())).verdict, QStringLiteral("success"));

    const Json stats = m_client.stats();
    // Two calls to the other path and three to the echo path make five. The two stale scenarios
    // served the third and fourth call, which is why the fifth succeeded and nothing is pending.
    QCOMPARE(stats["posts"].get<int>(), 5);
    QCOMPARE(stats["pending"].get<int>(), 0);
    const auto ids = stats["request_ids"].get<std::vector<std::string>>();
    // A set drops duplicates, so a size of 5 means that five different ids were recorded, those of
    // the calls answered as errors or stale among them.
    QCOMPARE(std::set<std::string>(ids.begin(), ids.end()).size(), size_t(5));
    QCOMPARE(stats["paths"][0], "/api/v2/dev/other");
    QCOMPARE(stats["paths"][4], echoPath.toStdString());
}

void TestDevBackend::rotatedKeyMakesOldEnvelopesStale()
{
    const ProbeKey before = fetchKey();
    // Has to be sealed before the rotation, so that it names the key that the backend is about to
    // replace.
    const ProbeRequest sealedBefore = sealProbe(before, echoPath.toStdString(), Json::object());
    QVERIFY(m_client.control({{"scenario", "rotate_key"}}));

    QCOMPARE(call(sealedBefore).verdict, QStringLiteral("stale"));
    const ProbeKey after = fetchKey();
    // The key material is compared as well as the id, since a new kid on the same modulus would
    // not be a rotation.
    QVERIFY(after.kid != before.kid);
    QVERIFY(after.modulus != before.modulus);
    QCOMPARE(
        call(sealProbe(after, echoPath.toStdString(), Json::object())).verdict, QStringLiteral("success"));
}

void TestDevBackend::slowReplyDoesNotBlockOtherRequests()
{
    const ProbeKey key = fetchKey();
    QVERIFY(m_client.control({{"scenario", "slow"}, {"delay_ms", 1500}}));
    const ProbeRequest request = sealProbe(key, echoPath.toStdString(), {{"slow", true}});

    QElapsedTimer clock;
    clock.start();
    // startPost() returns without waiting for the reply, whereas call() would wait out the whole
    // delay and leave no time for the second request.
    QNetworkReply *slow = m_client.startPost(echoPath, request.body);
    const HttpExchange other = m_client.get(QStringLiteral("/api/v2/security/public-key"));
    QCOMPARE(other.status, 200);
    // Holds as long as the GET takes less than the 1500 ms delay. A backend that slept while
    // handling the slow request would have finished it first.
    QVERIFY(!slow->isFinished());

    const HttpExchange exchange = BackendFixtureClient::finish(slow);
    // The clock started before the POST, so the elapsed time covers the whole delay. The 100 ms
    // below 1500 allow for timer inaccuracy.
    QVERIFY(clock.elapsed() >= 1400);
    QCOMPARE(exchange.status, 200);
    QCOMPARE(readProbeReply(request, exchange).verdict, QStringLiteral("success"));
}

void TestDevBackend::slowReplyToAClientThatLeftIsSkipped()
{
    const ProbeKey key = fetchKey();
    // The count is 2 so that the follow-up call is delayed too. Without that it could be answered
    // before the abandoned reply fell due, and the test would pass without reaching that moment.
    QVERIFY(m_client.control({{"scenario", "slow"}, {"delay_ms", 500}, {"count", 2}}));
    QNetworkReply *abandoned
        = m_client.startPost(echoPath, sealProbe(key, echoPath.toStdString(), Json::object()).body);
    // Waits until the backend has counted the request. Aborting sooner could cancel it before it
    // arrived, and there would be no pending reply to skip.
    QTRY_COMPARE(m_client.stats()["posts"].get<int>(), 1);
    abandoned->abort();
    abandoned->deleteLater();

    // This reply is due after the first one's, which found its connection gone: the backend lives on.
    QCOMPARE(call(sealProbe(key, echoPath.toStdString(), Json::object())).verdict, QStringLiteral("success"));
}

void TestDevBackend::refusesBadControlBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    // The first row is not JSON at all. The others are valid JSON that breaks one rule each, such
    // as a count that is below 1 or not whole.
    QTest::addRow("not JSON") << QByteArray("scenario=drop");
    QTest::addRow("no scenario") << QByteArray(R"({"count":1})");
    QTest::addRow("unknown scenario") << QByteArray(R"({"scenario":"explode"})");
    QTest::addRow("error without status") << QByteArray(R"({"scenario":"error","code":"x","message":"y"})");
    QTest::addRow("error without code") << QByteArray(R"({"scenario":"error","status":500,"message":"y"})");
    QTest::addRow("details not an object")
        << QByteArray(R"({"scenario":"error","status":500,"code":"x","message":"y","details":[1]})");
    QTest::addRow("unknown malformed variant") << QByteArray(R"({"scenario":"malformed","variant":"odd"})");
    QTest::addRow("count zero") << QByteArray(R"({"scenario":"drop","count":0})");
    QTest::addRow("count not an integer") << QByteArray(R"({"scenario":"drop","count":1.5})");
    QTest::addRow("slow without delay") << QByteArray(R"({"scenario":"slow"})");
}

void TestDevBackend::refusesBadControlBodies()
{
    QFETCH(QByteArray, body);
    // Posts the raw bytes because control() takes a JSON value and could not send the row that is
    // not JSON.
    const HttpExchange exchange = m_client.post(QStringLiteral("/__test/control"), body);
    QCOMPARE(exchange.status, 400);
    const auto json = exchange.json();
    QVERIFY(json);
    QCOMPARE((*json)["error"]["code"], "bad_control");
    // A refused body must queue nothing. A half-accepted "drop", for example, would otherwise hit
    // the next unrelated POST.
    QCOMPARE(m_client.stats()["pending"].get<int>(), 0);
}

void TestDevBackend::withoutTestControlServesNoControlRoutes()
{
    const QString backend = qEnvironmentVariable("QIHE_DEV_BACKEND");
    QVERIFY2(QFileInfo(backend).isExecutable(), "QIHE_DEV_BACKEND must name the dev_backend executable");
    // Declared before the process, so it is destroyed after it. If a check below fails and returns
    // early, QProcess's destructor ends the backend before its folder is removed.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString portFile = scratch.filePath(QStringLiteral("port"));

    QProcess process;
    // Forwards just the error output. Standard output stays with QProcess, so the start line can
    // be read from it later.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system choose a free port, which the backend reports through the port file.
    // It is given the certificate folder of the fixture, because the requests below are built by
    // the fixture's client.
    process.start(backend,
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile,
            QStringLiteral("--cert-dir"), m_client.folder() + QStringLiteral("/certs")});
    // Waits for contents and not just for the file to exist, since it may be created before the
    // number is written.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(portFile).size() > 0, 15000);
    QFile file(portFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const int port = file.readAll().trimmed().toInt();
    // toInt() gives 0 for unreadable text, which the first half rejects. Equal ports would mean
    // that the checks below reached the fixture's own backend, which does serve the control
    // routes.
    QVERIFY(port > 0 && port != m_client.port());

    // Takes a request prepared by the fixture's client and changes only the port in its URL. url()
    // returns a copy, so the edited URL has to be set back.
    const auto exchangeAt = [&](const QString &path, bool post) {
        QNetworkRequest request = m_client.request(path);
        QUrl url = request.url();
        url.setPort(port);
        request.setUrl(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        return BackendFixtureClient::finish(post
                ? m_client.network().post(request, QByteArray(R"({"scenario":"reset"})"))
                : m_client.network().get(request));
    };
    // Proves first that this backend is up and serves its normal routes, so that the 404s that
    // follow mean missing routes.
    QCOMPARE(exchangeAt(QStringLiteral("/api/v2/security/public-key"), false).status, 200);
    // The body is a valid reset, so a backend with test control would accept it. The 404 therefore
    // concerns the route and not the contents.
    QCOMPARE(exchangeAt(QStringLiteral("/__test/control"), true).status, 404);
    QCOMPARE(exchangeAt(QStringLiteral("/__test/stats"), false).status, 404);

    // One start line naming the origin; SIGTERM ends it cleanly (so the sanitizers had their say).
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 5000);
    const QByteArray line = process.readLine().trimmed();
    const QByteArray origin = "dev_backend: https://127.0.0.1:" + QByteArray::number(port);
    // After the origin the line has to end or go on with a space. Without that, port 4433 would
    // also match a line naming 44330.
    QVERIFY2(line == origin || line.startsWith(origin + ' '), line.constData());
    process.terminate();
    QVERIFY(process.waitForFinished(15000));
    // A process ended by an unhandled signal is reported as a crash exit, so this and the zero
    // exit code show that the backend caught the signal and shut down by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

// The moc output is included after this line because the Q_OBJECT class is defined in this source
// file and not in a header.
QIHE_TEST_GUILESS_MAIN(TestDevBackend)
#include "tst_dev_backend.moc"
