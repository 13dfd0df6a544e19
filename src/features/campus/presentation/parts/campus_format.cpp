#include "campus_format.h"

#include "core/text/characters.h"
#include "core/text/white_space.h"
#include "countdown_text/countdown_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace qihe::campus::format {

using namespace std::chrono;

namespace {

using text::codePointCount;
using text::isAsciiDigit;
using text::isAsciiLetter;

bool hasDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isAsciiDigit);
}

// Every surrogate is one half of a pair. Of a room text that is not, only white space, "工科实训楼"
// and a closing "教室" are dropped: brackets, room numbers and separators are not looked for.
bool isWellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate())
            return false;
        if (text[i].isHighSurrogate()) {
            if (i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        }
    }
    return true;
}

bool isWhiteSpaceUnit(QChar c)
{
    // Every white-space character lies in the Basic Multilingual Plane: a surrogate never is one.
    // Printable ASCII and the CJK ranges (past U+3000, but for U+FEFF) hold none.
    const char16_t u = c.unicode();
    if ((u > 0x20 && u < 0x85) || (u > 0x3000 && u != 0xFEFF))
        return false;
    return text::isWhiteSpace(u);
}

QString withoutWhiteSpace(const QString &text)
{
    const auto first = std::find_if(text.cbegin(), text.cend(), isWhiteSpaceUnit);
    if (first == text.cend())
        return text;
    QString result;
    result.reserve(text.size());
    result.append(text.cbegin(), first - text.cbegin());
    std::copy_if(first, text.cend(), std::back_inserter(result), [](QChar c) { return !isWhiteSpaceUnit(c); });
    return result;
}

bool isOpeningBracket(QChar c)
{
    return c == u'【' || c == u'[';
}

bool isClosingBracket(QChar c)
{
    return c == u'】' || c == u']';
}

// The last bracketed part in 【】 or []: the text after it, or inside it when nothing follows,
// stands for the room when it holds a digit. Read left to right: a part opens at 【 or [ and
// closes at the first 】 or ] after it, holds at least one character (opening brackets included),
// and the next part is looked for after it.
QStringView roomAfterBrackets(QStringView text)
{
    qsizetype lastOpen = -1;
    qsizetype lastClose = -1;
    qsizetype from = 0;
    const qsizetype n = text.size();
    while (from < n) {
        qsizetype open = from;
        while (open < n && !isOpeningBracket(text[open]))
            ++open;
        qsizetype close = open + 1;
        while (close < n && !isClosingBracket(text[close]))
            ++close;
        if (close >= n)
            break;
        if (close == open + 1) {
            from = close;
            continue;
        }
        lastOpen = open;
        lastClose = close;
        from = close + 1;
    }
    if (lastOpen < 0)
        return text;
    QStringView candidate = text.sliced(lastClose + 1);
    if (candidate.isEmpty())
        candidate = text.sliced(lastOpen + 1, lastClose - lastOpen - 1);
    return hasDigit(candidate) ? candidate : text;
}

void dropRoomWords(QString &text, bool wellFormed)
{
    // Read through a view: the text is usually the course's own, shared until something changes.
    static const QString training = QStringLiteral("工科实训楼");
    if (text.contains(training.front()) && text.contains(training))
        text.replace(training, QStringLiteral("实训"));
    QStringView view(text);
    if (view.size() >= 2 && view.back() == u'室' && view[view.size() - 2] == u'教') {
        text.chop(2);
        view = text;
    }
    // "…101室": the room number alone.
    if (wellFormed && view.size() >= 2 && view.back() == u'室' && isAsciiDigit(view[view.size() - 2]))
        text.chop(1);
}

// A room number: a digit, or one Latin letter and a digit.
bool startsLikeRoom(QStringView text)
{
    if (text.isEmpty())
        return false;
    if (isAsciiDigit(text[0]))
        return true;
    return text.size() > 1 && isAsciiLetter(text[0]) && isAsciiDigit(text[1]);
}

QStringView withoutBuildingPrefix(QStringView text)
{
    static const char16_t *const prefixes[] = {u"教学楼", u"教学区", u"实验楼", u"综合楼", u"教"};
    if (text.isEmpty() || (text.front() != u'教' && text.front() != u'实' && text.front() != u'综'))
        return text;
    for (const char16_t *prefix : prefixes) {
        const QStringView word(prefix);
        if (text.size() > word.size() && text.startsWith(word) && startsLikeRoom(text.sliced(word.size())))
            return text.sliced(word.size());
    }
    return text;
}

bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case u'—':
    case u'·':
    case u'/':
    case u'、':
    case u'(':
    case u')':
    case u'（':
    case u'）':
        return true;
    default:
        return false;
    }
}

int capturedNumber(const QRegularExpressionMatch &match, int group)
{
    return match.hasCaptured(group) ? match.capturedView(group).toInt() : 0;
}

} // namespace

QString clockOf(async::Instant t)
{
    return countdown::campusClock(t);
}

QString two(int n)
{
    if (n >= 0 && n <= 99) {
        const QChar digits[] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
        return QString(digits, 2);
    }
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

int daysUntil(async::Instant a, async::Instant b)
{
    return int((campusDate(a) - campusDate(b)).count());
}

QString updatedText(std::optional<async::Instant> at, async::Instant now)
{
    if (!at)
        return QString();
    const QString prefix = QStringLiteral("更新于 ");
    if (daysUntil(*at, now) == 0)
        return prefix + clockOf(*at);
    const year_month_day date(campusDate(*at));
    return prefix + QStringLiteral("%1月%2日 ").arg(unsigned(date.month())).arg(unsigned(date.day()))
        + clockOf(*at);
}

QString weekdayName(int weekday)
{
    Q_ASSERT(weekday >= 1 && weekday <= 7);
    static const char16_t names[] = u"一二三四五六日";
    if (weekday < 1 || weekday > 7)
        return QString();
    return QStringLiteral("周") + QChar(names[weekday - 1]);
}

QString civilDateText(CampusDate date)
{
    const year_month_day ymd(date);
    return QString::number(unsigned(ymd.month())) + u'月' + QString::number(unsigned(ymd.day())) + QStringLiteral("日 ")
        + weekdayName(int(std::chrono::weekday(date).iso_encoding()));
}

QString dateLine(async::Instant now, std::optional<int> week)
{
    QString line = civilDateText(campusDate(now));
    if (week)
        line += QStringLiteral(" · 第 %1 周").arg(*week);
    return line;
}

QString greetingFor(async::Instant now)
{
    const CampusTime campus = campusNow(now);
    const auto hour = floor<hours>(campus - day(campus)).count();
    if (hour < 5)
        return QStringLiteral("夜深了");
    if (hour < 11)
        return QStringLiteral("早上好");
    if (hour < 13)
        return QStringLiteral("中午好");
    if (hour < 18)
        return QStringLiteral("下午好");
    return QStringLiteral("晚上好");
}

QString relativeDays(int days)
{
    if (days <= 0)
        return QStringLiteral("今天");
    if (days == 1)
        return QStringLiteral("明天");
    if (days == 2)
        return QStringLiteral("后天");
    return QStringLiteral("%1 天后").arg(days);
}

QString termText(const QString &id)
{
    static const QRegularExpression term(QStringLiteral("^([0-9]{4})-([0-9]{4})-([0-9])\\z"));
    const QRegularExpressionMatch match = term.match(text::trimmed(id));
    if (!match.hasMatch())
        return id;
    return match.captured(1) + u'-' + match.captured(2) + QStringLiteral(" 第") + match.captured(3)
        + QStringLiteral("学期");
}

QString sectionsText(const QString &text)
{
    const QString trimmed = text::trimmed(text);
    if (trimmed.isEmpty() || trimmed.contains(u'节'))
        return trimmed;
    return u'第' + trimmed + u'节';
}

QString weeksText(const QString &text)
{
    const QString trimmed = text::trimmed(text);
    if (trimmed.isEmpty() || trimmed.contains(u'周'))
        return trimmed;
    return trimmed + u'周';
}

QString compactNumber(double x)
{
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+\\z"));
    QString fixed = QString::number(x, 'f', 2);
    const QRegularExpressionMatch match = trailingZeros.match(fixed);
    if (match.hasMatch())
        fixed.remove(match.capturedStart(), match.capturedLength());
    return fixed;
}

QString joinMeta(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!text::isBlank(part))
            kept.append(part);
    }
    return kept.join(QStringLiteral(" · "));
}

QString spokenRow(const QString &title, const QString &detail)
{
    return detail.isEmpty() ? title : title + u'，' + detail;
}

QString compactLocation(const QString &text)
{
    QString room = withoutWhiteSpace(text);
    if (room.isEmpty())
        return room;
    const bool wellFormed = isWellFormed(room);
    if (wellFormed) {
        const QStringView kept = roomAfterBrackets(room);
        if (kept.size() != room.size())
            room = kept.toString();
    }
    dropRoomWords(room, wellFormed);
    if (wellFormed) {
        const QStringView rest = withoutBuildingPrefix(room);
        if (rest.size() != room.size())
            room = rest.toString();
    }
    if (!wellFormed || codePointCount(room) <= 8)
        return room;
    // Long: the first piece before a separator, when it is more than one character.
    const auto separator = std::find_if(room.cbegin(), room.cend(), isSeparator);
    const QStringView first = QStringView(room).first(separator - room.cbegin());
    return codePointCount(first) > 1 ? first.toString() : room;
}

std::optional<CampusTime> parseSchoolTimestamp(const QString &text)
{
    static const QRegularExpression stamp(QStringLiteral(
        "^([0-9]{4})[-/]([0-9]{1,2})[-/]([0-9]{1,2})(?:[ T]([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?"));
    const QRegularExpressionMatch match = stamp.match(text::trimmed(text));
    if (!match.hasMatch())
        return std::nullopt;
    const year_month_day date {std::chrono::year(capturedNumber(match, 1)),
        std::chrono::month(unsigned(capturedNumber(match, 2))),
        std::chrono::day(unsigned(capturedNumber(match, 3)))};
    const int hour = capturedNumber(match, 4);
    const int minute = capturedNumber(match, 5);
    const int second = capturedNumber(match, 6);
    // A field out of range would carry into the next one (10:75 into 11:15, 24:00 into the next
    // day): the school wrote no such time.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return CampusTime(local_days(date)) + hours(hour) + minutes(minute) + seconds(second);
}

} // namespace qihe::campus::format
