/*
 * Checks the readers that pick a member, a text or an integer out of a JSON value and answer an
 * unsuitable value with null, an empty text or an empty optional instead of an exception. The
 * tables hold JSON source that the test bodies parse first, so the quotes inside a row matter: 600
 * is a number and "600" is a text. Escapes in the raw literals are decoded by the JSON parser, not
 * by the compiler.
 */
#include "core/text/json_fields.h"
#include "support/json_compare.h"
#include "support/test_main.h"

#include <QTest>

#include <limits>

using namespace qihe;
using namespace qihe::text;

// The field readers that every strict record reader builds on.
class TestJsonFields : public QObject
{
    Q_OBJECT

private slots:
    void member()
    {
        const Json object = Json::parse(R"({"a": 1, "n": null})");
        QCOMPARE_JSON(jsonMember(object, "a"), 1);
        QVERIFY(jsonMember(object, "n").is_null());
        // A missing member and one that is null give the same answer, so a caller cannot tell them
        // apart by this reader.
        QVERIFY(jsonMember(object, "missing").is_null());
        // On a value that is no object the answer is null as well, where nlohmann's own lookup by
        // name would throw.
        QVERIFY(jsonMember(Json::array({1}), "a").is_null());
        QVERIFY(jsonMember(Json("a"), "a").is_null());
    }

    // clang-format off
    void text_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << R"("qh2_abc")" << "qh2_abc";
        QTest::addRow("trimmed") << R"(" \t张三\n")" << "张三";
        // U+3000 and U+FEFF go from the front and U+00A0 from the end, but the blank between the
        // letters stays: only the ends are trimmed.
        QTest::addRow("ideographic space and bom trimmed") << R"("\u3000\ufeffa b\u00a0")" << "a b";
        // U+200B is invisible too, yet it does not count as a blank and stays part of the text.
        QTest::addRow("zero width space kept") << R"("\u200bx")" << QStringLiteral("\u200Bx");
        QTest::addRow("only blanks") << R"(" \u2003 ")" << "";
        // Values of other kinds are not converted: the number 12 gives an empty text, not "12".
        // The result is the same as for a text of blanks only.
        QTest::addRow("number") << "12" << "";
        QTest::addRow("boolean") << "true" << "";
        QTest::addRow("null") << "null" << "";
        QTest::addRow("array of text") << R"(["a"])" << "";
        QTest::addRow("object") << R"({"a": "b"})" << "";
    }
    // clang-format on

    void text()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // QString treats a null and an empty text as equal, so these rows do not settle which of
        // the two comes back.
        QCOMPARE(jsonText(Json::parse(json.toStdString())), expected);
    }

    // clang-format off
    void integer_data()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        // Rows without a result carry 0 only to fill the column; the body does not compare it.
        QTest::addColumn<qint64>("expected");

        // JSON numbers: integers only, within 64 signed bits.
        QTest::addRow("integer") << "1700000000" << true << qint64(1700000000);
        QTest::addRow("negative integer") << "-5" << true << qint64(-5);
        QTest::addRow("largest") << "9223372036854775807" << true << max;
        QTest::addRow("smallest") << "-9223372036854775808" << true << min;
        // 2^63 is one above the largest signed value. nlohmann holds it as unsigned, and a plain
        // conversion would wrap it to a negative number.
        QTest::addRow("unsigned above int64") << "9223372036854775808" << false << qint64(0);
        QTest::addRow("largest unsigned") << "18446744073709551615" << false << qint64(0);
        // The kind of the number decides, not its value: 3.0 and 1e3 are whole, but nlohmann reads
        // both as floating point.
        QTest::addRow("whole fraction") << "3.0" << false << qint64(0);
        QTest::addRow("fraction") << "1.5" << false << qint64(0);
        QTest::addRow("exponent") << "1e3" << false << qint64(0);
        QTest::addRow("true") << "true" << false << qint64(0);
        QTest::addRow("false") << "false" << false << qint64(0);
        QTest::addRow("null") << "null" << false << qint64(0);
        QTest::addRow("array") << "[1]" << false << qint64(0);
        QTest::addRow("object") << R"({"v": 1})" << false << qint64(0);

        // Text: the usual integer parse.
        QTest::addRow("text") << R"("600")" << true << qint64(600);
        QTest::addRow("text plus") << R"("+600")" << true << qint64(600);
        QTest::addRow("text minus") << R"("-600")" << true << qint64(-600);
        QTest::addRow("text minus zero") << R"("-0")" << true << qint64(0);
        // Leading zeros do not mean octal: the result is 12, not 10.
        QTest::addRow("text leading zeros") << R"("000012")" << true << qint64(12);
        QTest::addRow("text surrounded by blanks") << R"(" \t600\n")" << true << qint64(600);
        QTest::addRow("text wide blanks") << R"("\u3000600\u00a0\ufeff")" << true << qint64(600);
        // 1 * 16 + 15 = 31; the prefix and the digits are accepted in either case.
        QTest::addRow("hex lower") << R"("0x1f")" << true << qint64(31);
        QTest::addRow("hex upper prefix") << R"("0X1F")" << true << qint64(31);
        QTest::addRow("hex signed") << R"("-0x10")" << true << qint64(-16);
        QTest::addRow("hex plus") << R"("+0x10")" << true << qint64(16);
        QTest::addRow("hex largest") << R"("0x7FFFFFFFFFFFFFFF")" << true << max;
        // The magnitude 2^63 fits only together with its minus sign. Reading it as a signed number
        // first and negating it afterwards would overflow, and the same holds for the smallest
        // decimal text below.
        QTest::addRow("hex smallest") << R"("-0x8000000000000000")" << true << min;
        QTest::addRow("hex overflow") << R"("0x8000000000000000")" << false << qint64(0);
        // Sixty-four set bits are out of range and must not be taken for -1.
        QTest::addRow("hex 64 bits") << R"("0xFFFFFFFFFFFFFFFF")" << false << qint64(0);
        QTest::addRow("text largest") << R"("9223372036854775807")" << true << max;
        QTest::addRow("text smallest") << R"("-9223372036854775808")" << true << min;
        QTest::addRow("text overflow") << R"("9223372036854775808")" << false << qint64(0);
        QTest::addRow("text underflow") << R"("-9223372036854775809")" << false << qint64(0);
        QTest::addRow("text far overflow") << R"("99999999999999999999999")" << false << qint64(0);
        QTest::addRow("empty text") << R"("")" << false << qint64(0);
        QTest::addRow("blank text") << R"("  ")" << false << qint64(0);
        QTest::addRow("sign only") << R"("-")" << false << qint64(0);
        QTest::addRow("prefix only") << R"("0x")" << false << qint64(0);
        QTest::addRow("two signs") << R"("+-1")" << false << qint64(0);
        // A sign is accepted only in front of the prefix, as in "-0x10".
        QTest::addRow("sign after prefix") << R"("0x-1")" << false << qint64(0);
        QTest::addRow("blank after sign") << R"("- 1")" << false << qint64(0);
        QTest::addRow("inner blank") << R"("1 2")" << false << qint64(0);
        QTest::addRow("text fraction") << R"("1.5")" << false << qint64(0);
        QTest::addRow("text whole fraction") << R"("3.0")" << false << qint64(0);
        QTest::addRow("text exponent") << R"("1e3")" << false << qint64(0);
        QTest::addRow("trailing letters") << R"("12abc")" << false << qint64(0);
        // Without the prefix the text is decimal, so the letter makes it invalid; it is not
        // guessed to be hex.
        QTest::addRow("hex digits without prefix") << R"("1f")" << false << qint64(0);
        QTest::addRow("binary prefix") << R"("0b101")" << false << qint64(0);
        QTest::addRow("underscore") << R"("1_000")" << false << qint64(0);
        // Digits of other scripts are refused although Unicode gives them the values 1 and 2; only
        // ASCII digits count.
        QTest::addRow("full-width digits") << R"("\uff11\uff12")" << false << qint64(0);
        QTest::addRow("arabic-indic digits") << R"("\u0661\u0662")" << false << qint64(0);
        QTest::addRow("full-width hex digit") << R"("0x\uff21")" << false << qint64(0);
        // As in the text reader, U+200B is not trimmed, so here it is a stray character in front
        // of the digits.
        QTest::addRow("zero width space") << R"("\u200b12")" << false << qint64(0);
        QTest::addRow("text true") << R"("true")" << false << qint64(0);
    }
    // clang-format on

    void integer()
    {
        QFETCH(QString, json);
        QFETCH(bool, present);
        QFETCH(qint64, expected);
        const auto value = jsonInteger(Json::parse(json.toStdString()));
        QCOMPARE(value.has_value(), present);
        // The value may be read only when there is one; dereferencing an empty optional is
        // undefined.
        if (present)
            QCOMPARE(*value, expected);
    }
};

QIHE_TEST_GUILESS_MAIN(TestJsonFields)
#include "tst_json_fields.moc"
