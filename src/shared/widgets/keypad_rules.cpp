/*
 * Works out, without keeping any state, how a key changes the entered text and how keys, password
 * cells and drawn fields look and are read out. The free functions hold the rules, and the
 * KeypadRules methods of the same names pass QML's calls on to them, converting optionals and
 * nested lists to QVariant types. The caller keeps the text and passes it in again with each key.
 */
#include "keypad_rules.h"

#include <algorithm>

namespace qihe::widgets {

namespace {

constexpr qsizetype kMaxWholeDigits = 5;
constexpr qsizetype kMaxDecimals = 2;

const QChar kPoint = QLatin1Char('.');

// An explicit ASCII range, because QChar::isDigit would also accept the digits of other scripts.
bool isDigitKey(const QString &key)
{
    return key.size() == 1 && key.front() >= QLatin1Char('0') && key.front() <= QLatin1Char('9');
}

KeypadKey characterKey(const QString &character, const QString &keyPrefix)
{
    KeypadKey key;
    key.character = character;
    key.label = character;
    key.key = keyPrefix + character;
    return key;
}

} // namespace

std::optional<QString> appendDigit(const QString &text, const QString &digit, int max)
{
    // The limit counts characters already there: with max 6, a sixth digit is taken and a seventh
    // refused. A max of 0 or less refuses every key.
    if (!isDigitKey(digit) || text.size() >= max)
        return std::nullopt;
    return text + digit;
}

std::optional<QString> appendAmount(const QString &text, const QString &key)
{
    const qsizetype point = text.indexOf(kPoint);
    if (key == kPoint) {
        if (point >= 0)
            return std::nullopt;
        // The point is not held to the whole-digit limit, so "12345" still becomes "12345.".
        return text.isEmpty() ? QStringLiteral("0.") : text + kPoint;
    }
    if (!isDigitKey(key))
        return std::nullopt;
    if (point < 0) {
        // Keeps leading zeros out: "0" then "5" gives "5". "0" then "0" gives "0" again, which
        // counts as accepted, not refused.
        if (text == QLatin1String("0"))
            return key;
        if (text.size() >= kMaxWholeDigits)
            return std::nullopt;
        return text + key;
    }
    // Counts the characters after the point: "12.34" has size 5 and its point at 2, so 5 - 2 - 1 =
    // 2 and another digit is refused.
    if (text.size() - point - 1 >= kMaxDecimals)
        return std::nullopt;
    return text + key;
}

QList<QList<KeypadKey>> keypadRows(
    const QString &extraKey, const QString &extraKeyLabel, const QString &keyPrefix)
{
    QList<QList<KeypadKey>> rows;
    for (int row = 0; row < 3; ++row) {
        QList<KeypadKey> keys;
        for (int column = 1; column <= 3; ++column)
            keys.append(characterKey(QString::number(row * 3 + column), keyPrefix));
        rows.append(keys);
    }

    KeypadKey extra;
    if (extraKey.isEmpty()) {
        // The empty place still fills its slot, which keeps 0 in the middle column.
        extra.empty = true;
    } else {
        extra = characterKey(extraKey, keyPrefix);
        extra.label = extraKeyLabel;
        extra.tinted = true;
    }
    KeypadKey back;
    back.backspace = true;
    back.label = QStringLiteral("删除，长按清空");
    back.key = keyPrefix + QStringLiteral("back");
    back.tinted = true;
    rows.append({extra, characterKey(QStringLiteral("0"), keyPrefix), back});
    return rows;
}

PinCell pinCell(int index, int count, int length, bool active, bool error)
{
    PinCell cell;
    cell.filled = index < count;
    // Once count reaches length no cell matches, so the caret disappears while the last cell keeps
    // the focus outline.
    cell.caret = active && index == count;
    cell.error = error;
    // The cell that takes the next digit; the last one once all are filled.
    const int next = std::clamp(count, 0, std::max(length - 1, 0));
    // With length 6, count 4 gives cell 4, and count 6 is clamped to cell 5. The inner max keeps
    // the upper bound at 0 or more, as std::clamp needs when length is 0. An error removes this
    // outline but not the caret.
    cell.focused = !error && active && index == next;
    return cell;
}

QString drawnFieldSpokenValue(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("未输入") : value;
}

QString drawnFieldShownText(const QString &value, const QString &placeholder, bool active)
{
    if (!value.isEmpty())
        return value;
    return active ? QString() : placeholder;
}

bool drawnFieldShowsPrefix(const QString &value, const QString &prefix, bool active)
{
    return !prefix.isEmpty() && (active || !value.isEmpty());
}

QString pinCellsSpokenName(int length)
{
    return QString::number(length) + QStringLiteral(" 位支付密码");
}

QString pinCellsSpokenValue(int count)
{
    return QStringLiteral("已输入 ") + QString::number(count) + QStringLiteral(" 位");
}

KeypadRules::KeypadRules(QObject *parent)
    : QObject(parent)
{ }

QVariant KeypadRules::appendDigit(const QString &text, const QString &digit, int max)
{
    // The widgets:: qualifier is needed: inside the class the bare name finds this method first,
    // which would call itself.
    const auto next = widgets::appendDigit(text, digit, max);
    return next ? QVariant(*next) : QVariant();
}

QVariant KeypadRules::appendAmount(const QString &text, const QString &key)
{
    const auto next = widgets::appendAmount(text, key);
    return next ? QVariant(*next) : QVariant();
}

QVariantList KeypadRules::keypadRows(
    const QString &extraKey, const QString &extraKeyLabel, const QString &keyPrefix)
{
    QVariantList rows;
    for (const auto &row : widgets::keypadRows(extraKey, extraKeyLabel, keyPrefix)) {
        QVariantList keys;
        for (const auto &key : row)
            keys.append(QVariant::fromValue(key));
        // Wrapped in a QVariant so that the row is added as one element; appending the list itself
        // would add its keys one by one and flatten the rows.
        rows.append(QVariant(keys));
    }
    return rows;
}

PinCell KeypadRules::pinCell(int index, int count, int length, bool active, bool error)
{
    return widgets::pinCell(index, count, length, active, error);
}

QString KeypadRules::drawnFieldSpokenValue(const QString &value)
{
    return widgets::drawnFieldSpokenValue(value);
}

QString KeypadRules::drawnFieldShownText(const QString &value, const QString &placeholder, bool active)
{
    return widgets::drawnFieldShownText(value, placeholder, active);
}

bool KeypadRules::drawnFieldShowsPrefix(const QString &value, const QString &prefix, bool active)
{
    return widgets::drawnFieldShowsPrefix(value, prefix, active);
}

QString KeypadRules::pinCellsSpokenName(int length)
{
    return widgets::pinCellsSpokenName(length);
}

QString KeypadRules::pinCellsSpokenValue(int count)
{
    return widgets::pinCellsSpokenValue(count);
}

} // namespace qihe::widgets
