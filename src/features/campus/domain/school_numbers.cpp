/*
 * Turns the week or section text of a course into a set of numbers, or into nothing at all if one
 * item is unreadable. The text is first reduced to a small alphabet (digits, commas, hyphens and
 * parity marks), so the anchored patterns need to know one spelling of each separator. It is then
 * split at commas, and each item is read as a range or, for sections, a chain. The patterns are
 * function-local statics, compiled on first use and shared by later calls.
 */
#include "features/campus/domain/school_numbers.h"

#include "core/text/white_space.h"

#include <QRegularExpression>
#include <QString>

namespace qihe::campus {

namespace {

constexpr int kWeekBound = 60;
constexpr int kSectionBound = 30;

// Digits are [0-9] only: "\d" would let full-width digits through.
const QRegularExpression &wholeParity()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9,\\-]+[单双]")));
    return pattern;
}

const QRegularExpression &sectionChain()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(?:-[0-9]+){2,}")));
    return pattern;
}

const QRegularExpression &weekRange()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+)(?:-([0-9]+))?([单双])?")));
    return pattern;
}

const QRegularExpression &sectionRange()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+)(?:-([0-9]+))?")));
    return pattern;
}

// A run of ASCII digits; a value too large for any bound reads as one past it.
int numberOf(QStringView digits, int bound)
{
    // The bound is tested after each digit, so `value` cannot overflow however long the run is.
    // With bound 60, "999" stops at 99 and returns 61, which the callers refuse.
    qint64 value = 0;
    for (const QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > bound)
            return bound + 1;
    }
    return int(value);
}

QString normalised(QStringView text, bool weeks)
{
    const QString trimmed = text::trimmed(text);
    QString result;
    result.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        switch (c.unicode()) {
        case u'，':
        case u'、':
        case u'；':
        case u';':
            result += u',';
            break;
        case u'－':
        case u'—':
        case u'至':
        case u'～':
            result += u'-';
            break;
        case u'(':
        case u')':
        case u'（':
        case u'）':
            break;
        default:
            if (!text::isWhiteSpace(c.unicode()))
                result += c;
        }
    }
    // The unit is removed wherever it stands, not just at the end. As brackets are already gone,
    // "1-16周(单)" becomes "1-16单".
    result.remove(weeks ? u'周' : u'节');
    return result;
}

// Adds a chain such as "1-3-5": strictly rising section numbers, each added on its own.
bool addChain(QStringView item, std::set<int> &numbers)
{
    // Starting from 0 makes the rising test refuse a section 0 as well.
    int previous = 0;
    std::set<int> chain;
    for (const QStringView part : item.split(u'-')) {
        const int number = numberOf(part, kSectionBound);
        if (number <= previous || number > kSectionBound)
            return false;
        chain.insert(number);
        previous = number;
    }
    // Merged only once the whole chain has passed, so a refused chain leaves `numbers` untouched.
    numbers.merge(chain);
    return true;
}

} // namespace

std::optional<std::set<int>> parseSchoolNumbers(QStringView text, bool weeks)
{
    const int bound = weeks ? kWeekBound : kSectionBound;
    QString body = normalised(text, weeks);
    if (body.isEmpty())
        return std::nullopt;

    // "1-16单": a parity after the whole list applies to every item.
    QChar listParity;
    if (weeks && wholeParity().match(body).hasMatch()) {
        listParity = body.back();
        body.chop(1);
    }

    std::set<int> numbers;
    // Empty parts are kept by the split and match no pattern, so "1,,2" or a trailing comma
    // refuses the whole text.
    for (const QStringView item : QStringView(body).split(u',')) {
        // Two or more hyphens make a chain: "1-3-5" gives 1, 3 and 5, while "1-3" is a range and
        // gives 1, 2 and 3.
        if (!weeks && sectionChain().match(item).hasMatch()) {
            if (!addChain(item, numbers))
                return std::nullopt;
            continue;
        }
        const QRegularExpressionMatch match = (weeks ? weekRange() : sectionRange()).match(item);
        if (!match.hasMatch())
            return std::nullopt;
        const int first = numberOf(match.capturedView(1), bound);
        const int last = match.hasCaptured(2) ? numberOf(match.capturedView(2), bound) : first;
        if (first < 1 || last < first || last > bound)
            return std::nullopt;
        // An item's own mark applies to that item alone: "1-4双,9-10" gives 2, 4, 9 and 10. Without
        // any mark the parity is a null QChar, which filters nothing.
        const QChar parity = weeks && match.hasCaptured(3) ? match.capturedView(3).front() : listParity;
        for (int n = first; n <= last; ++n) {
            if ((parity == u'单' && n % 2 == 0) || (parity == u'双' && n % 2 != 0))
                continue;
            numbers.insert(n);
        }
    }
    return numbers;
}

} // namespace qihe::campus
