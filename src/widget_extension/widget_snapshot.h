#pragma once

#include <nlohmann/json.hpp>

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace qihe::lessonpeek {

/// One state of the home-screen widget, as the app wrote it into an entry of the timeline
/// document. Read leniently: every member falls back on its own, and no member makes the
/// entry fail.
struct WidgetSnapshot
{
    /// What the widget shows. Wire texts: "idle", "in_class", "upcoming", "free", "done".
    enum class Status { idle, inClass, upcoming, free, done };

    /// The accent when the entry gives none (ARGB).
    static constexpr qint64 kDefaultAccent = 0xFF1D6FD8;

    Status status = Status::idle;
    QString title;
    QString subtitle;
    QString timeRange;
    std::optional<QString> room; // "where"
    std::optional<QString> teacher;
    std::optional<QString> label;
    std::optional<QString> trailing;
    std::optional<QStringList> metaIcons;
    std::optional<QStringList> metaTexts;
    std::optional<double> progress;
    std::optional<qint64> minutes;
    std::optional<qint64> week;
    qint64 accent = kDefaultAccent; // ARGB in the low 32 bits
    std::optional<double> at; // epoch milliseconds
    std::optional<double> startsAt;
    std::optional<double> endsAt;

    /// Reads one entry object; members that are missing, null or of another type take their
    /// fallbacks. Any other JSON value reads as the all-fallback snapshot.
    static WidgetSnapshot fromJson(const nlohmann::json &object);

    /// The members under their document keys, absent ones left out.
    nlohmann::ordered_json toJson() const;

    /// The header pill's text: the label when it is not empty, else the status's own text.
    QString pillLabel() const;

    static QString wireText(Status status);

    /// A progress as a share of the whole: limited to 0 to 1, and 0 for one that is not a number.
    static double shareOf(double progress) { return progress >= 1 ? 1.0 : (progress > 0 ? progress : 0.0); }

    bool operator==(const WidgetSnapshot &) const = default;
};

} // namespace qihe::lessonpeek

Q_DECLARE_METATYPE(qihe::lessonpeek::WidgetSnapshot)
