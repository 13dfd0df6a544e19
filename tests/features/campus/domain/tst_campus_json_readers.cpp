/*
 * Runs the strict field readers over tables of JSON texts. A row is parsed, handed to the reader,
 * and must either yield the expected value or be refused with the shared invalid-response failure,
 * which refuses() recognises by identity. Each _data slot feeds the slot of the same name. Since
 * the slots share their names with the functions under test, calls inside the class are qualified
 * with campus::, as the plain name would find the slot. The floatText and optionalNumber tests are
 * tied together: finite numbers must survive the way to text and back.
 */
#include "features/campus/domain/json_readers.h"
#include "support/json_compare.h"
#include "support/test_main.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace qihe;
using namespace qihe::campus;

namespace {

Json parse(const QString &json)
{
    return Json::parse(json.toStdString());
}

// Runs `read` and tells whether it refused with the shared invalid-response failure; any other
// failure fails the test.
template <typename Read> bool refuses(Read read)
{
    // Only campus failures are handled; an exception of another type leaves this function and
    // fails the running test.
    try {
        read();
    } catch (const CampusFailure &failure) {
        if (failure != invalidResponseFailure())
            qWarning() << "unexpected failure" << failure.toString();
        // Compares identities, so a failure that merely has the same kind and message does not
        // count as a refusal.
        return failure == invalidResponseFailure();
    }
    // The reader returned, so it accepted the value.
    return false;
}

// The smallest record a list can hold. Its title is required, so an element with an absent, null
// or blank title throws out of fromJson(), which the list tests use to refuse a list from within
// an element.
class Course
{
public:
    static Course fromJson(const Json &object) { return Course {textValue(member(object, "title"), true)}; }
    QString title;
};

} // namespace

// The strict field readers of the campus records.
class TestCampusJsonReaders : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void textValue_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("expected");
        // Null becomes an empty text unless the field is required; `required` matters only for
        // null, empty and blank values.
        QTest::addRow("none") << "null" << false << false << "";
        QTest::addRow("none required") << "null" << true << true << "";
        QTest::addRow("empty") << R"("")" << false << false << "";
        QTest::addRow("empty required") << R"("")" << true << true << "";
        // Tab, ideographic space, no-break space and byte order mark all count as blank, not just
        // the ASCII space.
        QTest::addRow("blanks required") << R"(" \t\u3000\u00a0\ufeff")" << true << true << "";
        // Blanks are looked at but not trimmed: an accepted text comes back with its spaces, as in
        // the row after this one.
        QTest::addRow("blanks not required") << R"(" \t")" << false << false << " \t";
        QTest::addRow("letter in blanks required") << R"(" 张 ")" << true << false << " 张 ";
        QTest::addRow("zero width space is not blank") << R"("\u200b")" << true << false << QStringLiteral("\u200B");
        QTest::addRow("integer") << "12" << false << false << "12";
        QTest::addRow("integer required") << "0" << true << false << "0";
        QTest::addRow("negative integer") << "-3" << false << false << "-3";
        // This is 2^64 - 1, beyond qint64. It has to be read as unsigned, since going through a
        // double would print 18446744073709551616.
        QTest::addRow("largest unsigned") << "18446744073709551615" << false << false << "18446744073709551615";
        // The parser keeps 12.0 as a floating-point number, so its text differs from that of the
        // integer 12.
        QTest::addRow("whole float") << "12.0" << false << false << "12.0";
        QTest::addRow("float hundred") << "100.0" << false << false << "100.0";
        // Only the parsed value is left, not its spelling: 1E2 is the double 100 and prints like
        // the row above.
        QTest::addRow("float exponent written") << "1E2" << false << false << "100.0";
        QTest::addRow("float") << "12.5" << false << false << "12.5";
        QTest::addRow("float from 1e21") << "1e21" << false << false << "1e+21";
        QTest::addRow("negative zero") << "-0.0" << false << false << "-0.0";
        // Flags, lists and objects are refused whether or not the field is required; they are
        // never turned into text.
        QTest::addRow("true") << "true" << false << true << "";
        QTest::addRow("false required") << "false" << true << true << "";
        QTest::addRow("empty list") << "[]" << false << true << "";
        QTest::addRow("list of text") << R"(["a"])" << false << true << "";
        QTest::addRow("object") << R"({"a": "b"})" << false << true << "";
    }
    // clang-format on

    void textValue()
    {
        QFETCH(QString, json);
        QFETCH(bool, required);
        QFETCH(bool, refused);
        QFETCH(QString, expected);
        const Json value = parse(json);
        if (refused) {
            // Returns right after this check, because `expected` is only a filler in refused rows.
            QVERIFY(refuses([&] { campus::textValue(value, required); }));
            return;
        }
        QCOMPARE(campus::textValue(value, required), expected);
    }

    // clang-format off
    void floatText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("zero") << 0.0 << "0.0";
        QTest::addRow("negative zero") << -0.0 << "-0.0";
        QTest::addRow("one") << 1.0 << "1.0";
        QTest::addRow("hundred") << 100.0 << "100.0";
        QTest::addRow("half") << 12.5 << "12.5";
        QTest::addRow("negative") << -1.5 << "-1.5";
        QTest::addRow("tenth") << 0.1 << "0.1";
        // The shortest digits that read back as the same double are wanted. This sum needs 17 of
        // them, as it is not the double nearest to 0.3.
        QTest::addRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::addRow("third") << 1.0 / 3 << "0.3333333333333333";
        QTest::addRow("money") << 12.34 << "12.34";
        QTest::addRow("2^53") << 9007199254740992.0 << "9007199254740992.0";
        QTest::addRow("below 1e21") << 1e20 << "100000000000000000000.0";
        // The largest double below 1e21 is exactly 999999999999999868928. The text holds its
        // shortest 16 digits padded with zeros, not that exact expansion.
        QTest::addRow("largest fixed") << 999999999999999900000.0 << "999999999999999900000.0";
        QTest::addRow("digits in 1e20s") << 1.2345678901234568e20 << "123456789012345680000.0";
        // From 1e21 on the exponent form is used, with a plus sign and without a trailing .0.
        QTest::addRow("1e21") << 1e21 << "1e+21";
        QTest::addRow("negative 1e21") << -1e21 << "-1e+21";
        QTest::addRow("1.5e21") << 1.5e21 << "1.5e+21";
        QTest::addRow("1e100") << 1e100 << "1e+100";
        QTest::addRow("largest") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
        // Fixed notation reaches down to 1e-6 inclusive. 9.99e-7, two rows on, already takes the
        // exponent form, whose exponent is not padded to two digits.
        QTest::addRow("1e-6") << 1e-6 << "0.000001";
        QTest::addRow("1.5e-6") << 1.5e-6 << "0.0000015";
        QTest::addRow("below 1e-6") << 9.99e-7 << "9.99e-7";
        QTest::addRow("1e-7") << 1e-7 << "1e-7";
        QTest::addRow("1.5e-7") << 1.5e-7 << "1.5e-7";
        QTest::addRow("negative 1.5e-7") << -1.5e-7 << "-1.5e-7";
        QTest::addRow("smallest subnormal") << 5e-324 << "5e-324";
        QTest::addRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NaN";
        QTest::addRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
        QTest::addRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
    }
    // clang-format on

    void floatText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(campus::floatText(value), text);
        // NaN and the infinities have a text, but optionalNumber() does not accept it, so they
        // cannot make the way back.
        if (std::isfinite(value)) {
            // The text reads back as the very same number.
            const auto back = campus::optionalNumber(text);
            QVERIFY(back);
            // Zero and negative zero compare equal, so only the sign bit shows that "-0.0" kept
            // its sign.
            QCOMPARE(std::signbit(*back), std::signbit(value));
            // QCOMPARE allows doubles a small relative difference; == demands the very same value.
            QVERIFY(*back == value);
        }
    }

    // clang-format off
    void integerValue_data()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<qint64>("expected");
        QTest::addRow("integer") << "7" << false << qint64(7);
        QTest::addRow("negative") << "-7" << false << qint64(-7);
        QTest::addRow("text") << R"("7")" << false << qint64(7);
        // Unlike textValue(), the integer reader ignores blanks around the digits, the ideographic
        // space included.
        QTest::addRow("text in blanks") << R"(" 7\u3000")" << false << qint64(7);
        QTest::addRow("text signed") << R"("-7")" << false << qint64(-7);
        // Hexadecimal is accepted in text: 0x1F is 1 * 16 + 15 = 31. The sign goes in front of the
        // prefix, so -0x10 gives -16.
        QTest::addRow("hex text") << R"("0x1F")" << false << qint64(31);
        QTest::addRow("negative hex text") << R"("-0x10")" << false << qint64(-16);
        QTest::addRow("largest") << "9223372036854775807" << false << max;
        QTest::addRow("smallest") << "-9223372036854775808" << false << min;
        QTest::addRow("largest text") << R"("9223372036854775807")" << false << max;
        // The magnitude is 2^63, one more than the largest qint64, so reading the digits as a
        // signed number first and negating afterwards would overflow.
        QTest::addRow("smallest text") << R"("-9223372036854775808")" << false << min;
        QTest::addRow("hex largest text") << R"("0x7fffffffffffffff")" << false << max;
        // 2^63 still fits the parser's unsigned type, so the reader must check the range; a bare
        // cast would give the smallest negative number.
        QTest::addRow("unsigned above int64") << "9223372036854775808" << true << qint64(0);
        QTest::addRow("largest unsigned") << "18446744073709551615" << true << qint64(0);
        QTest::addRow("text above int64") << R"("9223372036854775808")" << true << qint64(0);
        QTest::addRow("hex text above int64") << R"("0x8000000000000000")" << true << qint64(0);
        // The kind of JSON number decides, not its value: 7.0 and 1e3 are floating-point and
        // refused although whole. The same spellings are refused in text.
        QTest::addRow("whole float") << "7.0" << true << qint64(0);
        QTest::addRow("float exponent") << "1e3" << true << qint64(0);
        QTest::addRow("text whole float") << R"("7.0")" << true << qint64(0);
        QTest::addRow("text exponent") << R"("1e3")" << true << qint64(0);
        QTest::addRow("none") << "null" << true << qint64(0);
        QTest::addRow("empty text") << R"("")" << true << qint64(0);
        QTest::addRow("blank text") << R"("  ")" << true << qint64(0);
        QTest::addRow("letters") << R"("seven")" << true << qint64(0);
        QTest::addRow("full-width digit") << R"("\uff17")" << true << qint64(0);
        QTest::addRow("true") << "true" << true << qint64(0);
        QTest::addRow("list") << "[7]" << true << qint64(0);
        QTest::addRow("object") << R"({"v": 7})" << true << qint64(0);
    }
    // clang-format on

    void integerValue()
    {
        QFETCH(QString, json);
        QFETCH(bool, refused);
        QFETCH(qint64, expected);
        const Json value = parse(json);
        if (refused) {
            QVERIFY(refuses([&] { campus::integerValue(value); }));
            return;
        }
        QCOMPARE(campus::integerValue(value), expected);
    }

    // clang-format off
    void numberValue_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("expected");
        QTest::addRow("float") << "1.5" << false << 1.5;
        QTest::addRow("integer") << "2" << false << 2.0;
        // The nearest double is 2^64, one above the integer. The expected literal rounds the same
        // way, so loss of precision is accepted here.
        QTest::addRow("largest unsigned") << "18446744073709551615" << false << 18446744073709551615.0;
        QTest::addRow("text") << R"("1.5")" << false << 1.5;
        QTest::addRow("text in blanks") << R"(" 1.5\n")" << false << 1.5;
        QTest::addRow("text plus") << R"("+1.5")" << false << 1.5;
        QTest::addRow("text minus") << R"("-2")" << false << -2.0;
        // Digits may be missing on one side of the point, but not on both, as the row with the
        // lone point shows.
        QTest::addRow("text leading point") << R"(".5")" << false << 0.5;
        QTest::addRow("text trailing point") << R"("5.")" << false << 5.0;
        QTest::addRow("text exponent") << R"("1.5E3")" << false << 1500.0;
        QTest::addRow("text signed exponent") << R"("15e-1")" << false << 1.5;
        // Underflow and overflow are treated differently: a number too small for a double reads as
        // 0, one too large is refused.
        QTest::addRow("text underflow") << R"("1e-400")" << false << 0.0;
        QTest::addRow("text tiny below zero point") << R"("0.0001e-400")" << false << 0.0;
        QTest::addRow("text Infinity") << R"("Infinity")" << true << 0.0;
        QTest::addRow("text minus Infinity") << R"("-Infinity")" << true << 0.0;
        QTest::addRow("text NaN") << R"("NaN")" << true << 0.0;
        QTest::addRow("text overflow") << R"("1e400")" << true << 0.0;
        // The exponent 306 alone would fit; the value 1000e306 = 1e309 does not. The finished
        // value has to be judged, not the exponent.
        QTest::addRow("text overflow by digits") << R"("1000e306")" << true << 0.0;
        QTest::addRow("text inf") << R"("inf")" << true << 0.0;
        QTest::addRow("text abc") << R"("abc")" << true << 0.0;
        // Hexadecimal text is accepted by integerValue() only.
        QTest::addRow("text hex") << R"("0x10")" << true << 0.0;
        QTest::addRow("text point only") << R"(".")" << true << 0.0;
        QTest::addRow("text exponent without digits") << R"("1e")" << true << 0.0;
        QTest::addRow("text two points") << R"("1.5.2")" << true << 0.0;
        QTest::addRow("text comma") << R"("1,5")" << true << 0.0;
        QTest::addRow("text inner blank") << R"("1 5")" << true << 0.0;
        QTest::addRow("empty text") << R"("")" << true << 0.0;
        QTest::addRow("none") << "null" << true << 0.0;
        QTest::addRow("true") << "true" << true << 0.0;
        QTest::addRow("list") << "[1]" << true << 0.0;
    }
    // clang-format on

    void numberValue()
    {
        QFETCH(QString, json);
        QFETCH(bool, refused);
        QFETCH(double, expected);
        const Json value = parse(json);
        if (refused) {
            QVERIFY(refuses([&] { campus::numberValue(value); }));
            return;
        }
        QCOMPARE(campus::numberValue(value), expected);
    }

    void numberValueRefusesNonFiniteNumbers()
    {
        // JSON text cannot carry them, but a value built in code can.
        QVERIFY(refuses([] { campus::numberValue(Json(std::numeric_limits<double>::infinity())); }));
        // NaN compares false with every bound, so a check of the form "greater than the maximum"
        // would let it through.
        QVERIFY(refuses([] { campus::numberValue(Json(std::numeric_limits<double>::quiet_NaN())); }));
    }

    // clang-format off
    void boolValue_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("expected");
        QTest::addRow("none") << "null" << false << false << false;
        // The fallback stands in for null alone. An explicit false wins over it, and a value of
        // another type is refused even when the fallback is true.
        QTest::addRow("none with fallback") << "null" << true << false << true;
        QTest::addRow("true") << "true" << false << false << true;
        QTest::addRow("false over fallback") << "false" << true << false << false;
        QTest::addRow("text true") << R"("true")" << false << true << false;
        QTest::addRow("number 1") << "1" << false << true << false;
        QTest::addRow("number 0") << "0" << true << true << false;
        QTest::addRow("empty text") << R"("")" << true << true << false;
        QTest::addRow("list") << "[]" << false << true << false;
    }
    // clang-format on

    void boolValue()
    {
        QFETCH(QString, json);
        QFETCH(bool, fallback);
        QFETCH(bool, refused);
        QFETCH(bool, expected);
        const Json value = parse(json);
        if (refused) {
            QVERIFY(refuses([&] { campus::boolValue(value, fallback); }));
            return;
        }
        QCOMPARE(campus::boolValue(value, fallback), expected);
    }

    // A default-constructed Json is null, so this goes through the fallback argument left at its
    // default.
    void boolValueDefaultsToFalse() { QCOMPARE(campus::boolValue(Json()), false); }

    void objectValue()
    {
        const Json object = parse(R"({"a": 1})");
        // Comparing addresses shows that the reader returns its argument and no copy, so the
        // result is valid only as long as the object passed in.
        QCOMPARE(&campus::objectValue(object), &object);
        // The third text is a JSON string that contains braces, not an object. The text doubles as
        // the message, to tell which one was accepted.
        for (const char *json : {"null", "[]", R"("{}")", "1", "true"})
            QVERIFY2(refuses([&] { campus::objectValue(Json::parse(json)); }), json);
    }

    // A missing member and one set to null both come back as null, so the reader applied next
    // decides whether absence is allowed. Looking up a missing name does not throw.
    void member()
    {
        const Json object = parse(R"({"a": 1, "n": null})");
        QCOMPARE_JSON(campus::member(object, "a"), 1);
        QVERIFY(campus::member(object, "n").is_null());
        QVERIFY(campus::member(object, "missing").is_null());
        // An absent required text refuses like a null one.
        QVERIFY(refuses([&] { campus::textValue(campus::member(object, "missing"), true); }));
    }

    // clang-format off
    void listValue_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("titles");
        // A list has no optional form: null is refused, while an empty list is a valid value.
        QTest::addRow("none") << "null" << true << QStringList();
        QTest::addRow("empty") << "[]" << false << QStringList();
        QTest::addRow("in order") << R"([{"title": "高等数学"}, {"title": "大学物理"}])"
                                  << false << QStringList {"高等数学", "大学物理"};
        // One bad element refuses the whole list; the good course in front of it is not returned.
        QTest::addRow("number element") << R"([{"title": "高等数学"}, 1])" << true << QStringList();
        QTest::addRow("null element") << R"([null])" << true << QStringList();
        QTest::addRow("list element") << R"([[]])" << true << QStringList();
        QTest::addRow("element refused") << R"([{"title": "高等数学"}, {"title": " "}])" << true << QStringList();
        QTest::addRow("object instead of list") << R"({"title": "高等数学"})" << true << QStringList();
        QTest::addRow("text") << R"("[]")" << true << QStringList();
    }
    // clang-format on

    void listValue()
    {
        QFETCH(QString, json);
        QFETCH(bool, refused);
        QFETCH(QStringList, titles);
        const Json value = parse(json);
        if (refused) {
            QVERIFY(refuses([&] { campus::listValue<Course>(value, &Course::fromJson); }));
            return;
        }
        const QList<Course> courses = campus::listValue<Course>(value, &Course::fromJson);
        QStringList read;
        // Course has no comparison operator, so the titles are gathered and compared, which also
        // checks their order.
        for (const Course &course : courses)
            read << course.title;
        QCOMPARE(read, titles);
    }

    void listValuePassesParseFailuresThrough()
    {
        const CampusFailure own(CampusFailureKind::validation, QStringLiteral("调课日期无效或重复"));
        // The return type must be written out: a body that only throws would be deduced as void.
        // The thrown copy keeps the identity of `own`, which the handler relies on.
        const auto parseFails = [&](const Json &) -> int { throw own; };
        try {
            // The list needs an element, as the callback would not run for an empty one.
            campus::listValue<int>(parse(R"([{}])"), parseFails);
        } catch (const CampusFailure &failure) {
            QVERIFY(failure == own);
            return;
        }
        QFAIL("the list was read");
    }

    // clang-format off
    void optionalNumber_data()
    {
        // The grammar matches the text rows of numberValue(), but a text that is no number gives
        // an empty optional where numberValue() throws.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("expected");
        QTest::addRow("money") << "12.50" << true << 12.5;
        QTest::addRow("integer") << "30" << true << 30.0;
        QTest::addRow("blanks around") << "\u3000 8.5 " << true << 8.5;
        QTest::addRow("negative") << "-0.25" << true << -0.25;
        QTest::addRow("exponent") << "2e3" << true << 2000.0;
        QTest::addRow("empty") << "" << false << 0.0;
        QTest::addRow("blank") << "  " << false << 0.0;
        QTest::addRow("NaN") << "NaN" << false << 0.0;
        QTest::addRow("Infinity") << "Infinity" << false << 0.0;
        QTest::addRow("dashes") << "--" << false << 0.0;
        QTest::addRow("three dashes") << "---" << false << 0.0;
        // The whole text must be a number; a leading 12.5 is not picked out of it.
        QTest::addRow("unit") << "12.5度" << false << 0.0;
        QTest::addRow("full-width digits") << "\uff11\uff12" << false << 0.0;
        QTest::addRow("overflow") << "1e999" << false << 0.0;
    }
    // clang-format on

    void optionalNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, present);
        QFETCH(double, expected);
        const auto value = campus::optionalNumber(text);
        QCOMPARE(value.has_value(), present);
        // An empty optional must not be dereferenced, and `expected` is a filler in those rows.
        if (present)
            QCOMPARE(*value, expected);
    }
};

QIHE_TEST_GUILESS_MAIN(TestCampusJsonReaders)
#include "tst_campus_json_readers.moc"
