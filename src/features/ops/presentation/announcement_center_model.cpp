/*
 * Keeps the announcement center's list, load state and open detail for QML. Once a controller is
 * set, the list is seeded from its active announcements and a full load starts, whose result
 * replaces the seed. Each load carries a generation number and a shared life object, so a finished
 * load can tell whether it still counts before it touches the model. Read marks are not stored
 * here but looked up in the controller whenever the cards are built.
 */
#include "features/ops/presentation/announcement_center_model.h"

#include "core/async/detached.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/domain/announcement_placement.h"
#include "features/ops/presentation/announcement_view.h"
#include "features/ops/presentation/page_effects.h"

#include <QCoroFuture>

namespace qihe::ops {

AnnouncementCenterModel::AnnouncementCenterModel(
    OpsController *ops, bool forwardRoutes, const QTimeZone &zone, QObject *parent)
    : QObject(parent)
    , m_forwardRoutes(forwardRoutes)
    , m_zone(zone)
{
    setOps(ops);
}

AnnouncementCenterModel::AnnouncementCenterModel(QObject *parent)
    : QObject(parent)
    , m_zone(QTimeZone::systemTimeZone())
{ }

void AnnouncementCenterModel::setOps(OpsController *ops)
{
    // The center opens over one controller for good.
    if (m_ops || !ops)
        return;
    m_ops = ops;
    // Read marks live in the controller: every change of it redraws the dots.
    connect(m_ops, &OpsController::changed, this, &AnnouncementCenterModel::changed);
    // Seeding comes before reload(), so the page can show cards while the full list is on its way,
    // and a failed first load still leaves them standing.
    for (const AppAnnouncement &announcement : m_ops->activeAnnouncements()) {
        if (announcement.isPlaced(kPlacementCenter))
            m_items.append(announcement);
    }
    reload();
}

void AnnouncementCenterModel::setTimeZone(const QTimeZone &zone)
{
    // Times are formatted when the maps are built, so changed() is enough to have them written
    // again in the new zone.
    m_zone = zone;
    emit changed();
}

void AnnouncementCenterModel::setForwardRoutes(bool forward)
{
    if (forward == m_forwardRoutes)
        return;
    m_forwardRoutes = forward;
    emit changed();
}

AnnouncementCenterModel::~AnnouncementCenterModel()
{
    // A load still pending holds its own reference to the life object and reads this flag after
    // the model is gone.
    m_life->destroyed = true;
}

AnnouncementCenterModel::Body AnnouncementCenterModel::body() const
{
    // Cards win over both other states: a reload with three cards listed stays on List, and the
    // spinner or the failure panel appears only for an empty list.
    if (!m_items.isEmpty())
        return Body::List;
    if (m_loading)
        return Body::Loading;
    return m_failure ? Body::Failed : Body::Empty;
}

QVariantMap AnnouncementCenterModel::itemMap(const AppAnnouncement &announcement) const
{
    QVariantMap map = announcementMap(announcement, m_zone);
    map.insert(QStringLiteral("unread"), !m_ops->readRevisionKeys().contains(announcement.revisionKey()));
    return map;
}

QVariantList AnnouncementCenterModel::items() const
{
    QVariantList list;
    for (const AppAnnouncement &announcement : m_items)
        list.append(itemMap(announcement));
    return list;
}

bool AnnouncementCenterModel::showMarkAllRead() const
{
    return m_ops && m_ops->unreadAnnouncementCount() > 0;
}

QVariantMap AnnouncementCenterModel::detail() const
{
    return m_detail ? itemMap(*m_detail) : QVariantMap();
}

QString AnnouncementCenterModel::title() const
{
    return QStringLiteral("公告与动态");
}

QString AnnouncementCenterModel::markAllReadLabel() const
{
    return QStringLiteral("全部已读");
}

QString AnnouncementCenterModel::failureTitle() const
{
    return QStringLiteral("公告加载失败");
}

QString AnnouncementCenterModel::retryLabel() const
{
    return QStringLiteral("重试");
}

QString AnnouncementCenterModel::emptyTitle() const
{
    return QStringLiteral("暂无公告");
}

QString AnnouncementCenterModel::emptyMessage() const
{
    return QStringLiteral("学校维护通知、版本动态和重要提醒会显示在这里。");
}

QString AnnouncementCenterModel::detailBarrierLabel() const
{
    return QStringLiteral("关闭公告详情");
}

QString AnnouncementCenterModel::closeTooltip() const
{
    return QStringLiteral("关闭");
}

void AnnouncementCenterModel::reload()
{
    if (!m_ops)
        return;
    m_loading = true;
    m_failure.reset();
    emit changed();
    // Raising the number retires earlier loads. If load 1 is still pending when a reload starts
    // load 2, load 1 ends without effect, whichever finishes first.
    const qint64 generation = ++m_life->generation;
    async::runDetached(runLoad(this, m_life, generation, m_ops->loadAllAnnouncements()));
}

QCoro::Task<> AnnouncementCenterModel::runLoad(
    AnnouncementCenterModel *self, LifePtr life, qint64 generation, QFuture<QList<AppAnnouncement>> pending)
{
    // Stays unset when the load throws, which keeps a failure apart from a successful load of an
    // empty list.
    std::optional<QList<AppAnnouncement>> loaded;
    try {
        QList<AppAnnouncement> all = co_await pending;
        loaded = std::move(all);
    } catch (...) { }
    // Closed meanwhile, or a later load took over.
    if (life->gone(generation))
        co_return;
    self->m_loading = false;
    // A successful empty list replaces the old cards and leads to the Empty body. A failure with
    // cards present records no message, so nothing tells the reader that the list is old.
    if (loaded)
        self->m_items = std::move(*loaded);
    else if (self->m_items.isEmpty())
        self->m_failure = QString::fromUtf16(kAnnouncementLoadFailedMessage);
    emit self->changed();
}

void AnnouncementCenterModel::markAllRead()
{
    if (m_ops)
        m_ops->markAllAnnouncementsRead();
}

void AnnouncementCenterModel::openDetail(const QString &revisionKey)
{
    for (const AppAnnouncement &announcement : std::as_const(m_items)) {
        if (announcement.revisionKey() != revisionKey)
            continue;
        if (m_ops)
            m_ops->markAnnouncementRead(announcement);
        // The detail is a copy, so the open sheet keeps its announcement even if a reload drops it
        // from the list.
        m_detail = announcement;
        // Announced before detailRequested(), so that the sheet finds the new detail when the page
        // opens it.
        emit changed();
        emit detailRequested();
        return;
    }
}

void AnnouncementCenterModel::runDetailAction()
{
    if (!m_detail || !isActionable(*m_detail))
        return;
    runAnnouncementAction(
        *m_detail,
        [this](const QString &route) {
            // Without forwarding the route is dropped silently; messages from the action are still
            // passed on.
            if (m_forwardRoutes)
                emit routeRequested(route);
        },
        [this](const QString &text) { emit messageRequested(text, kMessageDurationMs); });
}

} // namespace qihe::ops
