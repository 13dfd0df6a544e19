/*
 * Converts the activity's attributes and its content state to and from JSON. Decoding goes through
 * small typed readers that answer none on a missing member or a wrong type, and a single none
 * among the required members fails the whole value. Encoding writes the members one by one into an
 * ordered object.
 */
#include "course_activity_attributes.h"

#include <limits>

namespace qihe::lessonpeek {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Each reader answers none unless the member is present with a value of exactly its type.

const OrderedJson *memberOf(const OrderedJson &object, const char *key)
{
    // The pointer refers into `object`, so it must not outlive it or be kept across a change to
    // it.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> textAt(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = memberOf(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get_ref<const std::string &>());
}

// A whole number that fits 64 signed bits; 12.0 is a fraction's form, not an integer's.
std::optional<qint64> integerAt(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = memberOf(object, key);
    if (!value)
        return std::nullopt;
    // The library's integer test is also true for unsigned values, so these are excluded here and
    // left to the range check below. A parsed 5 is stored as unsigned and takes the second branch,
    // -5 takes this one, and 9223372036854775808 fits neither and gives none.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<qint64>();
    if (value->is_number_unsigned() && value->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(value->get<quint64>());
    return std::nullopt;
}

std::optional<bool> flagAt(const OrderedJson &object, const char *key)
{
    const OrderedJson *value = memberOf(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

} // namespace

std::optional<CourseActivityAttributes::ContentState> CourseActivityAttributes::ContentState::fromJson(
    const OrderedJson &value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<qint64> accent = integerAt(value, "accent");
    if (!accent)
        return std::nullopt;
    return ContentState {*accent};
}

OrderedJson CourseActivityAttributes::ContentState::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["accent"] = accent;
    return object;
}

std::optional<CourseActivityAttributes> CourseActivityAttributes::fromJson(const OrderedJson &value)
{
    if (!value.is_object())
        return std::nullopt;
    auto occurrenceID = textAt(value, "occurrenceID");
    auto title = textAt(value, "title");
    auto location = textAt(value, "location");
    auto teacher = textAt(value, "teacher");
    const auto showAt = integerAt(value, "showAt");
    const auto startsAt = integerAt(value, "startsAt");
    const auto dismissAt = integerAt(value, "dismissAt");
    const auto isTest = flagAt(value, "isTest");
    // Checked before any optional is dereferenced or moved from below.
    if (!occurrenceID || !title || !location || !teacher || !showAt || !startsAt || !dismissAt || !isTest)
        return std::nullopt;

    // Missing and null both leave the scope empty, but a value of another type, such as a number,
    // fails the whole decoding.
    std::optional<QString> accountScope;
    if (const OrderedJson *scope = memberOf(value, "accountScope"); scope && !scope->is_null()) {
        if (!scope->is_string())
            return std::nullopt;
        accountScope = QString::fromStdString(scope->get_ref<const std::string &>());
    }
    // Aggregate initialisation goes by the order of the fields in the struct. The three instants
    // share one type, so swapping their declarations without changing this list would still
    // compile and mix them up.
    return CourseActivityAttributes {std::move(*occurrenceID), std::move(*title), std::move(*location),
        std::move(*teacher), *showAt, *startsAt, *dismissAt, *isTest, std::move(accountScope)};
}

OrderedJson CourseActivityAttributes::toJson() const
{
    // The ordered object keeps its members in the order of insertion, so the order of these
    // assignments is the order of the output.
    OrderedJson object = OrderedJson::object();
    object["occurrenceID"] = occurrenceID.toStdString();
    object["title"] = title.toStdString();
    object["location"] = location.toStdString();
    object["teacher"] = teacher.toStdString();
    object["showAt"] = showAt;
    object["startsAt"] = startsAt;
    object["dismissAt"] = dismissAt;
    object["isTest"] = isTest;
    if (accountScope)
        object["accountScope"] = accountScope->toStdString();
    return object;
}

} // namespace qihe::lessonpeek
