#include "core/text/json.h"

#include <QElapsedTimer>
#include <QTest>

#include <string>

using namespace qihe;

namespace {

// `depth` arrays or objects inside one another, with a number at the centre.
std::string nested(int depth, bool objects)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += objects ? R"({"a":)" : "[";
    text += "1";
    text.append(std::size_t(depth), objects ? '}' : ']');
    return text;
}

// One object of `count` members; with `distinct` false, the names repeat every 100 members.
std::string manyMembers(int count, bool distinct)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += "\"member" + std::to_string(distinct ? i : i % 100) + "\":" + std::to_string(i);
    }
    return text + "}";
}

} // namespace

Q_DECLARE_METATYPE(std::string)

// The one reader of JSON text from outside the app: bounded depth, linear time, order kept.
class TestJson : public QObject
{
    Q_OBJECT

private slots:
    void depthBound_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("accepted");
        for (const bool objects : {false, true}) {
            const char *kind = objects ? "objects" : "arrays";
            QTest::addRow("%s one below the bound", kind) << nested(kMaxJsonDepth - 1, objects) << true;
            QTest::addRow("%s at the bound", kind) << nested(kMaxJsonDepth, objects) << true;
            QTest::addRow("%s one above the bound", kind) << nested(kMaxJsonDepth + 1, objects) << false;
            QTest::addRow("%s 100,000 deep", kind) << nested(100'000, objects) << false;
        }
        // A deep branch after a shallow one, inside a document that is otherwise fine.
        QTest::addRow("deep second member")
            << R"({"ok":true,"details":)" + nested(kMaxJsonDepth, false) + "}" << false;
        // Unclosed nesting is refused for its depth before the missing ends are noticed.
        QTest::addRow("unclosed 100,000 deep") << std::string(100'000, '[') << false;
    }

    void depthBound()
    {
        QFETCH(std::string, text);
        QFETCH(bool, accepted);
        if (accepted) {
            const Json value = parseJson(text);
            QCOMPARE(value.dump(), Json::parse(text).dump());
            return;
        }
        try {
            parseJson(text);
            QFAIL("a text nested beyond the bound was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.reason(), JsonReadError::Reason::tooDeep);
        }
        QVERIFY(!parseJsonOrNone(text));
    }

    // A repeated name keeps its first place and takes its last value, as nlohmann's own parser does.
    void repeatedMembers_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addRow("small object") << std::string(R"({"a":1,"b":[1,{"x":1,"x":2}],"a":{"c":3},"d":null})");
        QTest::addRow("large object") << manyMembers(10'000, false);
        QTest::addRow("repeated inside nested large objects")
            << R"({"outer":)" + manyMembers(1'000, false) + R"(,"list":[)" + manyMembers(50, false)
                + R"(],"outer":)" + manyMembers(300, false) + "}";
    }

    void repeatedMembers()
    {
        QFETCH(std::string, text);
        QCOMPARE(parseJson(text).dump(), Json::parse(text).dump());
    }

    // nlohmann's ordered object checks each new member against all earlier ones: 100,000 members
    // took 46 s. Read here they take a fraction of a second even under the sanitizers.
    void hugeObjectsReadInLinearTime_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::size_t>("members");
        QTest::addRow("100,000 distinct members") << manyMembers(100'000, true) << std::size_t(100'000);
        QTest::addRow("100,000 members, 100 names") << manyMembers(100'000, false) << std::size_t(100);
        std::string wide = R"({"a":)";
        for (int i = 0; i < 200; ++i)
            wide += (i ? "," : "[") + manyMembers(500, true);
        QTest::addRow("200 objects of 500 members in an array") << wide + "]}" << std::size_t(1);
    }

    void hugeObjectsReadInLinearTime()
    {
        QFETCH(std::string, text);
        QFETCH(std::size_t, members);
        QElapsedTimer timer;
        timer.start();
        const Json value = parseJson(text);
        QVERIFY2(timer.elapsed() < 5'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        QCOMPARE(value.size(), members);
        QCOMPARE(value.begin().key(), std::string(value.size() == 1 ? "a" : "member0"));
    }

    void valuesAndOrder()
    {
        const std::string text
            = R"( {"z":1,"a":-2,"m":18446744073709551615,"f":12.0,"s":"校园\u00e9","t":true,"n":null,"e":{},"l":[]} )";
        const Json value = parseJson(text);
        QCOMPARE(value.dump(), Json::parse(text).dump());
        QVERIFY(value["m"].is_number_unsigned());
        QVERIFY(value["f"].is_number_float()); // 12.0 stays a fraction
        QCOMPARE(parseJson("\"x\"").get<std::string>(), std::string("x"));
    }

    void notJson_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addRow("empty") << std::string();
        QTest::addRow("blanks only") << std::string(" \n");
        QTest::addRow("cut short") << std::string(R"({"data":)");
        QTest::addRow("trailing text") << std::string(R"({"a":1} x)");
        QTest::addRow("two documents") << std::string("{}{}");
        QTest::addRow("invalid UTF-8") << std::string("\"\xff\xfe\"");
        QTest::addRow("comment") << std::string("{} // note");
        QTest::addRow("single quotes") << std::string("{'a':1}");
    }

    void notJson()
    {
        QFETCH(std::string, text);
        try {
            parseJson(text);
            QFAIL("a text that is not JSON was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.reason(), JsonReadError::Reason::syntax);
            QVERIFY(!std::string(error.what()).empty());
        }
        QVERIFY(!parseJsonOrNone(text));
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
