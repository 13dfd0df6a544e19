#pragma once

#include "features/ops/domain/announcement_severity.h"
#include "features/ops/domain/app_announcement.h"

#include <QString>
#include <QTimeZone>
#include <QVariantMap>

#include <functional>

namespace qihe::ops {

/// Prefix of a banner's accessible name ("公告：" + title).
inline constexpr char16_t kAnnouncementAccessiblePrefix[] = u"公告：";
/// Tooltip of a banner's close button.
inline constexpr char16_t kAnnouncementCloseTooltip[] = u"关闭公告";
/// Shown after a copy action has put its text on the clipboard.
inline constexpr char16_t kAnnouncementCopiedMessage[] = u"已复制到剪贴板";

/// How an announcement of one severity looks in every announcement view: colours as role names
/// of the theme (read from ThemeScope.theme, or from ThemeScope.theme.status when `statusRoles`),
/// an icon name of the kit's icon set, and the pill's text.
struct SeverityLook
{
    /// Role of the surface behind the announcement ("primaryContainer").
    QString background;
    /// Role of the icon and text on it ("onPrimaryContainer").
    QString foreground;
    /// The two roles are status colours (theme.status.successContainer) rather than roles of
    /// the tonal scheme.
    bool statusRoles = false;
    /// "megaphone" (outlined), "checkCircle" (outlined), "megaphoneFilled" or "error" (an error
    /// sign in a circle, outlined).
    QString icon;
    /// "通知", "恢复", "维护" or "紧急".
    QString pill;
    /// Opacity of the background on an inline banner: 0.72 for info, else 1 (the dialog, the
    /// center's pills and the detail sheet always draw it opaque).
    double bannerOpacity = 1.0;

    /// The look for QML: the members above under their own names.
    QVariantMap toMap() const;

    friend bool operator==(const SeverityLook &, const SeverityLook &) = default;
};

/// The look of `severity`.
SeverityLook severityLook(AnnouncementSeverity severity);

/// Whether the announcement offers an action button (the dialog's and the detail sheet's): its
/// type is not none and both its label and its value are present and not empty. Blank values
/// count as present; running such an action does nothing.
bool isActionable(const AppAnnouncement &announcement);

/// What running an announcement's action does.
struct AnnouncementActionEffect
{
    enum class Kind {
        nothing, ///< no type, or a value that is empty once trimmed
        openLink, ///< open `value` outside the app through the allow-listed opener
        copy, ///< put `value` on the clipboard and say so
        route, ///< hand the route word `value` to the opener's route handler, if it has one
    };

    Kind kind = Kind::nothing;
    /// The trimmed action value.
    QString value;

    friend bool operator==(const AnnouncementActionEffect &, const AnnouncementActionEffect &) = default;
};

/// The effect of the announcement's action.
AnnouncementActionEffect announcementActionEffect(const AppAnnouncement &announcement);

/// Runs the announcement's action: a link opens through openExternalLink() (a refused or failed
/// link does nothing more), a copy puts the value on the clipboard and then calls `showMessage`
/// with kAnnouncementCopiedMessage, a route word goes to `onRoute` when one is given.
void runAnnouncementAction(const AppAnnouncement &announcement,
    const std::function<void(const QString &)> &onRoute,
    const std::function<void(const QString &)> &showMessage);

/// One announcement as every announcement view reads it in QML. Keys:
/// - "id", "revisionKey", "title", "summary", "body": as the backend sent them;
/// - "hasSummary": the summary is not empty (a banner shows only the title otherwise);
/// - "preview": the summary, or the body when the summary is empty (the center's cards);
/// - "severity": the severity's name; "look": SeverityLook::toMap(); "pill": the pill's text;
/// - "dismissible", "pinned", "requireConfirm": the flags;
/// - "actionable": isActionable(); "actionLabel": the label ("" when absent);
/// - "hasTime", "time": whether it carries a publication instant, and fmtTime() of it in `zone`;
/// - "accessibleName": kAnnouncementAccessiblePrefix followed by the title.
QVariantMap announcementMap(const AppAnnouncement &announcement, const QTimeZone &zone);

} // namespace qihe::ops
