/*
 * Turns an announcement into what QML views draw and into the effect its action has.
 * announcementMap() flattens one announcement into a map and takes its look from severityLook(),
 * whose colours are role names for the view to resolve against the theme. Running an action is
 * split in two: announcementActionEffect() only decides what should happen, and
 * runAnnouncementAction() carries that out through the page effects or the caller's callbacks. The
 * functions share no state, so they can be called in any order.
 */
#include "features/ops/presentation/announcement_view.h"

#include "core/text/white_space.h"
#include "features/ops/presentation/ops_format.h"
#include "features/ops/presentation/page_effects.h"

namespace qihe::ops {

// QML finds these entries by string, so a key renamed here has to be renamed in the views that
// read it as well; the C++ compiler does not notice a mismatch.
QVariantMap SeverityLook::toMap() const
{
    return {
        {QStringLiteral("background"), background},
        {QStringLiteral("foreground"), foreground},
        {QStringLiteral("statusRoles"), statusRoles},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("pill"), pill},
        {QStringLiteral("bannerOpacity"), bannerOpacity},
    };
}

SeverityLook severityLook(AnnouncementSeverity severity)
{
    switch (severity) {
    case AnnouncementSeverity::success:
        return {QStringLiteral("successContainer"), QStringLiteral("onSuccessContainer"), true,
            QStringLiteral("checkCircle"), QStringLiteral("恢复"), 1.0};
    case AnnouncementSeverity::warning:
        return {QStringLiteral("warningContainer"), QStringLiteral("onWarningContainer"), true,
            QStringLiteral("megaphoneFilled"), QStringLiteral("维护"), 1.0};
    case AnnouncementSeverity::danger:
        return {QStringLiteral("errorContainer"), QStringLiteral("onErrorContainer"), false,
            QStringLiteral("error"), QStringLiteral("紧急"), 1.0};
    // Info leaves the switch for the return below, which also serves a value outside the
    // enumerators. Having no default label lets compilers that check switches over enums report an
    // enumerator added later.
    case AnnouncementSeverity::info:
        break;
    }
    return {QStringLiteral("primaryContainer"), QStringLiteral("onPrimaryContainer"), false,
        QStringLiteral("megaphone"), QStringLiteral("通知"), 0.72};
}

bool isActionable(const AppAnnouncement &announcement)
{
    // The optional is tested before it is dereferenced, so an absent text and an empty one both
    // count as missing.
    const auto present = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
    return announcement.actionType() != AnnouncementActionType::none && present(announcement.actionLabel())
        && present(announcement.actionValue());
}

AnnouncementActionEffect announcementActionEffect(const AppAnnouncement &announcement)
{
    using Kind = AnnouncementActionEffect::Kind;
    const QString value = text::trimmed(announcement.actionValue().value_or(QString()));
    // Returns the default effect, whose kind is nothing. The label is not looked at here, so an
    // action without one still has an effect although isActionable() is false for it.
    if (value.isEmpty())
        return {};
    switch (announcement.actionType()) {
    case AnnouncementActionType::url:
        return {Kind::openLink, value};
    case AnnouncementActionType::copy:
        return {Kind::copy, value};
    case AnnouncementActionType::route:
        return {Kind::route, value};
    case AnnouncementActionType::none:
        break;
    }
    return {};
}

void runAnnouncementAction(const AppAnnouncement &announcement,
    const std::function<void(const QString &)> &onRoute,
    const std::function<void(const QString &)> &showMessage)
{
    using Kind = AnnouncementActionEffect::Kind;
    // Each branch uses the effect's value, which is already trimmed, and not the announcement's
    // raw one.
    const AnnouncementActionEffect effect = announcementActionEffect(announcement);
    switch (effect.kind) {
    case Kind::openLink:
        openExternalLink(effect.value);
        return;
    case Kind::copy:
        copyPlainText(effect.value);
        // Calling an empty std::function throws, so both callbacks are optional only because of
        // these tests. The message comes after the copy.
        if (showMessage)
            showMessage(QString::fromUtf16(kAnnouncementCopiedMessage));
        return;
    case Kind::route:
        if (onRoute)
            onRoute(effect.value);
        return;
    case Kind::nothing:
        return;
    }
}

QVariantMap announcementMap(const AppAnnouncement &announcement, const QTimeZone &zone)
{
    // One look feeds both "look" and "pill", so the pill's text cannot differ between the two
    // entries.
    const SeverityLook look = severityLook(announcement.severity());
    const auto &published = announcement.publishedAt();
    // "hasSummary" and "preview" test the same emptiness: with summary "" and body "B" they are
    // false and "B". Nothing is trimmed, so a summary of one space counts as present and becomes
    // the preview.
    return {
        {QStringLiteral("id"), announcement.id()},
        {QStringLiteral("revisionKey"), announcement.revisionKey()},
        {QStringLiteral("title"), announcement.title()},
        {QStringLiteral("summary"), announcement.summary()},
        {QStringLiteral("hasSummary"), !announcement.summary().isEmpty()},
        {QStringLiteral("body"), announcement.body()},
        {QStringLiteral("preview"),
            announcement.summary().isEmpty() ? announcement.body() : announcement.summary()},
        {QStringLiteral("severity"), QString(nameOf(announcement.severity()))},
        {QStringLiteral("look"), look.toMap()},
        {QStringLiteral("pill"), look.pill},
        {QStringLiteral("dismissible"), announcement.dismissible()},
        {QStringLiteral("pinned"), announcement.pinned()},
        {QStringLiteral("requireConfirm"), announcement.requireConfirm()},
        {QStringLiteral("actionable"), isActionable(announcement)},
        {QStringLiteral("actionLabel"), announcement.actionLabel().value_or(QString())},
        {QStringLiteral("hasTime"), published.has_value()},
        {QStringLiteral("time"), published ? fmtTime(*published, zone) : QString()},
        {QStringLiteral("accessibleName"),
            QString::fromUtf16(kAnnouncementAccessiblePrefix) + announcement.title()},
    };
}

} // namespace qihe::ops
