/*
 * Runs the transport in process against a scripted HTTP client whose handler is a fake backend,
 * covering sealing, the key cache, replays and the checks on replies. A call goes through run(),
 * which waits for the result, and dataOf() or failureOf() then unpacks the side the test expects.
 * Replies queued on the client are used before the handler is asked, while an operation set on the
 * backend answers requests it has already opened. Counts of GETs and POSTs tell a cached key, a
 * new fetch and a replay apart.
 */
#include "core/async/clock.h"
#include "core/network/base64url.h"
#include "core/network/envelope.h"
#include "core/network/v2_failure.h"
#include "core/network/v2_transport.h"
#include "support/fake_backend.h"
#include "support/json_compare.h"
#include "support/raw_reply.h"
#include "support/scripted_http_client.h"
#include "support/test_main.h"
#include "support/v2_outcome.h"

#include <backend_crypto.h>

#include <QElapsedTimer>
#include <QTest>

#include <variant>

using namespace qihe;
using namespace qihe::network;
using namespace qihe::testing;
using dev_backend::ReplyFault;

namespace {

using Outcome = testing::V2Outcome;
using testing::outcomeOf;

// Waits until the call has ended, so calls made through here run one after another. Tests that
// need overlapping calls use post() directly and wait later.
Outcome run(V2Transport &transport, const QString &path, const Json &body, bool readOnly = false)
{
    return QCoro::waitFor(outcomeOf(transport.post(path, body, readOnly)));
}

// Ends the whole test program if the call succeeded. qFatal() does not return, so no value is
// needed after it.
V2Failure failureOf(const Outcome &outcome)
{
    if (const auto *failure = std::get_if<V2Failure>(&outcome))
        return *failure;
    qFatal("expected a failure, got %s", std::get<Json>(outcome).dump().c_str());
}

// The counterpart of failureOf(). Called as a bare statement it asserts that a call succeeded, and
// prints the failure if it did not.
Json dataOf(const Outcome &outcome)
{
    if (const auto *data = std::get_if<Json>(&outcome))
        return *data;
    qFatal("expected data, got %s", qPrintable(std::get<V2Failure>(outcome).toString()));
}

// `depth` arrays inside one another.
QByteArray nestedArrays(int depth)
{
    // A depth of 2 gives [[]].
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// Two members give {"m0":0,"m1":1}. The text is compact and in order, so it equals the dump of its
// own parsed form and can serve as both input and expected result.
QByteArray manyMembers(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"m" : "\"m") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    return text + "}";
}

// Mixes non-ASCII text, an integer, a fraction, a null and a nested list. The inner list becomes a
// JSON array because its elements are not pairs that begin with a string.
const Json kBody = Json {{"user", "张三"}, {"n", 12}, {"x", 12.5}, {"list", {1, "two", nullptr}}};

} // namespace

// Each test gets its own client, backend and transport, so the key cache and the request counts
// start empty. A test may still build a second transport on the same client.
class TestV2Transport : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedHttpClient> client;
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<V2Transport> transport;

    // Broken replies, refused keys and bodies that cannot be written end in this one failure:
    // status 0, a fixed message and no details, so nothing taken from a bad reply reaches the
    // caller.
    void expectInvalidResponse(const Outcome &outcome)
    {
        const V2Failure failure = failureOf(outcome);
        QCOMPARE(failure.status(), 0);
        QCOMPARE(failure.code(), QStringLiteral("invalid_response"));
        QCOMPARE(failure.message(), QStringLiteral("无法验证服务器响应，请稍后重试"));
        QVERIFY(failure.details().empty());
    }

private slots:
    void init()
    {
        client = std::make_shared<ScriptedHttpClient>();
        backend = std::make_unique<FakeBackend>();
        // Sends requests to the fake backend unless a test has queued a reply of its own.
        client->setHandler(backend->handler());
        transport = std::make_unique<V2Transport>(client);
    }

    void cleanup()
    {
        // The transport goes first because it sends through the client. Resetting it again is
        // harmless for the test that has already dropped it.
        transport.reset();
        backend.reset();
        client.reset();
    }

    void sealsAndOpensARoundTrip()
    {
        const Json data = dataOf(run(*transport, QStringLiteral("dev/echo"), kBody));
        QCOMPARE_JSON(data, (Json {{"echo", kBody}}));
        // Member order survives both ways.
        QCOMPARE_JSON(data["echo"], kBody);

        // The transport starts without a key, so the GET must come before the POST; the indexes
        // below rely on that order.
        QCOMPARE(client->requests().size(), 2);
        const auto &key = client->requests()[0];
        QCOMPARE(key.method, QStringLiteral("GET"));
        QCOMPARE(key.path, QStringLiteral("/api/v2/security/public-key"));
        const auto &post = client->requests()[1];
        QCOMPARE(post.path, QStringLiteral("/api/v2/dev/echo"));
        // The transport judges statuses and redirects itself. If the client turned an error status
        // into a failure or followed a redirect, the encrypted error replies and the 302 case
        // would not reach those checks.
        for (const auto &request : client->requests()) {
            QVERIFY(request.options.acceptEveryStatus);
            QVERIFY(!request.options.followRedirects);
        }
        // The body is exactly {"jwe": compact}, five segments.
        const Json sent = Json::parse(post.body.toStdString());
        QCOMPARE(sent.size(), size_t(1));
        // A compact JWE has header, encrypted key, initialization vector, ciphertext and tag,
        // joined by dots.
        QCOMPARE(QString::fromStdString(sent["jwe"].get<std::string>()).split(QLatin1Char('.')).size(), 5);
        // The local backend's own opener is strict about the header bytes and member order.
        QCOMPARE(backend->requestIds().size(), 1);
    }

    // The header and the plaintext are exactly the compact JSON texts of their objects, escapes,
    // numbers and member order included, read back with the local backend's own primitives.
    void sealedTextsAreTheCompactJson()
    {
        // The test makes its own key pair because it needs the private half to open the envelope
        // by hand.
        const auto pair = dev_backend::RsaKeyPair::generate(2048);
        // A quote, a slash, a two-byte character and a control byte: the header matches only if
        // each is escaped, or left alone, just as dump() does it.
        const std::string kid = "k\"1/\xC3\xA9\x01";
        const ServerKey key {QString::fromStdString(kid),
            RsaPublicKey::fromModulusAndExponent(pair.modulus(), pair.publicExponent())};
        // Values that are easy to change on the way: the sign of -0.0, the largest unsigned 64-bit
        // integer, escapes, and a surrogate pair that stands for one character. "z" comes before
        // "a", so sorting the members would show.
        const Json payload = Json::parse(
            R"({"z":1,"a":[1.5,-0.0,1e100,2.5e-7,-7,18446744073709551615,null,true,false],)"
            "\"s\":\"校园\\u0001\\t\\n\\\"\\\\/\\u007f\\ud83d\\ude00\","
            R"("e":{},"l":[],"o":{"b":{"c":[{}]}}})");
        const Envelope envelope(QStringLiteral("/api/v2/path\"with\\escapes/校园"));
        // The time is passed in, which lets issued_at be compared exactly. toLatin1() loses
        // nothing, since base64url and dots are ASCII.
        const QByteArray compact = envelope.seal(payload, key, 1'800'000'000).toLatin1();
        const QList<QByteArray> segments = compact.split('.');
        QCOMPARE(segments.size(), 5);
        const auto decode = [](const QByteArray &segment) { return dev_backend::decodeBase64Url(segment).value(); };

        const Json header {{"typ", "JWE"}, {"kid", kid}, {"alg", "RSA-OAEP-256"}, {"enc", "A256GCM"}};
        // Compares bytes rather than parsed objects, so a different member order or stray white
        // space fails.
        QCOMPARE(decode(segments[0]), QByteArray::fromStdString(header.dump()));
        const QByteArray contentKey = pair.decryptOaepSha256(decode(segments[1])).value();
        // The first segment goes in undecoded: JWE authenticates the encoded header text, not the
        // JSON inside it. Decoding it here would make the tag check fail.
        const auto plaintext = dev_backend::aesGcmDecrypt(
            contentKey, decode(segments[2]), segments[0], decode(segments[3]), decode(segments[4]));
        QVERIFY(plaintext);
        // The order of members is part of the expectation. The response key travels inside the
        // encrypted text, which lets the backend seal its reply for this one call.
        const Json expected {{"version", 1}, {"request_id", envelope.requestId().toStdString()},
            {"response_key", base64UrlEncode(envelope.responseKey()).toStdString()},
            {"issued_at", 1'800'000'000}, {"path", envelope.path().toStdString()}, {"payload", payload}};
        QCOMPARE(*plaintext, QByteArray::fromStdString(expected.dump()));
    }

    void issuedAtComesFromTheClock()
    {
        using namespace std::chrono;
        // The clock stands 999 ms past the second, so issued_at must be cut down to 1,800,000,000;
        // rounding would give 1,800,000,001.
        async::ManualClock clock(async::Instant(seconds(1'800'000'000) + milliseconds(999)));
        V2Transport timed(client, clock);
        // Stays at -1 if the operation is not reached, which the final comparison would catch.
        qint64 issuedAt = -1;
        backend->setOperation([&](const FakeBackend &b, const FakeBackend::Opened &request) {
            issuedAt = request.issuedAt;
            return b.success(request, Json::object());
        });
        dataOf(run(timed, QStringLiteral("dev/echo"), Json::object()));
        QCOMPARE(issuedAt, qint64(1'800'000'000));
    }

    void concurrentCallsShareOneKeyFetch()
    {
        // Both calls start before either is waited for, so the second finds the first one's key
        // fetch under way and must join it instead of sending its own GET.
        auto first = outcomeOf(transport->post(QStringLiteral("dev/echo"), Json {{"i", 1}}));
        auto second = outcomeOf(transport->post(QStringLiteral("dev/echo"), Json {{"i", 2}}, true));
        QCOMPARE_JSON(dataOf(QCoro::waitFor(std::move(first)))["echo"]["i"], 1);
        QCOMPARE_JSON(dataOf(QCoro::waitFor(std::move(second)))["echo"]["i"], 2);
        QCOMPARE(client->count(QStringLiteral("GET")), 1);
        QCOMPARE(client->count(QStringLiteral("POST")), 2);
        QCOMPARE(backend->requestIds().size(), 2);
        // Sharing a key must not mean sharing an envelope: each post carries its own request id.
        QVERIFY(backend->requestIds()[0] != backend->requestIds()[1]);

        // The key stays for later calls.
        dataOf(run(*transport, QStringLiteral("dev/echo"), Json::object()));
        QCOMPARE(client->count(QStringLiteral("GET")), 1);
    }

    void refusedKeys_data()
    {
        QTest::addColumn<int>("index");
        // Each row breaks one rule of the key reply.
        const char *rows[] = {"modulus of 2047 bits", "exponent 1", "even exponent", "empty kid", "use sig",
            "padded n", "version 2", "kty EC", "kid not text", "missing e", "status 404", "body as text",
            "body an array", "modulus beyond the crypto limit"};
        // The row's position is the case number in refusedKeys(), so the names and the switch must
        // stay in the same order.
        for (int i = 0; i < int(std::size(rows)); ++i)
            QTest::addRow("%s", rows[i]) << i;
    }

    void refusedKeys()
    {
        QFETCH(int, index);
        const Json good = backend->keyObject();
        // Starts from the good key and spoils one thing. Most cases edit the key and fall through
        // to the 200 reply at the end; those that spoil the reply around it return their own.
        auto broken = [&]() -> HttpResponse {
            Json key = good;
            // A reference into the copy, so the edits below land in the reply that is sent.
            Json &jwk = key["public_key"];
            const QByteArray n = base64UrlDecode(QString::fromStdString(jwk["n"].get<std::string>())).value();
            switch (index) {
            case 0: {
                // Shift the 2048-bit modulus right by one bit.
                QByteArray shorter(n.size(), '\0');
                // The low bit of each byte becomes the top bit of the next: C1 02 turns into 60
                // 81. The length stays the same and the top bit is now clear, leaving 2047 bits.
                int carry = 0;
                for (int i = 0; i < n.size(); ++i) {
                    // Plain char may be signed; without the cast a byte such as C1 would be
                    // negative and the shift would bring in sign bits.
                    const int byte = static_cast<unsigned char>(n[i]);
                    shorter[i] = char((byte >> 1) | carry);
                    carry = (byte & 1) << 7;
                }
                jwk["n"] = base64UrlEncode(shorter).toStdString();
                break;
            }
            case 1:
                jwk["e"] = base64UrlEncode(QByteArray(1, '\x01')).toStdString();
                break;
            case 2:
                // Hex 010000 is 65536, so this exponent is large enough and fails for being even.
                jwk["e"] = base64UrlEncode(QByteArray::fromHex("010000")).toStdString();
                break;
            case 3:
                jwk["kid"] = "";
                break;
            case 4:
                jwk["use"] = "sig";
                break;
            case 5:
                // Base64url in a JWK has no padding, so the added signs are refused although the
                // number itself is unchanged.
                jwk["n"] = jwk["n"].get<std::string>() + "==";
                break;
            case 6:
                key["version"] = 2;
                break;
            case 7:
                jwk["kty"] = "EC";
                break;
            case 8:
                jwk["kid"] = 7;
                break;
            case 9:
                jwk.erase("e");
                break;
            case 10:
                // The key is good here; the status alone must be enough to refuse it.
                return FakeBackend::jsonReply(404, key);
            case 11: {
                // Holds the right JSON, but as text instead of as a parsed body. The transport
                // must not parse it on its own.
                HttpResponse text;
                text.status = 200;
                text.text = QString::fromStdString(key.dump());
                return text;
            }
            case 12:
                return FakeBackend::jsonReply(200, Json::array({key}));
            case 13:
                // That is 2049 bytes of FF, or 16392 bits, one byte more than 16384 bits.
                jwk["n"] = base64UrlEncode(QByteArray(16384 / 8 + 1, '\xFF')).toStdString();
                break;
            }
            return FakeBackend::jsonReply(200, key);
        };
        // The queued reply answers the first fetch. The queue is then empty, so the handler serves
        // the good key to the second call.
        client->enqueue(broken());
        expectInvalidResponse(run(*transport, QStringLiteral("dev/echo"), Json::object()));
        // Nothing may be sealed and sent under a key that was refused.
        QCOMPARE(client->count(QStringLiteral("POST")), 0);
        // The refused key is forgotten: the next call fetches again and succeeds.
        dataOf(run(*transport, QStringLiteral("dev/echo"), Json::object()));
        QCOMPARE(client->count(QStringLiteral("GET")), 2);
    }

    void acceptedKeyForms()
    {
        // Leading zero bytes are allowed and ignored; a version of 1.0 is the number 1.
        Json key = backend->keyObject();
        Json &jwk = key["public_key"];
        const QByteArray n = base64UrlDecode(QString::fromStdString(jwk["n"].get<std::string>())).value();
        // Two zero bytes in front change the encoded text but not the number.
        jwk["n"] = base64UrlEncode(QByteArray(2, '\0') + n).toStdString();
        // Hex 00010001 is 65537 with one zero byte in front.
        jwk["e"] = base64UrlEncode(QByteArray::fromHex("00010001")).toStdString();
        key["version"] = 1.0;
        // Unknown members are tolerated in the key, unlike in a reply body, where refusedReplies()
        // expects one extra member to be refused.
        jwk["extra"] = "ignored";
        client->enqueue(FakeBackend::jsonReply(200, key));
        // The backend has to open the request, so success also shows that the altered forms were
        // read as the same key.
        dataOf(run(*transport, QStringLiteral("dev/echo"), Json::object()));
    }

    void staleEnvelopeReplaysReadOnlyCallsOnce()
    {
        int stale = 1;
        backend->setOperation([&](const FakeBackend &b, const FakeBackend::Opened &request) {
            // The counter is read before it drops: the first request sees 1 and is told it is
            // stale, the replay sees 0 and is answered.
            if (stale-- > 0)
                return FakeBackend::staleReply();
            return b.success(request, Json {{"fine", true}});
        });
        QCOMPARE_JSON(dataOf(run(*transport, QStringLiteral("academic/schedule"), Json::object(), true)),
            (Json {{"fine", true}}));
        // The replay drops the key and fetches it again, then seals a new envelope with a new
        // request id instead of sending the old one twice.
        QCOMPARE(client->count(QStringLiteral("GET")), 2);
        QCOMPARE(client->count(QStringLiteral("POST")), 2);
        QCOMPARE(backend->requestIds().size(), 2);
        QVERIFY(backend->requestIds()[0] != backend->requestIds()[1]);
    }

    void secondStaleReplyFails()
    {
        // Every request is called stale, so a transport without a limit on replays would go on for
        // ever. Two posts are the original and its one replay.
        backend->setOperation(
            [](const FakeBackend &, const FakeBackend::Opened &) { return FakeBackend::staleReply(); });
        const V2Failure failure
            = failureOf(run(*transport, QStringLiteral("sessions/current"), Json::object(), true));
        QCOMPARE(failure.status(), 400);
        QCOMPARE(failure.code(), QStringLiteral("invalid_envelope"));
        // staleReply() is given no request, so it cannot be sealed for the call. The failure
        // therefore has a fixed message and no details from the reply.
        QCOMPARE(failure.message(), QStringLiteral("加密请求失效，请重试"));
        QVERIFY(failure.details().empty());
        QCOMPARE(client->count(QStringLiteral("POST")), 2);
    }

    void staleReplyToAWriteFailsAtOnce()
    {
        backend->rotateKey(); // the transport has no key yet: it fetches the rotated one
        dataOf(run(*transport, QStringLiteral("dev/echo"), Json::object()));
        backend->rotateKey(); // the cached key goes stale
        const V2Failure failure
            = failureOf(run(*transport, QStringLiteral("campus-card/recharge/create-order"), Json::object()));
        QCOMPARE(failure.code(), QStringLiteral("invalid_envelope"));
        // One post is the first echo and the other the refused write; a replay would make three.
        QCOMPARE(client->count(QStringLiteral("POST")), 2);
        QCOMPARE(client->count(QStringLiteral("GET")), 1);
        // The stale key was dropped: the next call fetches afresh and succeeds.
        dataOf(run(*transport, QStringLiteral("dev/echo"), Json::object()));
        QCOMPARE(client->count(QStringLiteral("GET")), 2);
    }

    void encryptedStaleErrorKeepsTheBackendsWords()
    {
        const Json error {{"code", "invalid_envelope"}, {"message", "密钥已轮换"}, {"hint", "rotate"}};
        // Unlike staleReply(), this error is sealed for the request, so its contents can be passed
        // on to the caller.
        backend->setOperation([&](const FakeBackend &b, const FakeBackend::Opened &request) {
            return b.error(request, 400, error);
        });
        const V2Failure failure
            = failureOf(run(*transport, QStringLiteral("dev/echo"), Json::object(), true));
        // A sealed invalid_envelope error also leads to one replay. The second answer is the same,
        // and its message and extra members are kept.
        QCOMPARE(client->count(QStringLiteral("POST")), 2);
        QCOMPARE(failure.message(), QStringLiteral("密钥已轮换"));
        QCOMPARE_JSON(failure.details(), error);
    }

    void aKeyFetchedByAnotherCallIsKept()
    {
        // Puts the old key in the cache, so both calls below are sealed under it after the
        // rotation.
        dataOf(run(*transport, QStringLiteral("dev/echo"), Json::object()));
        backend->rotateKey();
        // Both calls were sealed under the old key; the read-only one replays and fetches the new
        // key before the other one hears its stale answer. That answer must not drop the new key.
        auto reader = outcomeOf(transport->post(QStringLiteral("dev/echo"), Json::object(), true));
        auto writer = outcomeOf(transport->post(QStringLiteral("dev/echo"), Json::object(), false));
        dataOf(QCoro::waitFor(std::move(reader)));
        QCOMPARE(failureOf(QCoro::waitFor(std::move(writer))).code(), QStringLiteral("invalid_envelope"));
        // One GET filled the cache and the other came from the reader's replay.
        QCOMPARE(client->count(QStringLiteral("GET")), 2);
        dataOf(run(*transport, QStringLiteral("dev/echo"), Json::object()));
        // A third GET here would mean that the writer's late answer had dropped a key it was not
        // sealed under.
        QCOMPARE(client->count(QStringLiteral("GET")), 2);
    }

    void backendErrorReplyIsCarriedThrough()
    {
        const Json error {
            {"code", "session_invalid"}, {"message", "登录状态已失效，请重新登录"}, {"retry", false}};
        backend->setOperation([&](const FakeBackend &b, const FakeBackend::Opened &request) {
            return b.error(request, 401, error);
        });
        const V2Failure failure
            = failureOf(run(*transport, QStringLiteral("sessions/current"), Json::object(), true));
        QCOMPARE(failure.status(), 401);
        QCOMPARE(failure.code(), QStringLiteral("session_invalid"));
        QCOMPARE(failure.message(), QStringLiteral("登录状态已失效，请重新登录"));
        // The details are the whole error object, code and message included, so a member the
        // transport has no use for, such as retry, still reaches the caller.
        QCOMPARE_JSON(failure.details(), error);
        QCOMPARE(client->count(QStringLiteral("POST")), 1); // no retry of a backend error
    }

    void refusedReplies_data()
    {
        QTest::addColumn<int>("index");
        const char *rows[] = {"sixth header member", "another path", "another request id",
            "another inner request id", "15-byte tag", "tag does not authenticate", "non-empty key segment",
            "200 with ok false", "500 with ok true", "201 with ok true", "302 with empty body",
            "body as text", "empty body", "plain json object", "extra body member", "four segments",
            "400 plain error not stale", "error without message", "data not an object", "jwe not text"};
        // As with the refused keys, the position of a name here is its case number in
        // refusedReplies().
        for (int i = 0; i < int(std::size(rows)); ++i)
            QTest::addRow("%s", rows[i]) << i;
    }

    void refusedReplies()
    {
        QFETCH(int, index);
        backend->setOperation(
            [index](const FakeBackend &b, const FakeBackend::Opened &request) -> HttpResponse {
                // A correct body. In the cases that seal it with a ReplyFault, that fault is the
                // one thing wrong.
                const Json ok {{"ok", true}, {"data", Json::object()}};
                // A correctly sealed reply for this very request. The cases that wrap or cut it
                // differently show that the outer form is checked as well as the contents.
                const Json compact = b.success(request, Json::object()).json.value()["jwe"];
                switch (index) {
                case 0:
                    return b.sealed(request, 200, ok, ReplyFault::ExtraHeaderMember);
                case 1:
                    return b.sealed(request, 200, ok, ReplyFault::WrongPath);
                case 2:
                    return b.sealed(request, 200, ok, ReplyFault::WrongRequestId);
                case 3:
                    return b.sealed(request, 200, ok, ReplyFault::WrongInnerRequestId);
                case 4:
                    return b.sealed(request, 200, ok, ReplyFault::ShortTag);
                case 5:
                    return b.sealed(request, 200, ok, ReplyFault::BadTag);
                case 6:
                    return b.sealed(request, 200, ok, ReplyFault::KeySegment);
                case 7:
                    // The encrypted ok flag must agree with the HTTP status: an error under 200,
                    // or a success under 500, is refused although it decrypts.
                    return b.sealed(
                        request, 200, Json {{"ok", false}, {"error", {{"code", "x"}, {"message", "m"}}}});
                case 8:
                    return b.sealed(request, 500, ok);
                case 9:
                    return b.sealed(request, 201, ok);
                case 10: {
                    // Comes back unfollowed because the transport turns redirects off. It counts
                    // as a broken reply, not as a network failure.
                    HttpResponse redirect;
                    redirect.status = 302;
                    return redirect;
                }
                case 11: {
                    HttpResponse text;
                    text.status = 200;
                    text.text = QString::fromStdString(Json {{"jwe", compact}}.dump());
                    return text;
                }
                case 12: {
                    HttpResponse empty;
                    empty.status = 200;
                    return empty;
                }
                case 13:
                    return FakeBackend::jsonReply(200, ok);
                case 14:
                    // The body must hold jwe and nothing else, even when the envelope itself is
                    // good.
                    return FakeBackend::jsonReply(200, Json {{"jwe", compact}, {"x", 1}});
                case 15: {
                    QString text = QString::fromStdString(compact.get<std::string>());
                    // Cuts off the last dot and the tag behind it, which leaves four of the five
                    // segments.
                    text.truncate(text.lastIndexOf(QLatin1Char('.')));
                    return FakeBackend::jsonReply(200, Json {{"jwe", text.toStdString()}});
                }
                case 16:
                    // An error that is not encrypted is believed when it reports a stale envelope.
                    // Any other code, such as this one, could have come from anywhere on the way
                    // and is refused.
                    return FakeBackend::jsonReply(
                        400, Json {{"ok", false}, {"error", {{"code", "bad"}, {"message", "m"}}}});
                case 17:
                    return b.sealed(request, 400, Json {{"ok", false}, {"error", {{"code", "bad"}}}});
                case 18:
                    // An empty array is not taken for an empty object.
                    return b.sealed(request, 200, Json {{"ok", true}, {"data", Json::array()}});
                case 19:
                    return FakeBackend::jsonReply(200, Json {{"jwe", 5}});
                }
                // Reached when a row has no case of its own. The reply is then good, so the check
                // below fails and the gap shows.
                return b.success(request, Json::object());
            });
        // The call is read-only, so a replay would be possible; the single post shows that a
        // broken reply does not cause one.
        expectInvalidResponse(run(*transport, QStringLiteral("dev/echo"), Json::object(), true));
        QCOMPARE(client->count(QStringLiteral("POST")), 1); // never retried
    }

    // Decrypted replies whose JSON no writer would produce. The plaintext is read once, in time
    // linear in its length, and nothing nested beyond the bound is ever copied: an error whose
    // details nested 100,000 deep used to overflow the stack when the failure was made.
    void hostilePlaintexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("data"); // the "data" member of the plaintext
        QTest::addColumn<QString>("outcome"); // "ok", "error" or "invalid"
        QTest::addColumn<QByteArray>("expected"); // the result, or the failure's details

        // The plaintext object, its "data" and the result or error object take three levels.
        const int free = kMaxJsonDepth - 3;
        QTest::addRow("error details 100,000 deep")
            << 400 << R"({"ok":false,"error":{"code":"x","message":"m","details":)" + nestedArrays(100'000) + "}}"
            << "invalid" << QByteArray();
        // With the three outer levels the text is nested exactly kMaxJsonDepth deep and must pass.
        // The next row adds one array and must fail.
        QTest::addRow("error details at the depth bound")
            << 400 << R"({"ok":false,"error":{"code":"x","message":"m","details":)" + nestedArrays(free) + "}}"
            << "error" << R"({"code":"x","message":"m","details":)" + nestedArrays(free) + "}";
        QTest::addRow("error details one above the bound")
            << 400 << R"({"ok":false,"error":{"code":"x","message":"m","details":)" + nestedArrays(free + 1) + "}}"
            << "invalid" << QByteArray();
        QTest::addRow("result at the depth bound")
            << 200 << R"({"ok":true,"data":{"x":)" + nestedArrays(free) + "}}" << "ok"
            << R"({"x":)" + nestedArrays(free) + "}";
        QTest::addRow("result one above the bound")
            << 200 << R"({"ok":true,"data":{"x":)" + nestedArrays(free + 1) + "}}" << "invalid" << QByteArray();
        // The arrays are left open, so the reader meets great depth before it can find that the
        // text is incomplete.
        QTest::addRow("unfinished nesting")
            << 200 << R"({"ok":true,"data":{"x":)" + QByteArray(100'000, '[') << "invalid" << QByteArray();
        // Looking for repeats by walking through all earlier members would take about five billion
        // comparisons here, which the time limit in hostilePlaintexts() is there to catch.
        QTest::addRow("result of 100,000 members")
            << 200 << R"({"ok":true,"data":)" + manyMembers(100'000) + "}" << "ok" << manyMembers(100'000);
        // The last ok is true, so the reply counts as a success, and "a" takes the value 3 but
        // keeps its place before "b".
        QTest::addRow("repeated members: first place, last value")
            << 200 << QByteArray(R"({"ok":false,"data":{"a":1,"b":2,"a":3},"ok":true})") << "ok"
            << QByteArray(R"({"a":3,"b":2})");
    }

    void hostilePlaintexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, data);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, expected);
        backend->setOperation([&](const FakeBackend &, const FakeBackend::Opened &request) {
            // Built as text because a Json object could hold neither repeated members nor
            // unfinished arrays. The request id is put between the quotes unescaped.
            const QByteArray plaintext = R"({"request_id":")" + QByteArray::fromStdString(request.requestId)
                + R"(","data":)" + data + "}";
            const QString compact = sealRawReply(QString::fromStdString(request.path),
                QString::fromStdString(request.requestId), request.responseKey, plaintext);
            return FakeBackend::jsonReply(status, Json {{"jwe", compact.toStdString()}});
        });
        // The time also covers the key fetch and the sealing on both sides, so the limit catches
        // runaway growth and does not measure the reader alone.
        QElapsedTimer timer;
        timer.start();
        const Outcome result = run(*transport, QStringLiteral("dev/echo"), Json::object(), true);
        QVERIFY2(timer.elapsed() < 5'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        if (outcome == QLatin1String("invalid")) {
            expectInvalidResponse(result);
        } else if (outcome == QLatin1String("error")) {
            const V2Failure failure = failureOf(result);
            QCOMPARE(failure.status(), status);
            // Comparing the dumped text also checks member order and which of two repeated values
            // was kept.
            QCOMPARE(QByteArray::fromStdString(failure.details().dump()), expected);
        } else {
            QCOMPARE(QByteArray::fromStdString(dataOf(result).dump()), expected);
        }
        QCOMPARE(client->count(QStringLiteral("POST")), 1);
    }

    // A reply that the client itself will not read (too long, nested too deeply) is a broken
    // reply, not a failed exchange.
    void repliesTheClientRefusesAreInvalid()
    {
        backend->setOperation([](const FakeBackend &, const FakeBackend::Opened &) -> HttpResponse {
            // The exception passes through the handler to the transport, as if the client had
            // given up on reading the body.
            throw ReplyRefused("reply body longer than the limit");
        });
        expectInvalidResponse(run(*transport, QStringLiteral("dev/echo"), Json::object(), true));
        QCOMPARE(client->count(QStringLiteral("POST")), 1);
    }

    void clientFailuresAreNetwork()
    {
        // The queue is used up in order, so this failure meets the first request, the key fetch,
        // and the call ends before it can post.
        client->enqueueFailure(); // the key fetch
        V2Failure failure = failureOf(run(*transport, QStringLiteral("dev/echo"), Json::object(), true));
        QCOMPARE(failure.status(), 0);
        QCOMPARE(failure.code(), QStringLiteral("network"));
        QCOMPARE(failure.message(), QStringLiteral("网络连接失败，请检查网络后重试"));

        client->enqueue(backend->keyReply());
        client->enqueueFailure(); // the POST
        failure = failureOf(run(*transport, QStringLiteral("dev/echo"), Json::object(), true));
        QCOMPARE(failure.code(), QStringLiteral("network"));
        QCOMPARE(client->count(QStringLiteral("GET")), 2); // the failed fetch was forgotten
        // This is the second call's post. It is read-only, yet a failed exchange is not replayed.
        QCOMPARE(client->count(QStringLiteral("POST")), 1);
    }

    void bodiesThatCannotBeWritten_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QByteArray>("text");
        // JSON has no form for NaN or infinity. Each row spoils one of the two values and leaves
        // the other good.
        QTest::addRow("nan") << std::nan("") << QByteArray("ok");
        QTest::addRow("infinity") << std::numeric_limits<double>::infinity() << QByteArray("ok");
        // C3 opens a two-byte character, but 28 is not a continuation byte.
        QTest::addRow("invalid utf-8") << 1.0 << QByteArray("\xC3\x28");
    }

    void bodiesThatCannotBeWritten()
    {
        QFETCH(double, number);
        QFETCH(QByteArray, text);
        // The bad value sits one level down, so checking the top members alone would miss it.
        const Json body {{"nested", {{"value", number}, {"text", text.toStdString()}}}};
        // Reported like a broken reply although none was received. The post count of 0 shows that
        // the body is refused before it is sent.
        expectInvalidResponse(run(*transport, QStringLiteral("feedback/submit"), body));
        QCOMPARE(client->count(QStringLiteral("POST")), 0);
    }

    void closedClientFailsAsNetwork()
    {
        auto pending = outcomeOf(transport->post(QStringLiteral("dev/echo"), Json::object()));
        // The call has started but has not been waited for. Closing the client must end it with a
        // failure, or the wait below would hang.
        client->close();
        QCOMPARE(failureOf(QCoro::waitFor(std::move(pending))).code(), QStringLiteral("network"));
    }

    void callOutlivesItsTransport()
    {
        auto pending = outcomeOf(transport->post(QStringLiteral("dev/echo"), Json {{"late", true}}));
        // The running call must itself keep alive whatever it still needs, such as the client and
        // the key, and not reach them through the destroyed transport.
        transport.reset();
        QCOMPARE_JSON(dataOf(QCoro::waitFor(std::move(pending)))["echo"]["late"], true);
    }
};

QIHE_TEST_GUILESS_MAIN(TestV2Transport)
#include "tst_v2_transport.moc"
