/*
 * Turns an exam's free-form time text into start and end instants. The text must pass the pattern,
 * then the calendar and clock ranges, then the order of the two times. A failure at any step still
 * returns the exam, just without times, so callers need no error handling. Both times sit in one
 * optional, so one cannot exist without the other.
 */
#include "features/campus/domain/exam_occurrence.h"

#include "core/text/white_space.h"
#include "features/campus/domain/campus_time.h"

#include <QRegularExpression>

#include <chrono>

namespace qihe::campus {

namespace {

// Year, month, day, start hour and minute, end hour and minute. Digits are [0-9] only, and white
// space is the app's own set rather than the regex engine's.
const QRegularExpression &examTimePattern()
{
    static const QString space = QStringLiteral("[\\x{0009}-\\x{000D}\\x{0020}\\x{0085}\\x{00A0}\\x{1680}"
                                                "\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
                                                "\\x{3000}\\x{FEFF}]");
    // The pattern is built once and anchored, so extra text before or after the time makes it
    // fail. The one space class fills all three %1 places: at least one space is needed after the
    // date, while those around the dash are optional.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "([0-9]{4})[-/年]([0-9]{1,2})[-/月]([0-9]{1,2})日?%1+([0-9]{1,2}):([0-9]{2})%1*[-~～—]%1*"
        "([0-9]{1,2}):([0-9]{2})")
                                                                                    .arg(space)));
    return pattern;
}

int numberAt(const QRegularExpressionMatch &match, int group)
{
    // Groups hold one to four ASCII digits, so the conversion can neither fail nor overflow.
    return match.capturedView(group).toInt();
}

} // namespace

ExamOccurrence ExamOccurrence::parse(const Exam &exam)
{
    const QString text = text::trimmed(exam.examTime());
    const QRegularExpressionMatch match = examTimePattern().match(text);
    if (!match.hasMatch())
        return ExamOccurrence(exam);

    // Building the date checks nothing: 30 February is held as it stands until ok() refuses it
    // below.
    const std::chrono::year_month_day date {std::chrono::year(numberAt(match, 1)),
        std::chrono::month(unsigned(numberAt(match, 2))), std::chrono::day(unsigned(numberAt(match, 3)))};
    const int startHour = numberAt(match, 4);
    const int startMinute = numberAt(match, 5);
    const int endHour = numberAt(match, 6);
    const int endMinute = numberAt(match, 7);
    if (!date.ok() || startHour > 23 || endHour > 23 || startMinute > 59 || endMinute > 59)
        return ExamOccurrence(exam);
    // Minutes since midnight make the times comparable: 14:00-16:00 becomes 840 and 960.
    const int from = startHour * 60 + startMinute;
    const int to = endHour * 60 + endMinute;
    // Equal times are refused, and so is an exam past midnight: 23:00-01:00 gives 1380 and 60.
    if (from >= to)
        return ExamOccurrence(exam);
    const CampusDate day {date};
    return ExamOccurrence(exam, classTime(day, from), classTime(day, to));
}

ExamOccurrence::ExamOccurrence(Exam exam)
    : m_exam(std::move(exam))
{ }

ExamOccurrence::ExamOccurrence(Exam exam, async::Instant start, async::Instant end)
    : m_exam(std::move(exam))
    , m_time(Time {start, end})
{ }

std::optional<async::Instant> ExamOccurrence::start() const
{
    // Without this check, reading the start of an exam with no times would dereference an empty
    // optional.
    if (!m_time)
        return std::nullopt;
    return m_time->start;
}

std::optional<async::Instant> ExamOccurrence::end() const
{
    if (!m_time)
        return std::nullopt;
    return m_time->end;
}

} // namespace qihe::campus
