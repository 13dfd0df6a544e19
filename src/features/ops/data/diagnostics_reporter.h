#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"
#include "features/ops/data/redaction.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace qihe::ops {

/// An error as a report names it: the name of its type and its text form.
struct ReportedError
{
    QString type;
    QString message;

    /// The unqualified name of the thrown value's type ("V2Failure", "runtime_error") and, for a
    /// std::exception, its what() text. "UnknownError" for an empty pointer.
    static ReportedError from(const std::exception_ptr &error);
};

/// What the last report was about, for the feedback form: its error type and its route.
struct ErrorContext
{
    QString lastErrorCode;
    QString route;

    /// {"lastErrorCode": ..., "route": ...}
    Json toJson() const;

    friend bool operator==(const ErrorContext &, const ErrorContext &) = default;
};

/// Turns an uncaught error into a short, redacted report for the backend's "diagnostics/report"
/// call, drops a report it already prepared within the last five minutes (at most 20 different
/// ones in that time), and keeps the context of the last reported error for feedback. Its
/// redaction also cleans feedback text. Lives as long as its repository; stores nothing.
class DiagnosticsReporter
{
public:
    /// `clock` must outlive the reporter.
    explicit DiagnosticsReporter(
        const async::Clock &clock, QStringList tokenPrefixes = Redactor::backendTokenPrefixes());
    DiagnosticsReporter(const DiagnosticsReporter &) = delete;
    DiagnosticsReporter &operator=(const DiagnosticsReporter &) = delete;

    /// The report, with the members "errorType", "message", "stackTrace", "route", "fingerprint"
    /// and "level" in this order; none when the same report was prepared less than 300 seconds
    /// ago or 20 reports are remembered. Every text is redacted and then cut: the error type to
    /// 64 code points, the message to 512, the stack trace to 4096, the route (up to its first
    /// "?" or "#") to 64; before that, each is cut to four times its length, which bounds the work
    /// of the redaction. The level is "error" unless it is exactly "fatal" or "warning". The
    /// kept error context takes this report's error type and route even when it is dropped.
    std::optional<Json> prepare(
        const ReportedError &error, const QString &stackTrace, const QString &level, const QString &route);
    std::optional<Json> prepare(const std::exception_ptr &error, const QString &stackTrace,
        const QString &level, const QString &route);

    /// The text cleaned of secrets and personal data (see Redactor); also used on feedback.
    QString redact(QStringView text) const;

    /// The context of the last prepared report, none before the first and after clearContext().
    const std::optional<ErrorContext> &errorContext() const { return m_context; }

    /// Forgets the kept error context (the student turned diagnostics off).
    void clearContext();

    /// The first `count` code points of `text`; a character outside the Basic Multilingual Plane
    /// counts once and is never split.
    static QString limit(QStringView text, qsizetype count);

    /// The digest that identifies a report: SHA-256, in lower-case hex, of the compact JSON array
    /// [errorType, message, first line of the stack trace, route].
    static QString fingerprint(
        const QString &errorType, const QString &message, const QString &stackTrace, const QString &route);

    static constexpr qsizetype kMaxRemembered = 20;
    static constexpr std::chrono::seconds kRememberFor {300};

private:
    const async::Clock &m_clock;
    Redactor m_redactor;
    /// Fingerprints of the reports prepared lately, with when, oldest first.
    std::vector<std::pair<QString, async::Instant>> m_recent;
    std::optional<ErrorContext> m_context;
};

} // namespace qihe::ops
