/*
 * Converts a widget snapshot from and to JSON and supplies the texts that belong to its status.
 * Reading goes through small typed getters built on member(), which yield none for a missing key
 * or a wrong type, and fromJson then picks the fallback or keeps the absence. Writing mirrors
 * this: put() leaves out what is absent. The status table serves both directions, so reading and
 * writing agree on the wire texts.
 */
#include "widget_snapshot.h"

#include "countdown_text/countdown_text.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace qihe::lessonpeek {

namespace {

using Json = nlohmann::json;

// A new status needs a row here: without one, wireText gives a null string and statusOf reads its
// text as idle.
constexpr std::array<std::pair<WidgetSnapshot::Status, const char *>, 5> kWireTexts {{
    {WidgetSnapshot::Status::idle, "idle"},
    {WidgetSnapshot::Status::inClass, "in_class"},
    {WidgetSnapshot::Status::upcoming, "upcoming"},
    {WidgetSnapshot::Status::free, "free"},
    {WidgetSnapshot::Status::done, "done"},
}};

// The pointer refers into `object` and is valid only while that lives unchanged. A JSON null is
// returned like any other value; the callers' type checks turn it into none.
const Json *member(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> textOf(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get_ref<const std::string &>());
}

// Integers are accepted too, though beyond 2^53 they may be rounded. A boolean is not a number
// here.
std::optional<double> numberOf(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

// A number with an integral value inside the signed 64-bit range (2 and 2.0 alike).
std::optional<qint64> integerOf(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    // is_number_integer() is true for unsigned values as well, and the parser stores non-negative
    // integers as unsigned. They are left to the next branch, which checks the upper limit.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // 2^63 is exactly representable; the range is [-2^63, 2^63).
        constexpr double kLimit = 9223372036854775808.0;
        // The range has to be checked before the cast, since converting a double outside it is
        // undefined behaviour. 2.5 fails the trunc test, and 2^63 itself is refused.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -kLimit || number >= kLimit)
            return std::nullopt;
        return qint64(number);
    }
    return std::nullopt;
}

std::optional<QStringList> textsOf(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList texts;
    texts.reserve(qsizetype(value->size()));
    for (const Json &element : *value) {
        // One element of another type discards the whole list. Skipping it would shift the later
        // ones, and metaIcons and metaTexts are matched by position.
        if (!element.is_string())
            return std::nullopt;
        texts.append(QString::fromStdString(element.get_ref<const std::string &>()));
    }
    return texts;
}

WidgetSnapshot::Status statusOf(const Json &object)
{
    const std::optional<QString> text = textOf(object, "status");
    for (const auto &[status, wire] : kWireTexts) {
        if (text && *text == QLatin1String(wire))
            return status;
    }
    // A missing, non-text or unknown status reads as idle; the comparison is case-sensitive.
    return WidgetSnapshot::Status::idle;
}

template<typename T>
void put(nlohmann::ordered_json &json, const char *key, const std::optional<T> &value)
{
    if (value)
        json[key] = *value;
}

// Qt strings need overloads of their own, because nlohmann has no conversion for them. Overload
// resolution prefers these to the template.
void put(nlohmann::ordered_json &json, const char *key, const std::optional<QString> &value)
{
    if (value)
        json[key] = value->toStdString();
}

void put(nlohmann::ordered_json &json, const char *key, const std::optional<QStringList> &value)
{
    if (!value)
        return;
    // Made an array explicitly, so that an empty list is written as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &text : *value)
        list.push_back(text.toStdString());
    json[key] = std::move(list);
}

} // namespace

WidgetSnapshot WidgetSnapshot::fromJson(const nlohmann::json &object)
{
    WidgetSnapshot snapshot;
    snapshot.status = statusOf(object);
    snapshot.title = textOf(object, "title").value_or(QString());
    snapshot.subtitle = textOf(object, "subtitle").value_or(QString());
    snapshot.timeRange = textOf(object, "timeRange").value_or(QString());
    snapshot.teacher = textOf(object, "teacher");
    // Kept as read, even outside 0 to 1; shareOf limits it where it is used.
    snapshot.progress = numberOf(object, "progress");
    snapshot.minutes = integerOf(object, "minutes");
    snapshot.week = integerOf(object, "week");
    // An accent that is missing or not integral takes the default, so a later toJson writes
    // 4280119256 although the document gave none.
    snapshot.accent = integerOf(object, "accent").value_or(kDefaultAccent);
    snapshot.at = numberOf(object, "at");
    snapshot.startsAt = numberOf(object, "startsAt");
    snapshot.endsAt = numberOf(object, "endsAt");
    snapshot.label = textOf(object, "label");
    snapshot.trailing = textOf(object, "trailing");
    snapshot.metaIcons = textsOf(object, "metaIcons");
    snapshot.metaTexts = textsOf(object, "metaTexts");
    snapshot.room = textOf(object, "where");
    return snapshot;
}

nlohmann::ordered_json WidgetSnapshot::toJson() const
{
    // An ordered_json keeps insertion order, so the order of these statements is the order of the
    // keys in the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["status"] = wireText(status).toStdString();
    json["title"] = title.toStdString();
    json["subtitle"] = subtitle.toStdString();
    json["timeRange"] = timeRange.toStdString();
    put(json, "teacher", teacher);
    put(json, "progress", progress);
    put(json, "minutes", minutes);
    put(json, "week", week);
    json["accent"] = accent;
    put(json, "at", at);
    put(json, "startsAt", startsAt);
    put(json, "endsAt", endsAt);
    put(json, "label", label);
    put(json, "trailing", trailing);
    put(json, "metaIcons", metaIcons);
    put(json, "metaTexts", metaTexts);
    put(json, "where", room);
    return json;
}

QString WidgetSnapshot::pillLabel() const
{
    // An empty label counts as absent, so the pill falls back to the status's words.
    if (label && !label->isEmpty())
        return *label;
    switch (status) {
    case Status::idle:
        return QStringLiteral("课表待同步");
    case Status::inClass:
        return countdown::inClassLabel();
    case Status::upcoming:
        return countdown::upcomingLabel();
    case Status::free:
        return QStringLiteral("今天没课");
    case Status::done:
        return QStringLiteral("今日课程已结束");
    }
    return QString();
}

QString WidgetSnapshot::wireText(Status status)
{
    for (const auto &[known, wire] : kWireTexts) {
        if (known == status)
            return QLatin1String(wire);
    }
    return QString();
}

} // namespace qihe::lessonpeek
