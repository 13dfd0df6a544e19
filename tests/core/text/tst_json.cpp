/*
 * Holds the app's JSON reader and writer against nlohmann's own parser and dump(), and checks what
 * the reader adds: a bound on nesting and reading time that stays linear. Small builders generate
 * the large or deep texts. Most tests pair a table of texts with a body that reads each one both
 * ways and compares the results as text. A refusal shows in two ways: parseJson throws a
 * JsonReadError with a reason, while parseJsonOrNone gives an empty optional. Texts travel as
 * std::string, so that rows can hold NUL bytes and invalid UTF-8.
 */
#include "core/text/json.h"
#include "core/text/json_writer.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace qihe;

namespace {

// `depth` arrays or objects inside one another, with a number at the centre.
std::string nested(int depth, bool objects)
{
    // The centre number adds no level: depth 2 gives [[1]] or {"a":{"a":1}}, and depth 0 gives a
    // bare 1.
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
    // A count of 3 with distinct names gives {"member0":0,"member1":1,"member2":2}; a count of 0
    // gives {}.
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        // The value is the running index even when names repeat, so it tells which repetition was
        // kept: member 250 is written as "member50":250, after "member50":50 and "member50":150.
        text += "\"member" + std::to_string(distinct ? i : i % 100) + "\":" + std::to_string(i);
    }
    return text + "}";
}

// The value's text with the kind of every number, which dump() does not tell apart.
std::string typed(const Json &value)
{
    // The result is only compared with another result of this function, so the comma after the
    // last element does no harm: [1,-1,1.0] becomes [u1,i-1,f1.0,]. Members are taken in their
    // stored order, so a difference in order shows as well.
    std::string out;
    switch (value.type()) {
    case Json::value_t::object:
        out += '{';
        for (auto member = value.begin(); member != value.end(); ++member)
            out += member.key() + ':' + typed(member.value()) + ',';
        return out + '}';
    case Json::value_t::array:
        out += '[';
        for (const auto &element : value)
            out += typed(element) + ',';
        return out + ']';
    // The letter is needed because a signed 1 and an unsigned 1 both dump as 1, and nlohmann's ==
    // treats them as equal too.
    case Json::value_t::number_integer:
        return "i" + value.dump();
    case Json::value_t::number_unsigned:
        return "u" + value.dump();
    case Json::value_t::number_float:
        return "f" + value.dump();
    // Text, booleans and null need no mark: dump() quotes a text, so "null" and null stay apart.
    default:
        return value.dump();
    }
}

} // namespace

// QTest::addColumn and QFETCH carry the columns through Qt's meta-type system. The macro has to
// stand outside any namespace, hence its place here, after the anonymous one.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(qihe::Json)

// The one reader of JSON text from outside the app: bounded depth, linear time, order kept.
class TestJson : public QObject
{
    Q_OBJECT

private slots:
    // The bound counts arrays and objects alike, and the outermost one counts too. In the row
    // "deep second member" the arrays alone are exactly at the bound, and the object around them
    // makes the text one level too deep.
    void depthBound_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("accepted");
        for (const bool objects : {false, true}) {
            const char *kind = objects ? "objects" : "arrays";
            QTest::addRow("%s one below the bound", kind) << nested(kMaxJsonDepth - 1, objects) << true;
            QTest::addRow("%s at the bound", kind) << nested(kMaxJsonDepth, objects) << true;
            QTest::addRow("%s one above the bound", kind) << nested(kMaxJsonDepth + 1, objects) << false;
            // Far beyond the bound, a reader that recursed first and checked the depth later could
            // run out of stack instead of reporting an error.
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
        // QFAIL leaves the test function, so the check after the catch is reached only when
        // parseJson threw and the reason was tooDeep.
        try {
            parseJson(text);
            QFAIL("a text nested beyond the bound was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.reason(), JsonReadError::Reason::tooDeep);
        }
        // The same refusal through the other entry point: an empty optional, with no exception
        // reaching the caller.
        QVERIFY(!parseJsonOrNone(text));
    }

    // A repeated name keeps its first place and takes its last value, as nlohmann's own parser does.
    void repeatedMembers_data()
    {
        QTest::addColumn<std::string>("text");
        // Reads as {"a":{"c":3},"b":[1,{"x":2}],"d":null}: the second "a" replaces the number by
        // an object but stays in front of "b".
        QTest::addRow("small object") << std::string(R"({"a":1,"b":[1,{"x":1,"x":2}],"a":{"c":3},"d":null})");
        QTest::addRow("large object") << manyMembers(10'000, false);
        // The second "outer" replaces the first whole and is not merged into it. Both end with the
        // same 100 names, but member0 is 900 in the first and 200 in the second, so the value
        // shows which was kept.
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
        // Only 100 names exist, so 100,000 written members must shrink to 100.
        QTest::addRow("100,000 members, 100 names") << manyMembers(100'000, false) << std::size_t(100);
        // The same 100,000 members spread over 200 objects of middling size, so the cost of each
        // object counts as well. The size checked is that of the root, which has the single member
        // "a".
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
        // Only the app's reader runs here, as nlohmann's would take far too long on these texts;
        // the size and the first name stand in for a full comparison.
        const Json value = parseJson(text);
        QVERIFY2(timer.elapsed() < 5'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        QCOMPARE(value.size(), members);
        // The first name read must still be the first one written. A root with one member is the
        // wide row, whose name is "a".
        QCOMPARE(value.begin().key(), std::string(value.size() == 1 ? "a" : "member0"));
    }

    // Numbers of a million digits, each as nlohmann reads it (refused when beyond the range of a
    // double), within the same time bound.
    void hugeNumbersReadInLinearTime_data()
    {
        QTest::addColumn<std::string>("text");
        const std::string digits(1'000'000, '7');
        // A million digits make an integer far beyond a double, while the same digits after "0."
        // are about 0.78 and can be held. The rows do not say which outcome is right; the body
        // asks nlohmann.
        QTest::addRow("integer") << "[" + digits + "]";
        QTest::addRow("negative integer") << "[-" + digits + "]";
        QTest::addRow("fraction") << "[0." + digits + "]";
        QTest::addRow("long mantissa, long negative exponent") << "[" + digits + "e-" + digits + "]";
        QTest::addRow("exponent") << "[1e" + digits + "]";
    }

    void hugeNumbersReadInLinearTime()
    {
        QFETCH(std::string, text);
        QElapsedTimer timer;
        timer.start();
        const std::optional<Json> value = parseJsonOrNone(text);
        // The time is checked before nlohmann reads the text, so its own time is not counted.
        QVERIFY2(timer.elapsed() < 5'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        std::optional<Json> expected;
        // nlohmann refuses by throwing; leaving `expected` empty turns that into an outcome that
        // can be compared with the reader's empty optional.
        try {
            expected = Json::parse(text);
        } catch (const Json::exception &) {
        }
        QCOMPARE(value.has_value(), expected.has_value());
        if (value)
            QCOMPARE(typed(*value), typed(*expected));
    }

    void valuesAndOrder()
    {
        // The names are not in alphabetical order, so a reader that sorted them would dump "a"
        // before "z". The blanks around the object must be accepted.
        const std::string text
            = R"( {"z":1,"a":-2,"m":18446744073709551615,"f":12.0,"s":"校园\u00e9","t":true,"n":null,"e":{},"l":[]} )";
        const Json value = parseJson(text);
        QCOMPARE(value.dump(), Json::parse(text).dump());
        // This is 2^64 - 1, which fits only an unsigned 64-bit number; read as signed it would not
        // keep its value.
        QVERIFY(value["m"].is_number_unsigned());
        QVERIFY(value["f"].is_number_float()); // 12.0 stays a fraction
        // A whole document may be a bare scalar, not only an object or an array.
        QCOMPARE(parseJson("\"x\"").get<std::string>(), std::string("x"));
    }

    // Edge cases of the grammar and of the values, read exactly as nlohmann's own parser reads them:
    // the same texts accepted, the same values with the same number types.
    void readsAsNlohmannDoes_data()
    {
        QTest::addColumn<std::string>("text");
        // The neighbours on each side of the 64-bit limits: 18446744073709551616 and
        // -9223372036854775809 are each one step too far for an integer, and nlohmann turns them
        // into doubles.
        QTest::addRow("integer limits") << std::string(
            "[0,-0,18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]");
        // Includes 4e-320, which is below the smallest normal double, 1e-400, which is too small
        // for any double but zero, and the largest finite double.
        QTest::addRow("fractions and exponents")
            << std::string("[0.5,-0.0,1E+2,1e-2,4e-320,1e-400,1.7976931348623157e308,123456789012345678901234567890]");
        QTest::addRow("double beyond range") << std::string("[1e309]");
        QTest::addRow("escapes")
            << std::string("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u0000\\u001F\\u00e9\\uD83D\\uDE00\"]");
        // A raw literal keeps the backslash, so the parser sees the escape itself. Half a
        // surrogate pair stands for no character.
        QTest::addRow("lone high surrogate") << std::string(R"(["\ud800"])");
        QTest::addRow("lone low surrogate") << std::string(R"(["\udc00"])");
        QTest::addRow("high surrogate and a letter") << std::string(R"(["\ud800\u0041"])");
        QTest::addRow("UTF-8 of all lengths") << std::string("[\"\x7F\xC3\xA9\xE6\xA0\xA1\xF0\x9F\x98\x80\"]");
        // C0 80 spells U+0000 in two bytes where one is enough, which UTF-8 forbids. The next two
        // rows spell U+D800 and U+110000, which are no valid code points for UTF-8 either.
        QTest::addRow("overlong UTF-8") << std::string("[\"\xC0\x80\"]");
        QTest::addRow("UTF-8 surrogate") << std::string("[\"\xED\xA0\x80\"]");
        QTest::addRow("beyond U+10FFFF") << std::string("[\"\xF4\x90\x80\x80\"]");
        QTest::addRow("cut UTF-8") << std::string("[\"\xE6\xA0\"]");
        QTest::addRow("raw control character") << std::string("[\"\t\"]");
        QTest::addRow("byte order mark") << std::string("\xEF\xBB\xBF{\"a\":1}");
        // The length has to be given: from the literal alone the string would end at the NUL,
        // leaving plain {"a":1} here and a cut "[1," in the next row. It must be changed together
        // with the text.
        QTest::addRow("NUL after the value") << std::string("{\"a\":1} \0 trailing", 18);
        QTest::addRow("NUL inside") << std::string("[1,\0 2]", 7);
        QTest::addRow("leading zero") << std::string("[01]");
        QTest::addRow("bare minus") << std::string("[-]");
        QTest::addRow("point without digits") << std::string("[1.]");
        QTest::addRow("trailing comma") << std::string("[1,]");
        QTest::addRow("member without value") << std::string(R"({"a"})");
    }

    void readsAsNlohmannDoes()
    {
        QFETCH(std::string, text);
        std::optional<Json> expected;
        try {
            expected = Json::parse(text);
        } catch (const Json::exception &) {
        }
        const std::optional<Json> value = parseJsonOrNone(text);
        QCOMPARE(value.has_value(), expected.has_value());
        // Both refused the text, so there are no values to compare.
        if (!value)
            return;
        QCOMPARE(typed(*value), typed(*expected));
    }

    // Appending a value's text gives exactly what dump() gives, or refuses what dump() cannot write.
    void writesAsDumpDoes_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addRow("every kind of value") << std::string(
            R"({"z":[0,-1,18446744073709551615,-9223372036854775808,0.1,-0.0,1e100,2.5e-7,100.0],)"
            "\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\\u007f 校园\\ud83d\\ude00\","
            R"("t":true,"f":false,"n":null,"e":{},"l":[]})");
        QTest::addRow("nested") << std::string(R"([{"a":{"b":[[],[{}]]}},"x"])");
        QTest::addRow("scalar") << std::string(R"("x")");
    }

    void writesAsDumpDoes()
    {
        QFETCH(std::string, text);
        // Read with nlohmann's parser, so that a failure here points at the writer and not at
        // parseJson.
        const Json value = Json::parse(text);
        // Text already in the string must survive, which shows that the writer appends and does
        // not start afresh.
        std::string written = "prefix ";
        QVERIFY(appendJsonText(written, value));
        QCOMPARE(written, "prefix " + value.dump());
    }

    void writingRefuses_data()
    {
        // The column holds values instead of texts because JSON text has no way to write a NaN or
        // an infinity.
        QTest::addColumn<Json>("value");
        // dump() writes null for a NaN or an infinity. The writer has to refuse them, so the
        // number is not silently lost.
        QTest::addRow("not a number") << Json {{"a", {1, std::nan("")}}};
        QTest::addRow("infinity") << Json::array({-std::numeric_limits<double>::infinity()});
        // C3 opens a two-byte character, but 28 is a plain "(" and cannot continue it. The next
        // row shows that names are checked as strictly as values.
        QTest::addRow("invalid UTF-8 value") << Json {{"a", "ok\xC3\x28"}};
        QTest::addRow("invalid UTF-8 name") << Json {{"\xFF", 1}};
        QTest::addRow("cut UTF-8") << Json("\xE6\xA0");
    }

    void writingRefuses()
    {
        QFETCH(Json, value);
        std::string written;
        // Only the false result is fixed here; what `written` holds after a refusal is left open,
        // so callers should not count on it.
        QVERIFY(!appendJsonText(written, value));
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
            // Broken encoding counts as a syntax error just like broken grammar; tooDeep is kept
            // for nesting.
            QCOMPARE(error.reason(), JsonReadError::Reason::syntax);
            QVERIFY(!std::string(error.what()).empty());
        }
        QVERIFY(!parseJsonOrNone(text));
    }
};

// Qt Test runs the private slots by name and feeds each one from the slot of the same name ending
// in _data. The moc file is included because the Q_OBJECT class is defined in this source file.
QIHE_TEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
