/*
 * Feeds the URL text helpers tables of inputs and compares what comes back, without any network
 * access. The parsing test asks just whether a text is accepted, while a separate test follows
 * escapes from the parser into the decoded pairs. The query tests first call the decoder on bare
 * strings, then reach it through whole URLs and look values up by name. Decoded pairs are
 * flattened to one string by a shared helper, so an expected result fits in a table cell.
 */
#include "core/text/form_query.h"
#include "core/text/url_text.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::text;

namespace {

// "name=value|name=value" for a compact comparison of decoded pairs.
QString joined(const QueryItems &items)
{
    QStringList parts;
    for (const auto &[name, value] : items)
        parts.append(name + QLatin1Char('=') + value);
    return parts.join(QLatin1Char('|'));
}

} // namespace

// Lenient URL parsing, origins and the strict form-query decoding of the URL readers.
class TestUrlText : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void lenientParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addRow("https") << "https://sso.example.edu/login?x=1#top" << true;
        // Blanks and non-ASCII characters inside the text are accepted as typed. A blank before
        // the scheme is refused further down, so the leniency does not extend to trimming.
        QTest::addRow("space escaped") << "https://a.example/p q?x=a b" << true;
        QTest::addRow("chinese in query") << QStringLiteral("https://a.example/?q=中文") << true;
        QTest::addRow("escapes") << "https://a.example/?q=%E4%B8%AD%2B" << true;
        QTest::addRow("relative") << "login" << true;
        QTest::addRow("empty") << "" << false;
        // 99999 is above 65535, the highest port number, so the whole URL is refused rather than
        // parsed without a port.
        QTest::addRow("port out of range") << "https://a.example:99999/" << false;
        QTest::addRow("port not a number") << "https://a.example:x/" << false;
        QTest::addRow("leading blank") << " https://a.example/" << false;
        // One bad escape refuses the URL even though "%41" beside it is valid. The percent sign is
        // not quietly turned into "%25".
        QTest::addRow("stray percent in query") << "https://a.example/?t=%zz&s=%41" << false;
        QTest::addRow("percent at the end") << "https://a.example/?t=5%" << false;
        // An escape needs two hex digits, and here the text ends after one.
        QTest::addRow("half escape") << "https://a.example/?t=%4" << false;
        QTest::addRow("stray percent in path") << "https://a.example/100%/x" << false;
    }
    // clang-format on

    void lenientParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        // Compares acceptance alone; what an accepted URL contains is checked in
        // lenientParseKeepsEscapes.
        QCOMPARE(parseUrlLenient(text).has_value(), parses);
    }

    void lenientParseKeepsEscapes()
    {
        // A valid escape keeps its meaning: "%41" is "A" and "%2B" a plus, never "%2541".
        const auto url = parseUrlLenient(QStringLiteral("https://a.example/?a=%41&b=%2B&c=中"));
        // Ends the test here when parsing fails, before the result is dereferenced.
        QVERIFY(url);
        QCOMPARE(joined(queryValues(*url).value()), QStringLiteral("a=A|b=+|c=中"));
    }

    // clang-format off
    void origin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("origin");
        QTest::addRow("plain") << "https://card.example.edu" << "https://card.example.edu";
        QTest::addRow("path query fragment dropped") << "https://card.example.edu/a/b?x=1#f"
            << "https://card.example.edu";
        // Both the scheme and the host come back in lower case, so origins that differ just in
        // case compare equal.
        QTest::addRow("host lower-cased") << "HTTPS://Card.Example.EDU/" << "https://card.example.edu";
        // The port is dropped when it is the default of the URL's own scheme: 443 for https and 80
        // for http. 443 on http is not a default and stays in the origin.
        QTest::addRow("https default port") << "https://card.example.edu:443/" << "https://card.example.edu";
        QTest::addRow("https other port") << "https://localhost:8443/x" << "https://localhost:8443";
        QTest::addRow("http default port") << "http://a.example:80" << "http://a.example";
        QTest::addRow("http on 443") << "http://a.example:443" << "http://a.example:443";
        QTest::addRow("user info dropped") << "https://u:p@a.example/" << "https://a.example";
        // The brackets stay around an IPv6 address, which keeps its colons apart from the one
        // before the port.
        QTest::addRow("ipv6") << "https://[::1]:8443/" << "https://[::1]:8443";
        QTest::addRow("ipv4") << "https://127.0.0.1/" << "https://127.0.0.1";
        QTest::addRow("idn host in ascii") << QStringLiteral("https://例子.com/") << "https://xn--fsqu00a.com";
        // Without a host there is no origin, and the answer is an empty string, as for a relative
        // URL.
        QTest::addRow("no host") << "https:///path" << "";
        QTest::addRow("relative") << "path/only" << "";
    }
    // clang-format on

    void origin()
    {
        QFETCH(QString, text);
        QFETCH(QString, origin);
        // The text goes straight into QUrl here, so these rows do not depend on parseUrlLenient.
        QCOMPARE(standardOrigin(QUrl(text)), origin);
    }

    // clang-format off
    void formQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QString>("pairs");
        QTest::addRow("empty") << "" << true << "";
        QTest::addRow("pairs in order") << "b=2&a=1&b=3" << true << "b=2|a=1|b=3";
        // A raw plus means a space, while "%2B" in the next row is a real plus. Turning pluses
        // into spaces has to come before the percent decoding, or "a%2Bb" would also end up as "a
        // b".
        QTest::addRow("plus is a space") << "t=a+b" << true << "t=a b";
        QTest::addRow("escaped plus") << "t=a%2Bb" << true << "t=a+b";
        // Pairs are split before they are decoded. Decoding first would turn "%26%3D" into "&="
        // and cut the value apart.
        QTest::addRow("escaped delimiters") << "t=%26%3D" << true << "t=&=";
        QTest::addRow("value keeps later equals") << "t=a=b" << true << "t=a=b";
        QTest::addRow("no equals") << "flag&t=1" << true << "flag=|t=1";
        QTest::addRow("empty name") << "=v" << true << "=v";
        // Nothing between two ampersands yields no pair, whereas "=v" above does yield one with an
        // empty name.
        QTest::addRow("empty pairs skipped") << "&&a=1&&" << true << "a=1";
        QTest::addRow("escaped name") << "%74icket=x" << true << "ticket=x";
        QTest::addRow("utf-8") << "n=%E4%B8%AD%e6%96%87" << true << QStringLiteral("n=中文");
        QTest::addRow("four-byte utf-8") << "n=%F0%9F%98%80" << true << QStringLiteral("n=\U0001F600");
        // The bytes EF BB BF decode to U+FEFF. It must survive at the start of a value, where a
        // decoder that strips byte order marks would lose it.
        QTest::addRow("initial bom kept") << "n=%EF%BB%BFx" << true << QStringLiteral("n=\uFEFFx");
        QTest::addRow("raw chinese") << QStringLiteral("n=中") << true << QStringLiteral("n=中");
        QTest::addRow("stray percent") << "t=%zz" << false << "";
        QTest::addRow("percent at end") << "t=a%" << false << "";
        QTest::addRow("half escape") << "t=%4" << false << "";
        QTest::addRow("bad escape in name") << "%G1=x" << false << "";
        QTest::addRow("invalid utf-8 byte") << "t=%FF" << false << "";
        // E4 announces a three-byte sequence, but two bytes are present.
        QTest::addRow("truncated utf-8") << "t=%E4%B8" << false << "";
        QTest::addRow("lone continuation") << "t=%80" << false << "";
        // C0 AF is a two-byte spelling of "/", which UTF-8 allows in its one-byte form alone.
        QTest::addRow("overlong") << "t=%C0%AF" << false << "";
        // ED A0 80 would be U+D800, a surrogate, which is not a valid character in UTF-8.
        QTest::addRow("encoded surrogate") << "t=%ED%A0%80" << false << "";
        // Decoding is all or nothing: the good pairs a=1 and b=2 are not returned beside the bad
        // one.
        QTest::addRow("bad value beside good ones") << "a=1&t=%FF&b=2" << false << "";
    }
    // clang-format on

    void formQuery()
    {
        QFETCH(QString, query);
        QFETCH(bool, decodes);
        QFETCH(QString, pairs);
        const auto items = decodeFormQuery(query);
        // An empty query and a refused one both have "" as expected pairs, so this check is what
        // tells them apart.
        QCOMPARE(items.has_value(), decodes);
        if (decodes)
            QCOMPARE(joined(*items), pairs);
    }

    void queryOfUrl()
    {
        // A URL without a query gives an empty list, not a failure.
        QCOMPARE(queryValues(QUrl(QStringLiteral("https://a.example/"))).value().size(), 0);
        QVERIFY(!queryValues(QUrl(QStringLiteral("https://a.example/?t=%FF"))).has_value());

        const auto items = queryValues(QUrl(QStringLiteral("https://a.example/?t=1&s=x&t=2&u="))).value();
        // Repeated names keep their values in the order of the query.
        QCOMPARE(valuesOf(items, u"t"), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(valuesOf(items, u"missing"), QStringList());
        QCOMPARE(singleValueOf(items, u"s"), QStringLiteral("x"));
        // "u=" is present with an empty value, which differs from the missing name below. A name
        // that occurs twice, such as "t", has no single value either.
        QCOMPARE(singleValueOf(items, u"u"), QString());
        QVERIFY(!singleValueOf(items, u"t"));
        QVERIFY(!singleValueOf(items, u"missing"));
    }
};

QIHE_TEST_GUILESS_MAIN(TestUrlText)
#include "tst_url_text.moc"
