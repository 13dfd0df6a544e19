/*
 * Prepares error reports and decides whether they go out, without sending or storing anything. A
 * thrown value is first reduced to a type name and a text; all texts are then cut, redacted and
 * cut again. The cleaned texts replace the feedback context and feed a fingerprint, which is
 * compared with those remembered lately. Only a new fingerprint with room left in that memory
 * yields a report.
 */
#include "features/ops/data/diagnostics_reporter.h"

#include <QCryptographicHash>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace qihe::ops {

namespace {

// These lengths count code points, as limit() does, not UTF-16 units. A message, for example, is
// first cut to 2048, then redacted, then cut to 512.
constexpr qsizetype kErrorTypeLength = 64;
constexpr qsizetype kMessageLength = 512;
constexpr qsizetype kStackTraceLength = 4096;
constexpr qsizetype kRouteLength = 64;
// Each text is first cut to this many times its length in the report, so that the redaction
// before the final cut has a bounded amount of work whatever arrives (a web page's console text,
// a reply quoted in an error). The margin keeps what a mask shrinks still there for the final cut.
constexpr qsizetype kCheckedLengths = 4;

const QString kUnknownError = QStringLiteral("UnknownError");

// "qihe::network::V2Failure" -> "V2Failure"; template arguments are dropped.
QString typeName(const std::type_info &type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete. On failure the raw name is used.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
    // Template arguments must go before the namespace: "a::Box<b::Item>" becomes "a::Box", then
    // "Box". The other way round, the last "::" would be the one inside the brackets and leave
    // "Item>".
    if (const qsizetype angle = name.indexOf(u'<'); angle >= 0)
        name.truncate(angle);
    if (const qsizetype colons = name.lastIndexOf(u"::"); colons >= 0)
        name.remove(0, colons + 2);
    return name.isEmpty() ? kUnknownError : name;
}

QString beforeQueryOrFragment(const QString &route)
{
    const auto cut
        = std::find_if(route.cbegin(), route.cend(), [](QChar c) { return c == u'?' || c == u'#'; });
    return route.first(cut - route.cbegin());
}

QString firstLine(const QString &text)
{
    const qsizetype lineFeed = text.indexOf(u'\n');
    return lineFeed < 0 ? text : text.first(lineFeed);
}

QString knownLevel(const QString &level)
{
    if (level == u"fatal" || level == u"warning")
        return level;
    return QStringLiteral("error");
}

} // namespace

ReportedError ReportedError::from(const std::exception_ptr &error)
{
    if (!error)
        return {kUnknownError, QString()};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        // Through the reference, typeid gives the type actually thrown, not std::exception.
        return {typeName(typeid(exception)), QString::fromUtf8(exception.what())};
    } catch (...) {
        // Works only inside a handler. It names values outside the std::exception family, such as
        // "int" for a thrown 42; these have no text to report.
        const std::type_info *type = abi::__cxa_current_exception_type();
        return {type ? typeName(*type) : kUnknownError, QString()};
    }
}

Json ErrorContext::toJson() const
{
    Json json = Json::object();
    json["lastErrorCode"] = toUtf8(lastErrorCode);
    json["route"] = toUtf8(route);
    return json;
}

DiagnosticsReporter::DiagnosticsReporter(const async::Clock &clock, QStringList tokenPrefixes)
    : m_clock(clock)
    , m_redactor(std::move(tokenPrefixes))
{ }

std::optional<Json> DiagnosticsReporter::prepare(
    const ReportedError &error, const QString &stackTrace, const QString &level, const QString &route)
{
    const async::Instant now = m_clock.now();
    const auto cleaned = [this](QStringView text, qsizetype length) {
        return limit(redact(limit(text, kCheckedLengths * length)), length);
    };
    const QString errorType = cleaned(error.type, kErrorTypeLength);
    const QString message = cleaned(error.message, kMessageLength);
    const QString stack = cleaned(stackTrace, kStackTraceLength);
    const QString shortRoute = cleaned(beforeQueryOrFragment(route), kRouteLength);

    // Even a dropped duplicate says what went wrong last.
    m_context = ErrorContext {errorType, shortRoute};

    const QString print = fingerprint(errorType, message, stack, shortRoute);
    // An entry exactly 300 seconds old is already forgotten. Dropped duplicates do not renew the
    // time, so a steadily repeating error is reported again after each such span.
    std::erase_if(m_recent, [now](const auto &entry) { return now - entry.second >= kRememberFor; });
    const bool known = std::any_of(
        m_recent.cbegin(), m_recent.cend(), [&print](const auto &entry) { return entry.first == print; });
    // When 20 are remembered, a new error is dropped as well and not recorded, so it can pass once
    // an older entry has expired.
    if (known || qsizetype(m_recent.size()) >= kMaxRemembered)
        return std::nullopt;
    m_recent.emplace_back(print, now);

    Json report = Json::object();
    report["errorType"] = toUtf8(errorType);
    report["message"] = toUtf8(message);
    report["stackTrace"] = toUtf8(stack);
    report["route"] = toUtf8(shortRoute);
    report["fingerprint"] = toUtf8(print);
    // The level is not part of the fingerprint: the same error sent first as "error" and then as
    // "warning" counts as a duplicate.
    report["level"] = toUtf8(knownLevel(level));
    return report;
}

std::optional<Json> DiagnosticsReporter::prepare(
    const std::exception_ptr &error, const QString &stackTrace, const QString &level, const QString &route)
{
    return prepare(ReportedError::from(error), stackTrace, level, route);
}

QString DiagnosticsReporter::redact(QStringView text) const
{
    return m_redactor.redact(text);
}

void DiagnosticsReporter::clearContext()
{
    m_context.reset();
}

QString DiagnosticsReporter::limit(QStringView text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype points = 0; points < count && units < text.size(); ++points) {
        // A surrogate pair is two units but one point: with a count of 2, a letter followed by an
        // emoji gives three units. A lone surrogate counts as one.
        const bool pair
            = text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.first(units).toString();
}

QString DiagnosticsReporter::fingerprint(
    const QString &errorType, const QString &message, const QString &stackTrace, const QString &route)
{
    // The array keeps the borders between texts, so "ab", "c" and "a", "bc" give different
    // digests. Deeper stack lines do not count.
    const Json parts
        = Json::array({toUtf8(errorType), toUtf8(message), toUtf8(firstLine(stackTrace)), toUtf8(route)});
    // Compact, with only quotation marks, backslashes and control characters escaped.
    const std::string compact = compactJson(parts);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(compact.data(), qsizetype(compact.size())), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

} // namespace qihe::ops
