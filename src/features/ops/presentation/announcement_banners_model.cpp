/*
 * Presents the controller's banners for one placement to QML. The model keeps no list of its own:
 * every read asks the controller again, and the controller's change signal is passed on so that
 * views do so. Taps come back as revision keys, which are looked up in the same shortened list
 * before the controller is told.
 */
#include "features/ops/presentation/announcement_banners_model.h"

#include "features/ops/application/ops_controller.h"
#include "features/ops/presentation/announcement_view.h"

namespace qihe::ops {

AnnouncementBannersModel::AnnouncementBannersModel(OpsController *ops, Placement placement, QObject *parent)
    : QObject(parent)
    , m_ops(ops)
    , m_placement(placement)
{
    connect(m_ops, &OpsController::changed, this, &AnnouncementBannersModel::changed);
}

QList<AppAnnouncement> AnnouncementBannersModel::announcements() const
{
    const QList<AppAnnouncement> all
        = m_placement == Placement::home ? m_ops->homeBanners() : m_ops->loginBanners();
    // mid() copes with short lists: one banner gives one, none gives an empty list, five give the
    // first two.
    return all.mid(0, kLimit);
}

QVariantList AnnouncementBannersModel::banners() const
{
    QVariantList list;
    for (const AppAnnouncement &announcement : announcements()) {
        QVariantMap map = announcementMap(announcement, QTimeZone::systemTimeZone());
        map.insert(QStringLiteral("showClose"), announcement.dismissible());
        map.insert(QStringLiteral("showChevron"), !announcement.dismissible());
        list.append(map);
    }
    return list;
}

QString AnnouncementBannersModel::closeTooltip() const
{
    return QString::fromUtf16(kAnnouncementCloseTooltip);
}

std::optional<AppAnnouncement> AnnouncementBannersModel::shown(const QString &revisionKey) const
{
    // Searching the shortened list means that a key belonging to the third banner, or to one
    // already dismissed, finds nothing.
    for (const AppAnnouncement &announcement : announcements()) {
        if (announcement.revisionKey() == revisionKey)
            return announcement;
    }
    return std::nullopt;
}

void AnnouncementBannersModel::open(const QString &revisionKey)
{
    const std::optional<AppAnnouncement> announcement = shown(revisionKey);
    if (!announcement)
        return;
    // The mark is not awaited; a failed store write keeps the mark in memory for this run.
    m_ops->markAnnouncementRead(*announcement);
    emit centerRequested();
}

void AnnouncementBannersModel::dismiss(const QString &revisionKey)
{
    const std::optional<AppAnnouncement> announcement = shown(revisionKey);
    // The key comes from the view, so the dismissible rule is checked here too and not only
    // through "showClose".
    if (!announcement || !announcement->dismissible())
        return;
    m_ops->dismissAnnouncement(*announcement);
}

} // namespace qihe::ops
