#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/exam.h"

#include <optional>

namespace qihe::campus {

/// An exam with its time read from the school's text: `start` and `end` are real instants, both
/// present or both none (a time text that cannot be read).
class ExamOccurrence
{
public:
    /// Reads the exam's time text, trimmed, as campus time: "2025-06-20 14:00-16:00",
    /// "2025/6/20 14:00~16:00" or "2025年6月20日 14:00～16:00" (ASCII digits only; a real date;
    /// hours 0..23, minutes 0..59, the start before the end). Anything else gives an occurrence
    /// without times. Never throws.
    static ExamOccurrence parse(const Exam &exam);

    /// An exam without times.
    explicit ExamOccurrence(Exam exam);
    /// An exam from `start` to `end`.
    ExamOccurrence(Exam exam, async::Instant start, async::Instant end);

    const Exam &exam() const { return m_exam; }
    std::optional<async::Instant> start() const;
    std::optional<async::Instant> end() const;
    bool hasTime() const { return m_time.has_value(); }

    friend bool operator==(const ExamOccurrence &, const ExamOccurrence &) = default;

private:
    struct Time
    {
        async::Instant start;
        async::Instant end;

        friend bool operator==(const Time &, const Time &) = default;
    };

    Exam m_exam;
    std::optional<Time> m_time;
};

} // namespace qihe::campus
