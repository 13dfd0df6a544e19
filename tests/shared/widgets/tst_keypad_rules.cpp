/*
 * Checks the rules of a keypad drawn by the app: which keys an amount or a digit code accepts, how
 * the keys are laid out, and what the cells and the field show and speak. The entry rules take the
 * text so far and one key and return the new text or nothing, keeping no state between calls. The
 * layout functions build four rows of three keys from an extra character, its label and a key
 * prefix. KeypadRules offers the same results to QML as variants, and its rows are checked against
 * the plain function.
 */
#include "shared/widgets/keypad_rules.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::widgets;

namespace {

// What a rule gave back, written out so that a refusal and an empty text differ in the tables.
QString outcome(const std::optional<QString> &text)
{
    // An accepted text is put in quotes and a refusal is not, so even an accepted text reading
    // refused would look different from a real refusal.
    return text ? QStringLiteral("\"%1\"").arg(*text) : QStringLiteral("refused");
}

// Builds the expected side in the same form as outcome(); if the quoting changes in one it has to
// change in the other.
QString written(const QString &text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

} // namespace

// The drawn keypad's entry rules, its layout and the spoken texts of the field and the cells.
class TestKeypadRules : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void appendAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::addRow("point on empty becomes 0.") << "" << "." << written("0.");
        // A lone zero gives way to the next digit, so an amount never gets a leading zero: "0" and
        // "5" make "5", and a second zero leaves "0". The point is the exception and is appended,
        // giving "0.".
        QTest::addRow("zero replaced by digit") << "0" << "5" << written("5");
        QTest::addRow("zero then point") << "0" << "." << written("0.");
        QTest::addRow("zero then zero stays zero") << "0" << "0" << written("0");
        QTest::addRow("first digit") << "" << "7" << written("7");
        QTest::addRow("first zero") << "" << "0" << written("0");
        QTest::addRow("zero after other digits kept") << "10" << "0" << written("100");
        QTest::addRow("fifth whole digit") << "1234" << "5" << written("12345");
        QTest::addRow("sixth whole digit refused") << "12345" << "6" << QString("refused");
        // The limit of five counts whole digits and not characters, so a full "12345" still takes
        // a point and then two decimals, up to the eight characters of "99999.99".
        QTest::addRow("point after five whole digits") << "12345" << "." << written("12345.");
        QTest::addRow("first decimal") << "0." << "5" << written("0.5");
        QTest::addRow("second decimal") << "12.3" << "4" << written("12.34");
        // Trailing zeros are kept as typed; the amount is handled as text here, not as a number
        // that would drop them.
        QTest::addRow("zero decimals allowed") << "12.0" << "0" << written("12.00");
        QTest::addRow("third decimal refused") << "12.34" << "5" << QString("refused");
        QTest::addRow("longest amount") << "99999.9" << "9" << written("99999.99");
        QTest::addRow("second point refused") << "1.2" << "." << QString("refused");
        // The point is refused because there already is one, even with no decimals after it yet.
        QTest::addRow("point after point refused") << "1." << "." << QString("refused");
        QTest::addRow("other key refused") << "12" << "#" << QString("refused");
        // A key has to be exactly one character. Both "23" and the empty key of the next row are
        // refused, though the first consists of valid digits.
        QTest::addRow("two characters refused") << "1" << "23" << QString("refused");
        QTest::addRow("empty key refused") << "1" << "" << QString("refused");
    }
    // clang-format on

    void appendAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The qualified name is needed: inside the class the plain one would find this test slot
        // and hide the function under test.
        QCOMPARE(outcome(qihe::widgets::appendAmount(text, key)), expected);
    }

    // clang-format off
    void appendDigit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digit");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");

        QTest::addRow("first of six") << "" << "0" << 6 << written("0");
        // Unlike an amount, a code keeps its leading zeros, since "000" and "0" are different
        // entries.
        QTest::addRow("leading zeros kept") << "00" << "0" << 6 << written("000");
        QTest::addRow("sixth of six") << "12345" << "6" << 6 << written("123456");
        QTest::addRow("seventh of six refused") << "123456" << "7" << 6 << QString("refused");
        QTest::addRow("sixteenth of sixteen") << "123456789012345" << "6" << 16 << written("1234567890123456");
        QTest::addRow("seventeenth of sixteen refused") << "1234567890123456" << "7" << 16 << QString("refused");
        // The text is already two past the limit, so the check must be "at least max" and not
        // "equal to max", which would let a ninth digit in.
        QTest::addRow("longer than max refused") << "12345678" << "9" << 6 << QString("refused");
        QTest::addRow("sign refused") << "12" << "#" << 8 << QString("refused");
        QTest::addRow("point refused") << "12" << "." << 8 << QString("refused");
        QTest::addRow("two digits at once refused") << "12" << "34" << 8 << QString("refused");
        QTest::addRow("empty key refused") << "12" << "" << 8 << QString("refused");
        // Unicode counts this character as a digit and QChar::isDigit() accepts it, so the rule
        // has to compare with the plain range 0 to 9.
        QTest::addRow("full-width digit refused") << "12" << "３" << 8 << QString("refused");
    }
    // clang-format on

    void appendDigit()
    {
        QFETCH(QString, text);
        QFETCH(QString, digit);
        QFETCH(int, max);
        QFETCH(QString, expected);
        QCOMPARE(outcome(qihe::widgets::appendDigit(text, digit, max)), expected);
    }

    // QML gets the new text, or undefined for a refused key (never an empty text).
    void refusalReachesQmlAsUndefined()
    {
        // An invalid QVariant is not equal to one that holds an empty string, so this would catch
        // a refusal passed on as an empty text.
        QCOMPARE(KeypadRules::appendAmount("1.2", "."), QVariant());
        QCOMPARE(KeypadRules::appendAmount("", "."), QVariant(QStringLiteral("0.")));
        QCOMPARE(KeypadRules::appendDigit("123456", "7", 6), QVariant());
        QCOMPARE(KeypadRules::appendDigit("", "7", 6), QVariant(QStringLiteral("7")));
    }

    void layoutWithExtraKey()
    {
        // The arguments are the extra key's character, its spoken label and the prefix for the key
        // names.
        const auto rows = keypadRows(".", "小数点", "amount.key.");
        QCOMPARE(rows.size(), 4);
        QStringList keys;
        QStringList labels;
        QStringList tinted;
        for (const auto &row : rows) {
            QCOMPARE(row.size(), 3);
            for (const auto &key : row) {
                QVERIFY(!key.empty);
                keys.append(key.key);
                labels.append(key.label);
                if (key.tinted)
                    tinted.append(key.key);
            }
        }
        // A key's name is the prefix followed by its character, so the point gives "amount.key.."
        // with two dots. Backspace has no character and uses the word back instead.
        QCOMPARE(keys,
            QStringList({"amount.key.1", "amount.key.2", "amount.key.3", "amount.key.4", "amount.key.5",
                "amount.key.6", "amount.key.7", "amount.key.8", "amount.key.9", "amount.key..",
                "amount.key.0", "amount.key.back"}));
        QCOMPARE(labels,
            QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "小数点", "0", "删除，长按清空"}));
        // Just the two keys beside the zero are tinted, the extra one and backspace; the digits
        // are not.
        QCOMPARE(tinted, QStringList({"amount.key..", "amount.key.back"}));

        const KeypadKey extra = rows[3][0];
        QCOMPARE(extra.character, ".");
        QVERIFY(!extra.backspace);
        const KeypadKey back = rows[3][2];
        QVERIFY(back.backspace);
        // Backspace types nothing, so a caller has to look at the flag: its character is empty,
        // just as an empty place has an empty name and label.
        QVERIFY(back.character.isEmpty());
        QCOMPARE(rows[3][1].character, "0");
        QCOMPARE(rows[0][0].character, "1");
    }

    void layoutWithoutExtraKey()
    {
        // An absent extra key and an empty one both leave the place empty; its label is unused.
        for (const auto &[extraKey, label] : {std::pair {QString(), QString()}, {"", "小数点"}}) {
            const auto rows = keypadRows(extraKey, label, "password.key.");
            // The empty place still takes up its position. If it were dropped, the zero and
            // backspace would move one to the left and backspace would no longer be at index 2.
            const KeypadKey place = rows[3][0];
            QVERIFY(place.empty);
            QVERIFY(place.key.isEmpty());
            QVERIFY(place.label.isEmpty());
            QVERIFY(!place.tinted);
            QCOMPARE(rows[3][2].key, "password.key.back");
        }
    }

    void roomLayout()
    {
        const auto rows = keypadRows("#", "井号", "room.key.");
        QCOMPARE(rows[3][0].key, "room.key.#");
        QCOMPARE(rows[3][0].character, "#");
        QCOMPARE(rows[3][0].label, "井号");
        QVERIFY(rows[3][0].tinted);
    }

    void layoutForQml()
    {
        const QVariantList rows = KeypadRules::keypadRows("#", "井号", "room.key.");
        QCOMPARE(rows.size(), 4);
        const QVariantList last = rows[3].toList();
        QCOMPARE(last.size(), 3);
        // The variant has to hold a KeypadKey itself, equal in content to the one from the plain
        // function, so QML sees the same layout as C++ callers.
        QCOMPARE(last[0].value<KeypadKey>(), keypadRows("#", "井号", "room.key.")[3][0]);
    }

    // clang-format off
    void pinCell_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("filled");  // one character per cell: 'o' filled, '.' empty
        QTest::addColumn<int>("focused");     // the outlined cell, -1 for none
        QTest::addColumn<int>("caret");       // the cell with the caret, -1 for none

        QTest::addRow("empty, active") << 0 << true << false << "......" << 0 << 0;
        QTest::addRow("three, active") << 3 << true << false << "ooo..." << 3 << 3;
        QTest::addRow("five, active") << 5 << true << false << "ooooo." << 5 << 5;
        // The outline stops at the last cell, min(6, 5) = 5, while the caret belongs to the cell
        // whose index equals the count. No cell has index 6, so the caret is gone.
        QTest::addRow("full, active: last outlined, no caret") << 6 << true << false << "oooooo" << 5 << -1;
        QTest::addRow("beyond full clamps") << 9 << true << false << "oooooo" << 5 << -1;
        // The outline is clamped up to the first cell but the caret is not: no index equals -1.
        QTest::addRow("negative clamps") << -1 << true << false << "......" << 0 << -1;
        QTest::addRow("three, inactive") << 3 << false << false << "ooo..." << -1 << -1;
        // An error takes away the outline and leaves the caret at the next free cell, here 2, so
        // typing can go on. With the field inactive there is neither.
        QTest::addRow("error, active: caret stays") << 2 << true << true << "oo...." << -1 << 2;
        QTest::addRow("error, full") << 6 << true << true << "oooooo" << -1 << -1;
        QTest::addRow("error, inactive") << 0 << false << true << "......" << -1 << -1;
    }
    // clang-format on

    void pinCell()
    {
        QFETCH(int, count);
        QFETCH(bool, active);
        QFETCH(bool, error);
        QFETCH(QString, filled);
        QFETCH(int, focused);
        QFETCH(int, caret);
        // An expected -1 never equals an index, so such a row requires each of the six cells to be
        // without the outline or the caret.
        for (int index = 0; index < 6; ++index) {
            const PinCell cell = qihe::widgets::pinCell(index, count, 6, active, error);
            QCOMPARE(cell.filled, filled[index] == QLatin1Char('o'));
            QCOMPARE(cell.focused, index == focused);
            QCOMPARE(cell.caret, index == caret);
            // The error flag is the same on each cell, filled or not, and does not depend on the
            // field being active.
            QCOMPARE(cell.error, error);
        }
    }

    void pinCellOfOtherLengths()
    {
        // With four cells the last index is 3, which shows that the clamp follows the length
        // passed in and not a fixed six.
        QVERIFY(qihe::widgets::pinCell(3, 4, 4, true, false).focused);
        // With a length of zero the last index would be -1; the call must still return, with the
        // cell not filled.
        QVERIFY(!qihe::widgets::pinCell(0, 0, 0, true, false).filled);
    }

    void spokenTexts()
    {
        QCOMPARE(pinCellsSpokenName(6), "6 位支付密码");
        QCOMPARE(pinCellsSpokenValue(0), "已输入 0 位");
        QCOMPARE(pinCellsSpokenValue(6), "已输入 6 位");
        // An empty field is spoken as a phrase meaning that nothing was entered, so that it is not
        // silent; other values are spoken as they stand.
        QCOMPARE(drawnFieldSpokenValue(""), "未输入");
        QCOMPARE(drawnFieldSpokenValue("12.5"), "12.5");
    }

    // clang-format off
    void drawnFieldText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("prefixShown");

        // The placeholder needs both conditions, an empty value and an inactive field. The prefix
        // is shown in exactly the other three cases, so it never stands in front of the
        // placeholder.
        QTest::addRow("empty, inactive: placeholder") << "" << false << "请输入金额" << false;
        QTest::addRow("empty, active: nothing") << "" << true << "" << true;
        QTest::addRow("value, inactive") << "50" << false << "50" << true;
        // The value is shown as typed, including a point with nothing after it yet.
        QTest::addRow("value, active") << "50." << true << "50." << true;
    }
    // clang-format on

    void drawnFieldText()
    {
        QFETCH(QString, value);
        QFETCH(bool, active);
        QFETCH(QString, shown);
        QFETCH(bool, prefixShown);
        QCOMPARE(drawnFieldShownText(value, "请输入金额", active), shown);
        QCOMPARE(drawnFieldShowsPrefix(value, "¥", active), prefixShown);
        // An empty prefix is never reported as shown, whatever the value and the state, so no room
        // is kept for it.
        QVERIFY(!drawnFieldShowsPrefix(value, "", active));
    }
};

QIHE_TEST_GUILESS_MAIN(TestKeypadRules)
#include "tst_keypad_rules.moc"
