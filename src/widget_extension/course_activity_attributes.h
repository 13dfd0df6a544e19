#pragma once

#include <nlohmann/json.hpp>

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace qihe::lessonpeek {

/// The class live activity's attributes: the one declaration that the host app (which starts,
/// updates and ends the activities) and the widget extension (which only draws them) both
/// compile. Fixed for the life of one activity. Instants are integer Unix milliseconds.
///
/// Coding: one object member per field under the field's own name. Decoding is strict: every
/// member is required with a value of its type ("accountScope" alone may be missing or null);
/// a missing member, a null or a wrong type anywhere fails the whole value. Members not named
/// here are passed over. Encoding writes the fields in declaration order, "accountScope" only
/// when present.
struct CourseActivityAttributes
{
    /// What may change while an activity runs: the accent colour, 32-bit ARGB in a 64-bit
    /// integer. Two states are equal exactly when their accents are, and hash by the accent alone.
    struct ContentState
    {
        qint64 accent = 0;

        static std::optional<ContentState> fromJson(const nlohmann::ordered_json &value);
        nlohmann::ordered_json toJson() const;

        friend bool operator==(const ContentState &a, const ContentState &b) { return a.accent == b.accent; }
    };

    QString occurrenceID;
    QString title;
    QString location; // may be empty
    QString teacher;
    qint64 showAt = 0;
    qint64 startsAt = 0;
    qint64 dismissAt = 0;
    bool isTest = false;
    std::optional<QString> accountScope;

    static std::optional<CourseActivityAttributes> fromJson(const nlohmann::ordered_json &value);
    nlohmann::ordered_json toJson() const;

    bool operator==(const CourseActivityAttributes &) const = default;
};

inline size_t qHash(const CourseActivityAttributes::ContentState &state, size_t seed = 0) noexcept
{
    return ::qHash(state.accent, seed);
}

} // namespace qihe::lessonpeek

template <>
struct std::hash<qihe::lessonpeek::CourseActivityAttributes::ContentState>
{
    size_t operator()(const qihe::lessonpeek::CourseActivityAttributes::ContentState &state) const noexcept
    {
        return std::hash<qint64>()(state.accent);
    }
};
