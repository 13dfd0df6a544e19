#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"
#include "features/ops/domain/announcement_action_type.h"
#include "features/ops/domain/announcement_severity.h"
#include "features/ops/domain/text_set.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace qihe::ops {

/// One announcement of the backend, with where it appears, how it looks and what its action does.
/// An immutable value.
class AppAnnouncement
{
public:
    struct Fields
    {
        QString id;
        QString title;
        QString summary;
        QString body;
        /// Above 0 for every announcement that fromJson() reads.
        qint64 revision = 1;
        /// Seconds before the dialog's confirm button is enabled; 0 to 2147483647.
        int confirmDelaySeconds = 0;
        AnnouncementSeverity severity = AnnouncementSeverity::info;
        TextSet placements;
        bool dismissible = false;
        bool pinned = false;
        bool requireConfirm = false;
        AnnouncementActionType actionType = AnnouncementActionType::none;
        std::optional<QString> actionLabel;
        std::optional<QString> actionValue;
        std::optional<async::Instant> startsAt;
        std::optional<async::Instant> endsAt;
        std::optional<async::Instant> publishedAt;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    /// Takes the fields as given; fromJson() is the checked way in.
    explicit AppAnnouncement(Fields fields);

    /// Reads one announcement object. Texts as sent; "revision" must be an integer above 0, else
    /// FormatError "无效的版本或修订号"; "confirmDelaySeconds" an integer limited to 0..2147483647
    /// (0 otherwise); "placements" the string members of an array, duplicates merged; the flags
    /// true only for JSON true; "actionType" one of the wire names (none otherwise); "startsAt",
    /// "endsAt" and "publishedAt" by the instant rule (rules::date). Every other wrong type reads
    /// as the field's default. "priority" is not kept.
    static AppAnnouncement fromJson(const Json &object);

    const QString &id() const { return m_fields.id; }
    const QString &title() const { return m_fields.title; }
    const QString &summary() const { return m_fields.summary; }
    const QString &body() const { return m_fields.body; }
    qint64 revision() const { return m_fields.revision; }
    int confirmDelaySeconds() const { return m_fields.confirmDelaySeconds; }
    AnnouncementSeverity severity() const { return m_fields.severity; }
    /// Placement texts (see announcement_placement.h) in the order the backend listed them.
    const TextSet &placements() const { return m_fields.placements; }
    /// Whether a banner gets a close action and the root dismisses it after its dialog.
    bool dismissible() const { return m_fields.dismissible; }
    bool pinned() const { return m_fields.pinned; }
    /// Whether the dialog must be closed with its confirm button.
    bool requireConfirm() const { return m_fields.requireConfirm; }
    AnnouncementActionType actionType() const { return m_fields.actionType; }
    const std::optional<QString> &actionLabel() const { return m_fields.actionLabel; }
    const std::optional<QString> &actionValue() const { return m_fields.actionValue; }
    const std::optional<async::Instant> &startsAt() const { return m_fields.startsAt; }
    const std::optional<async::Instant> &endsAt() const { return m_fields.endsAt; }
    const std::optional<async::Instant> &publishedAt() const { return m_fields.publishedAt; }

    /// The key of the read and dismissed marks: the id, ":" and the revision in decimal ("a1:3").
    /// A new revision is unread and undismissed again.
    QString revisionKey() const;

    /// Whether the announcement carries `placement`.
    bool isPlaced(QStringView placement) const { return m_fields.placements.contains(placement); }

    /// Whether it is shown at `now`: it has started (no start, or a start not after `now`) and
    /// has not ended (no end, or an end after `now`).
    bool isActiveAt(async::Instant now) const;

    friend bool operator==(const AppAnnouncement &, const AppAnnouncement &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::ops
