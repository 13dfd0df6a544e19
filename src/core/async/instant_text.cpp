#include "core/async/instant_text.h"

#include <chrono>

namespace qihe::async {

using namespace std::chrono;

namespace {

QString padded(long long value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Reads exactly `count` ASCII digits at `pos`, moving past them.
std::optional<int> digits(QStringView text, qsizetype &pos, int count)
{
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    pos += count;
    return value;
}

bool take(QStringView text, qsizetype &pos, char16_t expected)
{
    if (pos < text.size() && text[pos].unicode() == expected) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

QString isoUtcText(Instant instant)
{
    const auto day = floor<days>(instant);
    const year_month_day date {day};
    const hh_mm_ss<microseconds> time {instant - day};
    const auto micros = time.subseconds().count();
    const int year = int(date.year());
    QString text = (year < 0 ? QStringLiteral("-") : QString()) + padded(year < 0 ? -year : year, 4)
        + QLatin1Char('-') + padded(unsigned(date.month()), 2) + QLatin1Char('-')
        + padded(unsigned(date.day()), 2) + QLatin1Char('T') + padded(time.hours().count(), 2)
        + QLatin1Char(':') + padded(time.minutes().count(), 2) + QLatin1Char(':')
        + padded(time.seconds().count(), 2) + QLatin1Char('.') + padded(micros / 1000, 3);
    if (micros % 1000 != 0)
        text += padded(micros % 1000, 3);
    return text + QLatin1Char('Z');
}

std::optional<Instant> parseIsoInstant(QStringView text)
{
    qsizetype pos = 0;
    const auto y = digits(text, pos, 4);
    if (!y || !take(text, pos, u'-'))
        return std::nullopt;
    const auto mo = digits(text, pos, 2);
    if (!mo || !take(text, pos, u'-'))
        return std::nullopt;
    const auto d = digits(text, pos, 2);
    if (!d || !(take(text, pos, u'T') || take(text, pos, u't') || take(text, pos, u' ')))
        return std::nullopt;
    const year_month_day date {year {*y}, month(unsigned(*mo)), day(unsigned(*d))};
    if (!date.ok())
        return std::nullopt;

    const auto h = digits(text, pos, 2);
    if (!h || !take(text, pos, u':'))
        return std::nullopt;
    const auto mi = digits(text, pos, 2);
    if (!mi || *h > 23 || *mi > 59)
        return std::nullopt;
    int s = 0;
    long long micros = 0;
    if (take(text, pos, u':')) {
        const auto sec = digits(text, pos, 2);
        if (!sec || *sec > 59)
            return std::nullopt;
        s = *sec;
        if (take(text, pos, u'.') || take(text, pos, u',')) {
            int count = 0;
            while (pos < text.size() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9') {
                if (count < 6)
                    micros = micros * 10 + (text[pos].unicode() - u'0');
                ++count;
                ++pos;
            }
            if (count == 0)
                return std::nullopt;
            for (int i = count; i < 6; ++i)
                micros *= 10;
        }
    }

    minutes offset {0};
    if (take(text, pos, u'Z') || take(text, pos, u'z')) {
        // UTC
    } else if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        const bool negative = text[pos] == u'-';
        ++pos;
        const auto oh = digits(text, pos, 2);
        if (!oh)
            return std::nullopt;
        int om = 0;
        if (pos < text.size()) {
            take(text, pos, u':');
            const auto m = digits(text, pos, 2);
            if (!m)
                return std::nullopt;
            om = *m;
        }
        if (*oh > 23 || om > 59)
            return std::nullopt;
        offset = minutes((*oh) * 60 + om);
        if (negative)
            offset = -offset;
    } else {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    const Instant local = sys_days(date) + hours(*h) + minutes(*mi) + seconds(s) + microseconds(micros);
    return local - offset;
}

} // namespace qihe::async
