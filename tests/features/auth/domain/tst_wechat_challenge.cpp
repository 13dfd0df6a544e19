/*
 * Checks how WechatChallenge reads the start of a QR-code login and later picks the ticket out of
 * the address the browser is sent to. Reading ties the login page and the callback each to its
 * configured host over https and limits the lifetime; any refusal gives one AuthFailure message.
 * The redirect rows first build a challenge from a service address, then offer it a redirect,
 * which must match that address and carry exactly one ticket. Rows write hosts as placeholders,
 * which have to be expanded before parsing or comparing.
 */
#include "features/auth/domain/auth_failure.h"
#include "features/auth/domain/wechat_challenge.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QTest>

#include <chrono>

using namespace qihe;
using namespace qihe::auth;
using async::Instant;
using namespace std::chrono_literals;

namespace {

const Instant kWechatNow = Instant(1'700'000'000'000'000us);
// One message covers every refused member, so a failing row does not tell which check refused it.
const QString kInvalid = QStringLiteral("扫码登录入口无效，请重新获取");

// Tests name the school's hosts through the build settings: %SSO% and %PORTAL% stand for them.
QString withHosts(QString text)
{
    // QString::replace edits in place; text is a copy, so the caller's string stays as it was.
    return text.replace(QLatin1String("%SSO%"), QString::fromUtf8(build::kSsoHost))
        .replace(QLatin1String("%PORTAL%"), QString::fromUtf8(build::kPortalHost));
}

// The rows start from this object; its state also appears in the service address, where the
// redirect later has to repeat it.
Json validChallenge()
{
    Json json = Json::object();
    json["state"] = "st-1";
    json["authUrl"] = withHosts(QStringLiteral("https://%SSO%/login?service=x")).toStdString();
    json["serviceUrl"]
        = withHosts(QStringLiteral("https://%PORTAL%/portal/callback?zvitApiState=st-1")).toStdString();
    json["expiresInSeconds"] = 600;
    return json;
}

// Throws AuthFailure when the address is refused. redirect() does not catch that, so its rows need
// service addresses that pass the reading checks.
WechatChallenge challengeFor(const QString &serviceUrl)
{
    Json json = validChallenge();
    json["serviceUrl"] = withHosts(serviceUrl).toStdString();
    return WechatChallenge::fromJson(json, kWechatNow);
}

} // namespace

class TestWechatChallenge : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void read_data()
    {
        QTest::addColumn<QString>("key"); // the member to change; empty for the valid challenge
        QTest::addColumn<QString>("value"); // its new JSON value; empty to remove it
        // Zero can stand for "refused" because no accepted lifetime is below one second.
        QTest::addColumn<qint64>("lifetime"); // seconds; 0 when refused

        QTest::addRow("valid") << "" << "" << qint64(600);
        QTest::addRow("state trimmed") << "state" << R"(" st-1 ")" << qint64(600);
        QTest::addRow("state missing") << "state" << "" << qint64(0);
        // A blank and an ideographic space: nothing is left after trimming.
        QTest::addRow("state blank") << "state" << R"(" \u3000")" << qint64(0);
        QTest::addRow("state not text") << "state" << "7" << qint64(0);

        // A lifetime as text is accepted here, unlike in the captcha details.
        QTest::addRow("lifetime as text") << "expiresInSeconds" << R"("600")" << qint64(600);
        QTest::addRow("lifetime one second") << "expiresInSeconds" << "1" << qint64(1);
        // The upper limit is inclusive: 86400 s passes, and 86401 s is refused below.
        QTest::addRow("lifetime one day") << "expiresInSeconds" << "86400" << qint64(86400);
        QTest::addRow("lifetime zero") << "expiresInSeconds" << "0" << qint64(0);
        QTest::addRow("lifetime negative") << "expiresInSeconds" << "-600" << qint64(0);
        QTest::addRow("lifetime over a day") << "expiresInSeconds" << "86401" << qint64(0);
        QTest::addRow("lifetime fraction") << "expiresInSeconds" << "600.5" << qint64(0);
        // As with the session expiry, a decimal point is enough for a refusal.
        QTest::addRow("lifetime whole fraction") << "expiresInSeconds" << "600.0" << qint64(0);
        QTest::addRow("lifetime boolean") << "expiresInSeconds" << "true" << qint64(0);
        QTest::addRow("lifetime word") << "expiresInSeconds" << R"("ten minutes")" << qint64(0);
        QTest::addRow("lifetime missing") << "expiresInSeconds" << "" << qint64(0);
        QTest::addRow("lifetime null") << "expiresInSeconds" << "null" << qint64(0);
        // The one-day limit must be applied before the conversion to microseconds, which would
        // overflow.
        QTest::addRow("lifetime int64 max") << "expiresInSeconds" << "9223372036854775807" << qint64(0);

        // Scheme and host ignore case. The path is not compared with anything, so /LOGIN passes as
        // well.
        QTest::addRow("auth host in capitals") << "authUrl" << R"("HTTPS://%SSO%/LOGIN")" << qint64(600);
        // Naming the https default port is the same as leaving it out.
        QTest::addRow("auth port 443 named") << "authUrl" << R"("https://%SSO%:443/login")" << qint64(600);
        // A fragment is fine on the login page but refused on the service address further down.
        QTest::addRow("auth fragment allowed") << "authUrl" << R"("https://%SSO%/login#qr")" << qint64(600);
        QTest::addRow("auth blanks trimmed") << "authUrl" << R"(" https://%SSO%/login ")" << qint64(600);
        QTest::addRow("auth http") << "authUrl" << R"("http://%SSO%/login")" << qint64(0);
        QTest::addRow("auth other host") << "authUrl"
            << R"("https://sso.invalid.example/login")" << qint64(0);
        // The whole host must be equal; a comparison by prefix would accept this foreign domain.
        QTest::addRow("auth host as prefix") << "authUrl"
            << R"("https://%SSO%.invalid.example/login")" << qint64(0);
        QTest::addRow("auth other port") << "authUrl" << R"("https://%SSO%:8443/login")" << qint64(0);
        // User info is refused even though the host after the @ is the right one.
        QTest::addRow("auth user") << "authUrl" << R"("https://user@%SSO%/login")" << qint64(0);
        QTest::addRow("auth user and password") << "authUrl" << R"("https://u:p@%SSO%/login")" << qint64(0);
        // Ports end at 65535, so QUrl cannot parse this address.
        QTest::addRow("auth unparsable") << "authUrl" << R"("https://%SSO%:99999/")" << qint64(0);
        QTest::addRow("auth not text") << "authUrl" << "1" << qint64(0);
        QTest::addRow("auth missing") << "authUrl" << "" << qint64(0);

        QTest::addRow("service with other keys") << "serviceUrl"
            << R"("https://%PORTAL%/p?lang=zh&zvitApiState=st-1")" << qint64(600);
        // %2D is an escaped "-", so the state reads as st-1.
        QTest::addRow("service state escaped") << "serviceUrl"
            << R"("https://%PORTAL%/p?zvitApiState=st%2D1")" << qint64(600);
        // The state here is "a" while the state member stays "st-1": reading does not require the
        // two to agree.
        QTest::addRow("service port 443 named") << "serviceUrl"
            << R"("https://%PORTAL%:443/p?zvitApiState=a")" << qint64(600);
        QTest::addRow("service http") << "serviceUrl" << R"("http://%PORTAL%/p?zvitApiState=a")" << qint64(0);
        QTest::addRow("service other host") << "serviceUrl"
            << R"("https://portal.invalid.example/p?zvitApiState=a")" << qint64(0);
        QTest::addRow("service other port") << "serviceUrl"
            << R"("https://%PORTAL%:8443/p?zvitApiState=a")" << qint64(0);
        QTest::addRow("service user") << "serviceUrl"
            << R"("https://u@%PORTAL%/p?zvitApiState=a")" << qint64(0);
        QTest::addRow("service fragment") << "serviceUrl"
            << R"("https://%PORTAL%/p?zvitApiState=a#x")" << qint64(0);
        // A bare # is still a fragment, an empty one; testing only whether the fragment text is
        // empty would miss it.
        QTest::addRow("service empty fragment") << "serviceUrl"
            << R"("https://%PORTAL%/p?zvitApiState=a#")" << qint64(0);
        // Two states are refused even when they are equal, as the key must occur exactly once.
        QTest::addRow("service two states") << "serviceUrl"
            << R"("https://%PORTAL%/p?zvitApiState=a&zvitApiState=a")" << qint64(0);
        QTest::addRow("service empty state") << "serviceUrl"
            << R"("https://%PORTAL%/p?zvitApiState=")" << qint64(0);
        // The key must be zvitApiState; a plain state key does not replace it.
        QTest::addRow("service without state") << "serviceUrl"
            << R"("https://%PORTAL%/p?state=a")" << qint64(0);
        // The byte FF does not occur in valid UTF-8, so the query cannot be decoded to text.
        QTest::addRow("service undecodable query") << "serviceUrl"
            << R"("https://%PORTAL%/p?zvitApiState=%FF")" << qint64(0);
        // zz are not hex digits. The address is refused, not read with the percent sign taken
        // literally.
        QTest::addRow("service stray percent") << "serviceUrl"
            << R"("https://%PORTAL%/p?zvitApiState=a%zz")" << qint64(0);
        QTest::addRow("service missing") << "serviceUrl" << "" << qint64(0);
    }
    // clang-format on

    void read()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(qint64, lifetime);
        Json json = validChallenge();
        if (!key.isEmpty()) {
            // The hosts are filled in before the JSON is parsed; values without a placeholder pass
            // through unchanged.
            if (value.isEmpty())
                json.erase(key.toStdString());
            else
                json[key.toStdString()] = Json::parse(withHosts(value).toStdString());
        }
        try {
            const WechatChallenge challenge = WechatChallenge::fromJson(json, kWechatNow);
            // Stops a row that should have been refused; in the catch block the lifetime must be
            // zero for the opposite reason.
            QVERIFY2(lifetime > 0, "read although it should fail");
            // Holds for the row with blanks around the state too, because the state is trimmed.
            QCOMPARE(challenge.state(), QStringLiteral("st-1"));
            QCOMPARE((challenge.expiresAt() - kWechatNow).count(), lifetime * 1'000'000);
        } catch (const AuthFailure &failure) {
            QCOMPARE(lifetime, qint64(0));
            QCOMPARE(failure.kind(), AuthFailureKind::invalidResponse);
            QCOMPARE(failure.message(), kInvalid);
            QVERIFY(!failure.operation() && !failure.code());
        }
    }

    void readRefusesWhatIsNoObject()
    {
        // Neither an array nor null has members to look up; both must end in AuthFailure and not
        // in an error from the JSON library.
        QVERIFY_THROWS_EXCEPTION(AuthFailure, WechatChallenge::fromJson(Json::array(), kWechatNow));
        QVERIFY_THROWS_EXCEPTION(AuthFailure, WechatChallenge::fromJson(Json(), kWechatNow));
    }

    // clang-format off
    void redirect_data()
    {
        QTest::addColumn<QString>("serviceUrl");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("ticket");
        // The placeholders stay in the table; challengeFor() and redirect() expand them when the
        // row runs.
        const QString service = QStringLiteral("https://%PORTAL%/portal/callback?zvitApiState=st-1");
        const QString base = QStringLiteral("https://%PORTAL%/portal/callback");

        QTest::addRow("ticket") << service << base + "?zvitApiState=st-1&ticket=ST-42" << true << "ST-42";
        QTest::addRow("keys in another order")
            << service << base + "?ticket=ST-42&zvitApiState=st-1" << true << "ST-42";
        QTest::addRow("extra keys ignored")
            << service << base + "?lang=zh&zvitApiState=st-1&ticket=ST-42&x=" << true << "ST-42";
        // The plus sign and %20 both decode to a blank, and the blanks stay: trimming could alter
        // the ticket.
        QTest::addRow("ticket kept untrimmed")
            << service << base + "?zvitApiState=st-1&ticket=+ST-42%20" << true << " ST-42 ";
        // %2B is a literal plus, and the three bytes E4 B8 AD are one UTF-8 character.
        QTest::addRow("ticket decoded") << service << base + "?zvitApiState=st-1&ticket=ST%2B1%E4%B8%AD"
            << true << QStringLiteral("ST+1中");
        // Expanded before toUpper(), because the placeholder is in capitals already and only the
        // real host would change.
        QTest::addRow("host in capitals") << service
            << "HTTPS://" + withHosts("%PORTAL%").toUpper() + "/portal/callback?zvitApiState=st-1&ticket=T"
            << true << "T";
        QTest::addRow("port 443 named")
            << service << "https://%PORTAL%:443/portal/callback?zvitApiState=st-1&ticket=T" << true << "T";

        // With two tickets there is no telling which one is meant, so none is returned; the next
        // row refuses even equal ones.
        QTest::addRow("ticket twice")
            << service << base + "?zvitApiState=st-1&ticket=A&ticket=B" << false << "";
        QTest::addRow("same ticket twice")
            << service << base + "?zvitApiState=st-1&ticket=A&ticket=A" << false << "";
        // Decodes to a blank and an ideographic space. Blanks around a ticket are kept, but a
        // ticket made only of blanks counts as none.
        QTest::addRow("blank ticket")
            << service << base + "?zvitApiState=st-1&ticket=+%E3%80%80" << false << "";
        QTest::addRow("empty ticket") << service << base + "?zvitApiState=st-1&ticket=" << false << "";
        QTest::addRow("no ticket") << service << base + "?zvitApiState=st-1" << false << "";
        // The state must be the one from the service address, so a redirect belonging to another
        // login is not taken.
        QTest::addRow("other state") << service << base + "?zvitApiState=st-2&ticket=T" << false << "";
        QTest::addRow("state twice") << service << base + "?zvitApiState=st-1&zvitApiState=st-1&ticket=T"
            << false << "";
        QTest::addRow("no state") << service << base + "?ticket=T" << false << "";
        // The broken value belongs to a key that is otherwise ignored, yet the whole query is
        // refused.
        QTest::addRow("undecodable query")
            << service << base + "?zvitApiState=st-1&ticket=T&x=%FF" << false << "";
        QTest::addRow("stray percent")
            << service << base + "?zvitApiState=st-1&ticket=T&x=%zz" << false << "";
        QTest::addRow("fragment") << service << base + "?zvitApiState=st-1&ticket=T#x" << false << "";
        // An empty fragment is refused as in the service address.
        QTest::addRow("empty fragment") << service << base + "?zvitApiState=st-1&ticket=T#" << false << "";
        QTest::addRow("user info") << service
            << "https://u@%PORTAL%/portal/callback?zvitApiState=st-1&ticket=T" << false
            << "";
        // Path, state and ticket all fit here; the host alone makes the difference.
        QTest::addRow("other host")
            << service << "https://portal.invalid.example/portal/callback?zvitApiState=st-1&ticket=T" << false
            << "";
        QTest::addRow("http") << service << "http://%PORTAL%/portal/callback?zvitApiState=st-1&ticket=T"
            << false << "";
        QTest::addRow("other port") << service
            << "https://%PORTAL%:8443/portal/callback?zvitApiState=st-1&ticket=T"
            << false << "";
        QTest::addRow("other path") << service << "https://%PORTAL%/portal/other?zvitApiState=st-1&ticket=T"
            << false << "";
        // The path is not normalised: /portal/callback/ is another path than /portal/callback.
        QTest::addRow("trailing slash") << service << base + "/?zvitApiState=st-1&ticket=T" << false << "";
        QTest::addRow("not a url") << service << "https://%PORTAL%:99999/?zvitApiState=st-1&ticket=T" << false
            << "";
        QTest::addRow("empty") << service << "" << false << "";

        // The path compares as written: "" and "/" differ.
        QTest::addRow("empty path matches") << "https://%PORTAL%?zvitApiState=st-1"
            << "https://%PORTAL%?zvitApiState=st-1&ticket=T" << true << "T";
        QTest::addRow("slash against empty path") << "https://%PORTAL%?zvitApiState=st-1"
            << "https://%PORTAL%/?zvitApiState=st-1&ticket=T" << false << "";
        QTest::addRow("empty against slash path") << "https://%PORTAL%/?zvitApiState=st-1"
            << "https://%PORTAL%?zvitApiState=st-1&ticket=T" << false << "";
        // The service address writes the blank as +, the redirect as %20; both decode to "a b".
        // The state member is still st-1 here, so the redirect is compared with the service
        // address and not with that member.
        QTest::addRow("state compared decoded") << "https://%PORTAL%/?zvitApiState=a+b"
            << "https://%PORTAL%/?zvitApiState=a%20b&ticket=T" << true << "T";
    }
    // clang-format on

    void redirect()
    {
        QFETCH(QString, serviceUrl);
        QFETCH(QString, redirect);
        QFETCH(bool, found);
        QFETCH(QString, ticket);
        const WechatChallenge challenge = challengeFor(serviceUrl);
        // A redirect that does not fit gives an empty optional instead of an exception.
        const auto fromText = challenge.ticketFromRedirect(withHosts(redirect));
        QCOMPARE(fromText.has_value(), found);
        // The comparison above ends the slot on a mismatch, so the optional holds a value whenever
        // this is true.
        if (found)
            QCOMPARE(*fromText, ticket);
        // The web view hands over parsed addresses; they read the same.
        if (found)
            QCOMPARE(challenge.ticketFromRedirect(QUrl(withHosts(redirect))), fromText);
    }

    // Equality goes by identity, not by content: each reading makes a new challenge even from
    // equal JSON, while a copy remains the same one.
    void identity()
    {
        const WechatChallenge first = WechatChallenge::fromJson(validChallenge(), kWechatNow);
        const WechatChallenge again = WechatChallenge::fromJson(validChallenge(), kWechatNow);
        const WechatChallenge copy = first;
        QVERIFY(copy == first);
        QCOMPARE(copy.identity(), first.identity());
        QVERIFY(!(again == first));
        QVERIFY(again.identity() != first.identity());
    }

    // The printed form shows neither the state nor the addresses, since the service address
    // carries the state too.
    void textFormHidesTheState()
    {
        const WechatChallenge challenge = WechatChallenge::fromJson(validChallenge(), kWechatNow);
        QCOMPARE(challenge.toString(), QStringLiteral("WechatChallenge([redacted])"));
    }
};

// The slots of this class are reachable only through its moc output, included below because the
// class lives in a .cpp file.
QIHE_TEST_GUILESS_MAIN(TestWechatChallenge)
#include "tst_wechat_challenge.moc"
