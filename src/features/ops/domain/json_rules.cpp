/*
 * Turns single JSON values into typed fields for the record readers of this namespace. A reader
 * passes the result of member() straight to a rule, and since an absent member arrives as JSON
 * null, the type check in each rule also covers missing data. Nothing here keeps state, so the
 * rules can be called in any order.
 */
#include "features/ops/domain/json_rules.h"

#include "core/text/json_fields.h"
#include "core/text/url_text.h"
#include "features/ops/domain/iso_date_time.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace qihe::ops::rules {

namespace {

constexpr qint64 kLastSecondOfYear9999 = 253402300799;

// The value must already be known to be a JSON string, because get_ref throws on any other type;
// each caller tests is_string() first.
QString stringOf(const Json &value)
{
    return fromUtf8(value.get_ref<const std::string &>());
}

} // namespace

const Json &member(const Json &object, std::string_view key)
{
    return text::jsonMember(object, key);
}

QString plainText(const Json &value)
{
    return value.is_string() ? stringOf(value) : QString();
}

std::optional<QString> optionalString(const Json &value)
{
    if (!value.is_string() || value.get_ref<const std::string &>().empty())
        return std::nullopt;
    return stringOf(value);
}

bool trueOnly(const Json &value)
{
    return value.is_boolean() && value.get<bool>();
}

bool falseOnly(const Json &value)
{
    return !(value.is_boolean() && !value.get<bool>());
}

std::optional<qint64> integer(const Json &value)
{
    return text::jsonWholeNumber(value);
}

qint64 clampedInteger(const Json &value, qint64 fallback, qint64 min, qint64 max)
{
    // Must come before integer(), which gives none for such a number and would turn it into the
    // fallback. With the range 0 to 86400 and fallback 300, 9223372036854775808 reads 86400, not
    // 300.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
        return max;
    const auto number = integer(value);
    return number ? std::clamp(*number, min, max) : fallback;
}

QString link(const Json &value, const QString &fallback)
{
    if (!value.is_string())
        return fallback;
    const auto url = text::parseUrlLenient(stringOf(value));
    if (!url || url->scheme() != QLatin1String("https") || url->host().isEmpty()
        || !url->userInfo().isEmpty())
        return fallback;
    // An empty user-info part ("https://@host/") leaves a bare "@" that RemoveUserInfo drops.
    QUrl normal = url->adjusted(QUrl::RemoveUserInfo);
    if (normal.port() == text::defaultPort(normal.scheme()))
        normal.setPort(-1);
    return normal.toString(QUrl::FullyEncoded);
}

std::optional<async::Instant> date(const Json &value)
{
    // A string never falls through to the number rule: the text "1700000000" gives none, while the
    // number 1700000000 is read as seconds.
    if (value.is_string())
        return parseIsoDateTime(stringOf(value));
    const auto seconds = integer(value);
    if (!seconds || *seconds < 0 || *seconds > kLastSecondOfYear9999)
        return std::nullopt;
    return async::Instant(std::chrono::seconds(*seconds));
}

AnnouncementSeverity severity(const Json &value)
{
    if (!value.is_string())
        return AnnouncementSeverity::info;
    return announcementSeverityOf(stringOf(value)).value_or(AnnouncementSeverity::info);
}

TextSet textSet(const Json &value)
{
    if (!value.is_array())
        return {};
    QStringList texts;
    for (const Json &element : value) {
        if (element.is_string())
            texts.append(stringOf(element));
    }
    return TextSet::fromList(texts);
}

} // namespace qihe::ops::rules
