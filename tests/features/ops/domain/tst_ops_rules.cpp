#include "core/async/instant_text.h"
#include "features/ops/domain/json_rules.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QTest>

using namespace qihe;
using namespace qihe::ops;

namespace {

// The member "v" of an object holding `jsonText` (none at all when the text is empty), so that a
// missing member goes through the same path as one that is present.
Json valueOf(const QString &jsonText)
{
    const Json object
        = jsonText.isEmpty() ? Json::object() : Json::parse("{\"v\": " + jsonText.toStdString() + "}");
    return rules::member(object, "v");
}

QString shownInstant(const std::optional<async::Instant> &instant)
{
    return instant ? async::isoUtcText(*instant) : QStringLiteral("absent");
}

} // namespace

// The lenient field rules that every service-operations reader uses: a value of the wrong type
// takes the rule's default, never an exception. Runs with the device zone at Asia/Shanghai.
class TestOpsRules : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void texts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("optional"); // invalid: absent
        QTest::addRow("text as sent") << R"("  图书馆闭馆通知 ")" << "  图书馆闭馆通知 " << QVariant("  图书馆闭馆通知 ");
        QTest::addRow("blank text is still text") << R"(" ")" << " " << QVariant(" ");
        QTest::addRow("empty text") << R"("")" << "" << QVariant();
        QTest::addRow("number") << "5" << "" << QVariant();
        QTest::addRow("flag") << "true" << "" << QVariant();
        QTest::addRow("list") << R"(["a"])" << "" << QVariant();
        QTest::addRow("object") << R"({"a": "b"})" << "" << QVariant();
        QTest::addRow("null") << "null" << "" << QVariant();
        QTest::addRow("missing") << "" << "" << QVariant();
    }
    // clang-format on

    void texts()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QFETCH(QVariant, optional);
        const Json value = valueOf(json);
        QCOMPARE(rules::plainText(value), text);
        const auto read = rules::optionalString(value);
        QCOMPARE(read.has_value(), optional.isValid());
        if (read)
            QCOMPARE(*read, optional.toString());
    }

    // clang-format off
    void flags_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("trueOnly");
        QTest::addColumn<bool>("falseOnly");
        QTest::addRow("true") << "true" << true << true;
        QTest::addRow("false") << "false" << false << false;
        QTest::addRow("null") << "null" << false << true;
        QTest::addRow("missing") << "" << false << true;
        QTest::addRow("text true") << R"("true")" << false << true;
        QTest::addRow("text false") << R"("false")" << false << true;
        QTest::addRow("text no") << R"("no")" << false << true;
        QTest::addRow("one") << "1" << false << true;
        QTest::addRow("zero") << "0" << false << true;
    }
    // clang-format on

    void flags()
    {
        QFETCH(QString, json);
        QFETCH(bool, trueOnly);
        QFETCH(bool, falseOnly);
        const Json value = valueOf(json);
        QCOMPARE(rules::trueOnly(value), trueOnly);
        QCOMPARE(rules::falseOnly(value), falseOnly);
    }

    // clang-format off
    void integers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("integer"); // invalid: absent
        QTest::addColumn<qint64>("clamped"); // limited to -10..10, fallback 7
        QTest::addRow("positive") << "3" << QVariant(qint64(3)) << qint64(3);
        QTest::addRow("negative") << "-5" << QVariant(qint64(-5)) << qint64(-5);
        QTest::addRow("zero") << "0" << QVariant(qint64(0)) << qint64(0);
        QTest::addRow("minus zero") << "-0" << QVariant(qint64(0)) << qint64(0);
        QTest::addRow("above the limit") << "11" << QVariant(qint64(11)) << qint64(10);
        QTest::addRow("below the limit") << "-11" << QVariant(qint64(-11)) << qint64(-10);
        QTest::addRow("fraction zero") << "3.0" << QVariant() << qint64(7);
        QTest::addRow("fraction") << "2.5" << QVariant() << qint64(7);
        QTest::addRow("exponent") << "3e0" << QVariant() << qint64(7);
        QTest::addRow("numeric text") << R"("3")" << QVariant() << qint64(7);
        QTest::addRow("flag") << "true" << QVariant() << qint64(7);
        QTest::addRow("null") << "null" << QVariant() << qint64(7);
        QTest::addRow("missing") << "" << QVariant() << qint64(7);
        QTest::addRow("INT64_MAX") << "9223372036854775807" << QVariant(qint64(9223372036854775807)) << qint64(10);
        QTest::addRow("INT64_MIN") << "-9223372036854775808" << QVariant(std::numeric_limits<qint64>::min()) << qint64(-10);
        QTest::addRow("INT64_MAX + 1") << "9223372036854775808" << QVariant() << qint64(10);
        QTest::addRow("UINT64_MAX") << "18446744073709551615" << QVariant() << qint64(10);
        QTest::addRow("beyond 64 bits decodes as a real number") << "18446744073709551616" << QVariant() << qint64(7);
    }
    // clang-format on

    void integers()
    {
        QFETCH(QString, json);
        QFETCH(QVariant, integer);
        QFETCH(qint64, clamped);
        const Json value = valueOf(json);
        const auto read = rules::integer(value);
        QCOMPARE(read.has_value(), integer.isValid());
        if (read)
            QCOMPARE(*read, integer.toLongLong());
        QCOMPARE(rules::clampedInteger(value, 7, -10, 10), clamped);
    }

    // clang-format off
    void links_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("link");
        const QString fallback = QStringLiteral("FALLBACK");
        QTest::addRow("plain") << R"("https://campus.example.edu/guide?tab=ios#top")" << "https://campus.example.edu/guide?tab=ios#top";
        QTest::addRow("host only, no slash added") << R"("https://campus.example.edu")" << "https://campus.example.edu";
        QTest::addRow("capitals in scheme and host") << R"("HTTPS://Campus.Example.EDU/Guide?Q=1")" << "https://campus.example.edu/Guide?Q=1";
        QTest::addRow("default port dropped") << R"("https://campus.example.edu:443/a")" << "https://campus.example.edu/a";
        QTest::addRow("other port kept") << R"("https://campus.example.edu:8443/a")" << "https://campus.example.edu:8443/a";
        QTest::addRow("empty user info dropped") << R"("https://@campus.example.edu/a")" << "https://campus.example.edu/a";
        QTest::addRow("escapes normalised") << R"("https://campus.example.edu/%7euser/a%2fb")" << "https://campus.example.edu/~user/a%2Fb";
        QTest::addRow("space escaped") << R"("https://campus.example.edu/a b")" << "https://campus.example.edu/a%20b";
        QTest::addRow("international host and path") << R"("https://例子.测试/指南?问=答")" << "https://xn--fsqu00a.xn--0zwm56d/%E6%8C%87%E5%8D%97?%E9%97%AE=%E7%AD%94";
        QTest::addRow("dot segments kept") << R"("https://campus.example.edu/a/../b")" << "https://campus.example.edu/a/../b";
        QTest::addRow("IPv6 host") << R"("https://[::1]:443/x")" << "https://[::1]/x";
        QTest::addRow("http") << R"("http://campus.example.edu/")" << fallback;
        QTest::addRow("user") << R"("https://admin@campus.example.edu/")" << fallback;
        QTest::addRow("user and password") << R"("https://admin:secret@campus.example.edu/")" << fallback;
        QTest::addRow("colon as user info") << R"("https://:@campus.example.edu/")" << fallback;
        QTest::addRow("no host") << R"("https:///guide")" << fallback;
        QTest::addRow("no authority") << R"("https:campus.example.edu")" << fallback;
        QTest::addRow("relative") << R"("/guide")" << fallback;
        QTest::addRow("other scheme") << R"("mailto:ops@example.edu")" << fallback;
        QTest::addRow("stray percent") << R"("https://campus.example.edu/50%off")" << fallback;
        QTest::addRow("leading blank") << R"(" https://campus.example.edu/")" << fallback;
        QTest::addRow("bad host") << R"("https://exa mple.edu/")" << fallback;
        QTest::addRow("empty") << R"("")" << fallback;
        QTest::addRow("number") << "42" << fallback;
        QTest::addRow("object") << R"({"href": "https://campus.example.edu/"})" << fallback;
        QTest::addRow("null") << "null" << fallback;
        QTest::addRow("missing") << "" << fallback;
    }
    // clang-format on

    void links()
    {
        QFETCH(QString, json);
        QFETCH(QString, link);
        QCOMPARE(rules::link(valueOf(json), QStringLiteral("FALLBACK")), link);
    }

    // clang-format off
    void dates_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("instant");
        QTest::addRow("epoch") << "0" << "1970-01-01T00:00:00.000Z";
        QTest::addRow("seconds") << "1740787200" << "2025-03-01T00:00:00.000Z";
        QTest::addRow("last second of 9999") << "253402300799" << "9999-12-31T23:59:59.000Z";
        QTest::addRow("one second later") << "253402300800" << "absent";
        QTest::addRow("before the epoch") << "-1" << "absent";
        QTest::addRow("seconds with fraction") << "1740787200.0" << "absent";
        QTest::addRow("seconds as text") << R"("1740787200")" << "absent";
        QTest::addRow("UINT64_MAX") << "18446744073709551615" << "absent";
        QTest::addRow("date is local midnight") << R"("2025-03-01")" << "2025-02-28T16:00:00.000Z";
        QTest::addRow("local date-time") << R"("2025-03-01T08:00:00")" << "2025-03-01T00:00:00.000Z";
        QTest::addRow("UTC") << R"("2025-03-01T08:00:00Z")" << "2025-03-01T08:00:00.000Z";
        QTest::addRow("offset") << R"("2025-03-01T08:00:00+09:00")" << "2025-02-28T23:00:00.000Z";
        QTest::addRow("milliseconds") << R"("2025-03-01T08:00:00.250Z")" << "2025-03-01T08:00:00.250Z";
        QTest::addRow("no date") << R"("下周一")" << "absent";
        QTest::addRow("empty") << R"("")" << "absent";
        QTest::addRow("flag") << "true" << "absent";
        QTest::addRow("null") << "null" << "absent";
        QTest::addRow("missing") << "" << "absent";
    }
    // clang-format on

    void dates()
    {
        QFETCH(QString, json);
        QFETCH(QString, instant);
        QCOMPARE(shownInstant(rules::date(valueOf(json))), instant);
    }

    // clang-format off
    void severities_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("severity");
        QTest::addRow("info") << R"("info")" << int(AnnouncementSeverity::info);
        QTest::addRow("success") << R"("success")" << int(AnnouncementSeverity::success);
        QTest::addRow("warning") << R"("warning")" << int(AnnouncementSeverity::warning);
        QTest::addRow("danger") << R"("danger")" << int(AnnouncementSeverity::danger);
        QTest::addRow("capital") << R"("Warning")" << int(AnnouncementSeverity::info);
        QTest::addRow("padded") << R"(" danger")" << int(AnnouncementSeverity::info);
        QTest::addRow("unknown") << R"("critical")" << int(AnnouncementSeverity::info);
        QTest::addRow("number") << "3" << int(AnnouncementSeverity::info);
        QTest::addRow("missing") << "" << int(AnnouncementSeverity::info);
    }
    // clang-format on

    void severities()
    {
        QFETCH(QString, json);
        QFETCH(int, severity);
        QCOMPARE(int(rules::severity(valueOf(json))), severity);
    }

    // clang-format off
    void textSets_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("values");
        QTest::addRow("others dropped, duplicates merged") << R"(["home", 3, "home", null])" << QStringList {"home"};
        QTest::addRow("first arrival decides the order") << R"(["modal", "login", "modal", "center"])" << QStringList {"modal", "login", "center"};
        QTest::addRow("empty text is a member") << R"(["", "home"])" << QStringList {"", "home"};
        QTest::addRow("empty list") << "[]" << QStringList {};
        QTest::addRow("one text, not a list") << R"("home")" << QStringList {};
        QTest::addRow("object") << R"({"0": "home"})" << QStringList {};
        QTest::addRow("missing") << "" << QStringList {};
    }
    // clang-format on

    void textSets()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, values);
        QCOMPARE(rules::textSet(valueOf(json)).values(), values);
    }

    // 100,000 placements took 56 s when each new one was compared with all the earlier ones.
    void manyPlacementsReadInLinearTime_data()
    {
        QTest::addColumn<int>("distinct");
        QTest::addRow("all distinct") << 100'000;
        QTest::addRow("four names repeated") << 4;
    }

    void manyPlacementsReadInLinearTime()
    {
        QFETCH(int, distinct);
        Json placements = Json::array();
        for (int i = 0; i < 100'000; ++i)
            placements.push_back("placement" + std::to_string(i % distinct));
        QElapsedTimer timer;
        timer.start();
        const TextSet set = rules::textSet(placements);
        const TextSet again = TextSet::fromList(set.values());
        QVERIFY2(timer.elapsed() < 5'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        QCOMPARE(set.size(), distinct);
        QCOMPARE(set.values().first(), QStringLiteral("placement0"));
        QCOMPARE(set.values().last(), QStringLiteral("placement%1").arg(distinct - 1));
        QVERIFY(set.contains(u"placement0") && !set.contains(u"placement"));
        QVERIFY(set == again);
    }

    void textSetIsASet()
    {
        const TextSet read = TextSet::fromList({"a1:1", "b2:4"});
        const TextSet marked = read.inserted("c3:2").inserted("a1:1");
        QCOMPARE(read.values(), QStringList({"a1:1", "b2:4"})); // the original never changes
        QCOMPARE(marked.values(), QStringList({"a1:1", "b2:4", "c3:2"}));
        QVERIFY(marked.contains(u"c3:2"));
        QVERIFY(!marked.contains(u"c3:1"));
        QCOMPARE(TextSet::fromList({"c3:2", "a1:1", "b2:4"}), marked);
        QVERIFY(!(read == marked));
    }
};

QIHE_TEST_GUILESS_MAIN(TestOpsRules)
#include "tst_ops_rules.moc"
