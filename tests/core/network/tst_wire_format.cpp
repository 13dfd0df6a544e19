/*
 * Pins three contracts of the network layer: which strings pass as an API origin, how bytes become
 * unpadded base64url and back, and what text a V2Failure gives away. QTest runs a slot such as
 * origin() once per row of its _data slot, and QFETCH finds the values by column name, so the
 * names must agree in both. The slots share no state, so their order does not matter.
 */
#include "core/network/api_base_url.h"
#include "core/network/base64url.h"
#include "core/network/v2_failure.h"
#include "core/network/v2_http_client.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe;
using namespace qihe::network;

// The small rules of the wire: the backend origin, strict base64url, the failure's text form.
class TestWireFormat : public QObject
{
    Q_OBJECT

private slots:
    // Being a valid URL is not enough: the rows allow https, a host, a port and at most one slash.
    // A bare "?" or "#" must fail too, although the query or fragment it starts is empty.
    void origin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("bare origin") << "https://api.example.edu" << true;
        QTest::addRow("trailing slash") << "https://api.example.edu/" << true;
        QTest::addRow("with port") << "https://localhost:8443" << true;
        QTest::addRow("ip literal") << "https://127.0.0.1:8443/" << true;
        QTest::addRow("http") << "http://api.example.edu" << false;
        QTest::addRow("user part") << "https://user@api.example.edu" << false;
        QTest::addRow("user and password") << "https://user:pw@api.example.edu" << false;
        QTest::addRow("longer path") << "https://api.example.edu/v2" << false;
        QTest::addRow("double slash path") << "https://api.example.edu//" << false;
        QTest::addRow("empty query") << "https://api.example.edu?" << false;
        QTest::addRow("query") << "https://api.example.edu/?a=1" << false;
        QTest::addRow("empty fragment") << "https://api.example.edu#" << false;
        QTest::addRow("no host") << "https://" << false;
        QTest::addRow("not a url") << "api.example.edu" << false;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("bad port") << "https://api.example.edu:port" << false;
    }

    void origin()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        if (accepted) {
            // Accepted text comes back unchanged, so a trailing slash is kept.
            QCOMPARE(checkedApiBaseUrl(text), text);
        } else {
            try {
                checkedApiBaseUrl(text);
                QFAIL("accepted");
            } catch (const std::invalid_argument &error) {
                // Every refused row must give this same message, so it cannot repeat the input,
                // such as the password in one of the rows.
                QCOMPARE(QString::fromUtf8(error.what()),
                    QStringLiteral("ZVIT_API_BASE_URL must be an HTTPS origin"));
            }
        }
    }

    void featureClientUsesTheBuildSetting()
    {
        const auto client = createV2HttpClient();
        QCOMPARE(client->baseUrl(), v2ApiBaseUrl());
        client->close();
    }

    void base64Roundtrip()
    {
        // Lengths 0 to 39 cover all three remainders modulo 3, so the last group has two, three or
        // four characters. value() throws if the decoder refuses the text.
        for (int n = 0; n < 40; ++n) {
            QByteArray bytes(n, Qt::Uninitialized);
            for (int i = 0; i < n; ++i)
                bytes[i] = char(0xF0 ^ (i * 37));
            const QString text = base64UrlEncode(bytes);
            QVERIFY(!text.contains(QLatin1Char('=')));
            QCOMPARE(base64UrlDecode(text).value(), bytes);
        }
    }

    void base64Strict_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addRow("empty") << "" << true;
        QTest::addRow("url alphabet") << "-_8" << true;
        QTest::addRow("padding") << "AQ==" << false;
        QTest::addRow("plus") << "+_8" << false;
        QTest::addRow("slash") << "/_8" << false;
        QTest::addRow("white space") << "AQ AB" << false;
        QTest::addRow("trailing newline") << "AQAB\n" << false;
        QTest::addRow("percent escape") << "AQ%3D" << false;
        // AR is 000000 010001: eight bits give 0x01 and the last four, 0001, are left over.
        // Ignoring them would make AR and AQ decode to the same byte.
        QTest::addRow("non-zero trailing bits") << "AR" << false;
        QTest::addRow("impossible length") << "AQABA" << false;
        QTest::addRow("non-ascii") << QStringLiteral("AQ\u00E9B") << false;
    }

    void base64Strict()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(base64UrlDecode(text).has_value(), valid);
    }

    void failureTextHidesMessageAndDetails()
    {
        const V2Failure failure(401, QStringLiteral("session_invalid"), QStringLiteral("登录已失效"),
            Json {{"code", "session_invalid"}, {"token", "qh2_secret"}});
        // The exact comparison shows that neither the message nor the details get into the text.
        QCOMPARE(failure.toString(), QStringLiteral("V2Failure(401, session_invalid)"));
        QCOMPARE(QString::fromUtf8(failure.what()), failure.toString());
        QCOMPARE(V2Failure::network().toString(), QStringLiteral("V2Failure(0, network)"));
        QVERIFY(V2Failure::invalidResponse().details().empty());
    }
};

QIHE_TEST_GUILESS_MAIN(TestWireFormat)
#include "tst_wire_format.moc"
