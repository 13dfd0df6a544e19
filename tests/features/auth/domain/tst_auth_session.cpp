/*
 * Pins how AuthSession turns a JSON reply into a session, judges expiry and refresh, writes its
 * stored form and prints itself. The table checks come in pairs: Qt Test calls the _data slot to
 * fill named columns, then runs the slot of the same base name once per row, so column names and
 * types must agree between the two. The time is passed in as kNow instead of being read from a
 * clock, which makes computed expiries exact. The round trips feed toJson back into fromJson, so
 * writer and reader must agree on when a number means seconds or milliseconds.
 */
#include "features/auth/domain/auth_failure.h"
#include "features/auth/domain/auth_session.h"
#include "support/json_compare.h"
#include "support/test_main.h"

#include <QTest>

#include <chrono>

using namespace qihe;
using namespace qihe::auth;
using async::Instant;
using namespace std::chrono_literals;

namespace {

// Expected when the reply is no object or its token or token type is unusable. The rows compare it
// word for word, so a new wording in the reader has to be repeated here.
const QString kIncomplete = QStringLiteral("登录信息不完整，请重试");
// Expected for an unreadable expiry only. Because it differs from kIncomplete, a row with two bad
// members shows which check ran first.
const QString kBadExpiry = QStringLiteral("登录有效期格式错误，请重试");

// A quarter second past a whole second, so "now plus seconds" keeps the fraction.
const Instant kNow = Instant(1'700'000'000'250'000us);

// Takes a raw count so that a check can name instants as far out as INT64_MIN and INT64_MAX.
Instant micros(qint64 count)
{
    return Instant(std::chrono::microseconds(count));
}

} // namespace

// Qt Test finds the checks through the meta-object and runs private slots only, so a check moved
// out of this section would silently stop running.
class TestAuthSession : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void expiry_data()
    {
        // Raw JSON text rather than a value, so that 1700000000, 1700000000.0 and "1700000000"
        // reach the reader as different JSON types.
        QTest::addColumn<QString>("members"); // the expiry members of a session object
        QTest::addColumn<QString>("failure"); // empty when read
        QTest::addColumn<bool>("hasExpiry");
        QTest::addColumn<qint64>("expiryMicros");
        // The lifetime rows count from here: 3600 s gives 1'700'003'600'250'000, with the quarter
        // second still in it.
        const qint64 now = kNow.time_since_epoch().count();

        // Numbers up to 1e11 are seconds, so this one is multiplied by 1'000'000.
        QTest::addRow("seconds") << R"("expiresAt": 1700000000)"
            << "" << true << qint64(1'700'000'000'000'000);
        // Above 1e11 a number is milliseconds and is multiplied by 1000, which gives the same
        // instant as the row before.
        QTest::addRow("milliseconds") << R"("expiresAt": 1700000000000)"
            << "" << true << qint64(1'700'000'000'000'000);
        // The boundary itself still belongs to the seconds: 1e11 s becomes 1e17 us.
        QTest::addRow("boundary read as seconds") << R"("expiresAt": 100000000000)"
            << "" << true << qint64(100'000'000'000'000'000);
        // One more and the unit changes: 100'000'000'001 ms is 100'000'000'001'000 us, about a
        // thousandth of the previous row's instant.
        QTest::addRow("above boundary read as milliseconds") << R"("expiresAt": 100000000001)"
            << "" << true << qint64(100'000'000'001'000);
        // An instant before the epoch is a valid expiry, not an error.
        QTest::addRow("negative seconds") << R"("expiresAt": -5)" << "" << true << qint64(-5'000'000);
        // Text is trimmed before it is read as a number.
        QTest::addRow("numeric text") << R"("expiresAt": " 1700000000 ")"
            << "" << true << qint64(1'700'000'000'000'000);
        // Text may carry a 0x prefix; 0x6553F100 is 1'700'000'000.
        QTest::addRow("hex text") << R"("expiresAt": "0x6553F100")"
            << "" << true << qint64(1'700'000'000'000'000);
        QTest::addRow("fraction") << R"("expiresAt": 1700000000.5)" << kBadExpiry << false << qint64(0);
        // The written form decides: a number with a decimal point is refused even when its value
        // is whole.
        QTest::addRow("whole fraction") << R"("expiresAt": 1700000000.0)" << kBadExpiry << false << qint64(0);
        // Must not slip through as the number 1.
        QTest::addRow("boolean") << R"("expiresAt": true)" << kBadExpiry << false << qint64(0);
        QTest::addRow("word") << R"("expiresAt": "tomorrow")" << kBadExpiry << false << qint64(0);
        QTest::addRow("fraction text")
            << R"("expiresAt": "1700000000.5")" << kBadExpiry << false << qint64(0);
        // Empty text is a bad value, unlike null or a missing member, which mean that no expiry
        // was given.
        QTest::addRow("empty text") << R"("expiresAt": "")" << kBadExpiry << false << qint64(0);
        QTest::addRow("object") << R"("expiresAt": {})" << kBadExpiry << false << qint64(0);

        // A null expiresAt counts as absent, so the lifetime is used and added to now.
        QTest::addRow("null expiresAt with lifetime") << R"("expiresAt": null, "expiresInSeconds": 3600)"
            << "" << true << now + 3'600'000'000;
        QTest::addRow("lifetime as text") << R"("expiresInSeconds": "3600")"
            << "" << true << now + 3'600'000'000;
        // Gives a session that has already expired, not a failure.
        QTest::addRow("negative lifetime") << R"("expiresInSeconds": -10)" << "" << true << now - 10'000'000;
        QTest::addRow("lifetime fraction")
            << R"("expiresInSeconds": 3600.5)" << kBadExpiry << false << qint64(0);
        QTest::addRow("lifetime boolean")
            << R"("expiresInSeconds": false)" << kBadExpiry << false << qint64(0);
        // Once expiresAt is readable the lifetime is not looked at, so its bad text does no harm.
        QTest::addRow("expiresAt wins over a bad lifetime")
            << R"("expiresAt": 1700000000, "expiresInSeconds": "soon")"
            << "" << true << qint64(1'700'000'000'000'000);
        // The reverse does not hold: a bad expiresAt fails the reply and does not fall back to the
        // lifetime.
        QTest::addRow("bad expiresAt beside a good lifetime")
            << R"("expiresAt": 1.5, "expiresInSeconds": 3600)" << kBadExpiry << false << qint64(0);
        // Having no expiry is allowed and leaves expiresAt() empty.
        QTest::addRow("no expiry") << "" << "" << false << qint64(0);
        QTest::addRow("both null") << R"("expiresAt": null, "expiresInSeconds": null)"
            << "" << false << qint64(0);

        // The representable range: 8.64e15 ms either side of the epoch, and no overflow on the way.
        QTest::addRow("latest milliseconds") << R"("expiresAt": 8640000000000000)"
            << "" << true << qint64(8'640'000'000'000'000'000);
        // One millisecond beyond the limit is refused, not clamped to it.
        QTest::addRow("past latest milliseconds")
            << R"("expiresAt": 8640000000000001)" << kBadExpiry << false << qint64(0);
        // The switch to milliseconds applies to positive numbers only. This value is far larger
        // than 1e11 in size but still means seconds, and -8.64e18 us just fits in 64 bits.
        QTest::addRow("earliest seconds") << R"("expiresAt": -8640000000000)"
            << "" << true << qint64(-8'640'000'000'000'000'000);
        QTest::addRow("before earliest seconds")
            << R"("expiresAt": -8640000000001)" << kBadExpiry << false << qint64(0);
        // As milliseconds this would overflow when multiplied by 1000, so the range has to be
        // checked before the multiplication.
        QTest::addRow("int64 max") << R"("expiresAt": 9223372036854775807)" << kBadExpiry << false
            << qint64(0);
        QTest::addRow("int64 min") << R"("expiresAt": -9223372036854775808)" << kBadExpiry << false
            << qint64(0);
        // One more than a signed 64-bit integer holds; it must be refused, not wrapped round to a
        // negative expiry.
        QTest::addRow("beyond int64")
            << R"("expiresAt": 9223372036854775808)" << kBadExpiry << false << qint64(0);
        // Here both steps could overflow, the conversion to microseconds and the addition of now.
        QTest::addRow("lifetime int64 max")
            << R"("expiresInSeconds": 9223372036854775807)" << kBadExpiry << false << qint64(0);
        QTest::addRow("lifetime int64 min")
            << R"("expiresInSeconds": -9223372036854775808)" << kBadExpiry << false << qint64(0);
        // The lifetime is within the range by itself, but the sum is not: 8'638'300'000'000 s plus
        // 1'700'000'000.25 s ends a quarter second after the latest instant.
        QTest::addRow("lifetime past the range")
            << R"("expiresInSeconds": 8638300000000)" << kBadExpiry << false << qint64(0);
    }
    // clang-format on

    void expiry()
    {
        QFETCH(QString, members);
        QFETCH(QString, failure);
        QFETCH(bool, hasExpiry);
        QFETCH(qint64, expiryMicros);
        // The comma is added only when there are members; otherwise the text would end in ", }"
        // and not parse.
        const QString text = QStringLiteral(R"({"accessToken": "qh2_token")")
            + (members.isEmpty() ? QString() : QStringLiteral(", ") + members) + QLatin1Char('}');
        // Parsed outside the try block, so a mistake in a row's JSON surfaces as an error of its
        // own.
        const Json json = Json::parse(text.toStdString());
        try {
            const AuthSession session = AuthSession::fromJson(json, kNow);
            // Catches a row that should have failed but was read. The opposite case, an unexpected
            // failure, is caught below, where the message is compared with an empty string.
            QVERIFY2(failure.isEmpty(), "read although it should fail");
            QCOMPARE(session.expiresAt().has_value(), hasExpiry);
            if (hasExpiry)
                QCOMPARE(session.expiresAt()->time_since_epoch().count(), expiryMicros);
        } catch (const AuthFailure &error) {
            QCOMPARE(error.message(), failure);
            QCOMPARE(error.kind(), AuthFailureKind::invalidResponse);
            // A failure found while reading a reply carries a message and a kind, and leaves the
            // optional details unset.
            QVERIFY(!error.operation() && !error.code() && !error.captcha());
        }
    }

    // clang-format off
    void fields_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("source");

        QTest::addRow("full") << R"({"accessToken": "qh2_a", "tokenType": "Bearer", "username": "2023001",
            "source": "wechat", "expiresAt": 1700000000})" << "" << "qh2_a" << "2023001" << "wechat";
        // Shows the defaults: an empty username and the source "password".
        QTest::addRow("token only") << R"({"accessToken": "qh2_a"})" << "" << "qh2_a" << "" << "password";
        // The ideographic space U+3000 is trimmed like an ASCII blank. In a raw string the escapes
        // reach the JSON parser untouched, which decodes them.
        QTest::addRow("token and name trimmed")
            << R"({"accessToken": " qh2_a\u3000", "username": "\t2023001 "})" << "" << "qh2_a" << "2023001"
            << "password";
        // Blank after trimming counts as missing, so the default applies.
        QTest::addRow("blank source") << R"({"accessToken": "qh2_a", "source": "  "})" << "" << "qh2_a" << ""
            << "password";
        // The source is not checked against a list; an unknown one is kept, trimmed.
        QTest::addRow("other source kept") << R"({"accessToken": "qh2_a", "source": " sms "})" << ""
            << "qh2_a" << "" << "sms";
        // A username of the wrong type is dropped, not refused, while a token of the wrong type
        // fails the reply.
        QTest::addRow("username not text") << R"({"accessToken": "qh2_a", "username": 2023001})" << ""
            << "qh2_a" << "" << "password";
        QTest::addRow("empty token type") << R"({"accessToken": "qh2_a", "tokenType": ""})" << "" << "qh2_a"
            << "" << "password";
        QTest::addRow("token type trimmed") << R"({"accessToken": "qh2_a", "tokenType": " Bearer "})" << ""
            << "qh2_a" << "" << "password";
        QTest::addRow("token type not text counts as none") << R"({"accessToken": "qh2_a", "tokenType": 1})"
            << "" << "qh2_a" << "" << "password";
        // The comparison is case-sensitive: only "Bearer" passes, once trimmed, or no type at all.
        QTest::addRow("token type lower case")
            << R"({"accessToken": "qh2_a", "tokenType": "bearer"})" << kIncomplete << "" << "" << "";
        QTest::addRow("other token type")
            << R"({"accessToken": "qh2_a", "tokenType": "MAC"})" << kIncomplete << "" << "" << "";
        QTest::addRow("blank token") << R"({"accessToken": " \u3000 "})" << kIncomplete << "" << "" << "";
        QTest::addRow("missing token") << R"({"username": "2023001"})" << kIncomplete << "" << "" << "";
        QTest::addRow("token not text") << R"({"accessToken": 12})" << kIncomplete << "" << "" << "";
        // Both members are bad, so the message proves the order: the token is checked before the
        // expiry.
        QTest::addRow("token checked before expiry")
            << R"({"accessToken": "", "expiresAt": "x"})" << kIncomplete << "" << "" << "";
        QTest::addRow("token type checked before expiry")
            << R"({"accessToken": "qh2_a", "tokenType": "x", "expiresAt": "x"})" << kIncomplete << "" << ""
            << "";
        // Refused with the ordinary failure; a type error from the JSON library would not be
        // caught by fields().
        QTest::addRow("not an object") << R"(["qh2_a"])" << kIncomplete << "" << "" << "";
    }
    // clang-format on

    void fields()
    {
        QFETCH(QString, json);
        QFETCH(QString, failure);
        QFETCH(QString, token);
        QFETCH(QString, username);
        QFETCH(QString, source);
        try {
            const AuthSession session = AuthSession::fromJson(Json::parse(json.toStdString()), kNow);
            QVERIFY2(failure.isEmpty(), "read although it should fail");
            QCOMPARE(session.accessToken(), token);
            QCOMPARE(session.username(), username);
            QCOMPARE(session.source(), source);
        } catch (const AuthFailure &error) {
            QCOMPARE(error.message(), failure);
            QCOMPARE(error.kind(), AuthFailureKind::invalidResponse);
        }
    }

    // clang-format off
    void expiryChecks_data()
    {
        QTest::addColumn<bool>("hasExpiry");
        QTest::addColumn<qint64>("expiryAfterNowMicros");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("refresh");
        // Without an expiry a session does not expire, but it is due for a refresh at once.
        QTest::addRow("no expiry") << false << qint64(0) << false << true;
        QTest::addRow("121 s ahead") << true << qint64(121'000'000) << false << false;
        QTest::addRow("just over 120 s ahead") << true << qint64(120'000'001) << false << false;
        // The limit is inclusive: a refresh is due when 120 s or less remain, and one microsecond
        // more, as in the row before, is not yet due.
        QTest::addRow("exactly 120 s ahead") << true << qint64(120'000'000) << false << true;
        QTest::addRow("1 s ahead") << true << qint64(1'000'000) << false << true;
        QTest::addRow("1 us ahead") << true << qint64(1) << false << true;
        // A session is expired from its expiry instant on, not only after it.
        QTest::addRow("expiring now") << true << qint64(0) << true << true;
        QTest::addRow("past") << true << qint64(-1'000'000) << true << true;
    }
    // clang-format on

    void expiryChecks()
    {
        QFETCH(bool, hasExpiry);
        QFETCH(qint64, expiryAfterNowMicros);
        QFETCH(bool, expired);
        QFETCH(bool, refresh);
        const std::optional<Instant> expiry = hasExpiry
            ? std::optional(kNow + std::chrono::microseconds(expiryAfterNowMicros))
            : std::nullopt;
        const AuthSession session(QStringLiteral("qh2_a"), QString(), QStringLiteral("password"), expiry);
        QCOMPARE(session.isExpired(kNow), expired);
        QCOMPARE(session.needsRefresh(kNow), refresh);
    }

    void expiryChecksAtTheEdgesOfTime()
    {
        // Sessions built directly may hold any instant; the checks must not overflow.
        const AuthSession earliest(QStringLiteral("qh2_a"), QString(), QString(), micros(INT64_MIN));
        // Subtracting kNow from INT64_MIN would overflow and could make the oldest expiry look
        // like a future one.
        QVERIFY(earliest.isExpired(kNow));
        QVERIFY(earliest.needsRefresh(kNow));
        // Here taking 120 s off the expiry would overflow instead; nothing remains, so a refresh
        // is due.
        QVERIFY(earliest.needsRefresh(micros(INT64_MIN)));

        const AuthSession latest(QStringLiteral("qh2_a"), QString(), QString(), micros(INT64_MAX));
        QVERIFY(!latest.isExpired(kNow));
        QVERIFY(!latest.needsRefresh(kNow));
        // Adding 120 s to this now would overflow, so a check written as now + 120 s >= expiry
        // fails here.
        QVERIFY(latest.needsRefresh(micros(INT64_MAX)));
    }

    void storedForm()
    {
        // Ends one microsecond short of the next second, so rounding instead of cutting would
        // store 1700000001.
        const AuthSession session(QStringLiteral("qh2_a"), QStringLiteral("2023001"),
            QStringLiteral("wechat"), micros(1'700'000'000'999'999));
        QCOMPARE_JSON(session.toJson(),
            Json::parse(R"({"accessToken": "qh2_a", "tokenType": "Bearer", "username": "2023001",
                "source": "wechat", "expiresAt": 1700000000})"));
        // The fraction is lost in the stored form, so the restored session equals one that expires
        // on the whole second.
        QCOMPARE(AuthSession::fromJson(session.toJson(), kNow),
            AuthSession(QStringLiteral("qh2_a"), QStringLiteral("2023001"), QStringLiteral("wechat"),
                micros(1'700'000'000'000'000)));

        // Without an expiry the stored form has no expiresAt member at all, whereas an empty
        // username is written out.
        const AuthSession open(QStringLiteral("qh2_b"), QString(), QStringLiteral("password"));
        QCOMPARE_JSON(open.toJson(),
            Json::parse(
                R"({"accessToken": "qh2_b", "tokenType": "Bearer", "username": "", "source": "password"})"));
        QCOMPARE(AuthSession::fromJson(open.toJson(), kNow), open);

        // Whole seconds toward zero, also before the epoch.
        const AuthSession early(QStringLiteral("qh2_c"), QString(), QString(), micros(-1'500'000));
        // -1.5 s is stored as -1; rounding down would give -2.
        QCOMPARE_JSON(early.toJson()["expiresAt"], -1);
    }

    // Every expiry the reader accepts comes back from the stored form as the same instant, cut to
    // the second: the stored number must not fall on the other side of the seconds/milliseconds
    // boundary of the reader. An expiry 1e11 s away was stored in seconds and read back as 1973.
    void storedExpiryRoundTrip_data()
    {
        QTest::addColumn<QString>("members"); // how the backend gave the expiry
        QTest::addColumn<qint64>("storedExpiresAt");
        QTest::addColumn<qint64>("expiryMillis");
        // now plus an hour is 1'700'003'600.25 s; the quarter second is cut off.
        QTest::addRow("an hour ahead") << R"("expiresInSeconds": 3600)" << qint64(1'700'003'600)
                                       << qint64(1'700'003'600'000);
        // now plus 1e11 s is 101'700'000'000 s, above the boundary. Written as seconds it would be
        // read as milliseconds, so the writer changes to milliseconds.
        QTest::addRow("1e11 s ahead") << R"("expiresInSeconds": 100000000000)" << qint64(101'700'000'000'000)
                                      << qint64(101'700'000'000'000);
        // Exactly 1e11 still reads as seconds and can be stored as such.
        QTest::addRow("at the seconds boundary") << R"("expiresAt": 100000000000)" << qint64(100'000'000'000)
                                                 << qint64(100'000'000'000'000);
        QTest::addRow("one second past the boundary")
            << R"("expiresAt": 100000000001000)" << qint64(100'000'000'001'000) << qint64(100'000'000'001'000);
        // Stored in milliseconds but still cut to the whole second, so 1999 becomes 1000 at the
        // end.
        QTest::addRow("a fraction past the boundary, cut to the second")
            << R"("expiresAt": 100000000001999)" << qint64(100'000'000'001'000) << qint64(100'000'000'001'000);
        QTest::addRow("latest instant") << R"("expiresAt": 8640000000000000)" << qint64(8'640'000'000'000'000)
                                        << qint64(8'640'000'000'000'000);
        // Negative numbers are read as seconds whatever their size, so this one must be stored in
        // seconds.
        QTest::addRow("earliest instant") << R"("expiresAt": -8640000000000)" << qint64(-8'640'000'000'000)
                                          << qint64(-8'640'000'000'000'000);
    }

    void storedExpiryRoundTrip()
    {
        QFETCH(QString, members);
        QFETCH(qint64, storedExpiresAt);
        QFETCH(qint64, expiryMillis);
        const Json reply = Json::parse((QStringLiteral(R"({"accessToken": "qh2_a", )") + members + "}").toStdString());
        const Json stored = AuthSession::fromJson(reply, kNow).toJson();
        QCOMPARE_JSON(stored["expiresAt"], storedExpiresAt);
        const AuthSession restored = AuthSession::fromJson(stored, kNow);
        // The largest row gives 8.64e15 * 1000 = 8.64e18, which still fits in 64 bits.
        QCOMPARE(restored.expiresAt()->time_since_epoch().count(), expiryMillis * 1000);
        // Storing a restored session again changes nothing, so repeated saving does not make the
        // expiry drift.
        QCOMPARE_JSON(restored.toJson(), stored);
        QCOMPARE(restored.isExpired(kNow), expiryMillis * 1000 <= kNow.time_since_epoch().count());
    }

    // Guards against the token reaching a log through toString(); the source may be shown.
    void textFormHidesTheToken()
    {
        const AuthSession session = AuthSession::fromJson(
            Json::parse(R"({"accessToken": "qh2_secret", "source": "wechat"})"), kNow);
        QCOMPARE(session.toString(), QStringLiteral("AuthSession(source: wechat, token: [redacted])"));
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in a .cpp file; without it
// the class's meta-object code is missing at link time.
QIHE_TEST_GUILESS_MAIN(TestAuthSession)
#include "tst_auth_session.moc"
