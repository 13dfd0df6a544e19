#pragma once

#include "core/async/life.h"
#include "features/ops/domain/app_announcement.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/ops/application/ops_controller.h")

#include <optional>

namespace qihe::ops {

class OpsController;

/// Shown when the full list could not be fetched and nothing else is there to show.
inline constexpr char16_t kAnnouncementLoadFailedMessage[] = u"暂时无法拉取公告，请检查网络后重试";

/// The announcement center ("公告与动态"): every announcement the backend places in the center,
/// expired ones included, in the order received, with live unread marks, "全部已读", a detail
/// sheet per announcement and its action.
///
/// Opening (construction) lists the active center announcements the controller holds and starts
/// a load of the full list. A failed load is shown only when the list is empty; otherwise the
/// list stays as it was. Only the latest load speaks; a load that ends after the page is gone
/// changes nothing.
///
/// Stable keys: none of its own. Layout: one card per item, at most 600 points wide and centred,
/// side margins 16 points below a screen width of 360 points, else 24.
// Not final: QML makes it through a type derived from it.
class AnnouncementCenterModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(AnnouncementCenterModel)
    /// The service operations; the center opens (and loads) as it is handed over, once.
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops WRITE setOps NOTIFY changed REQUIRED)
    /// Route actions of the detail sheet go out through routeRequested() (the home shell's
    /// center); else they do nothing.
    Q_PROPERTY(bool forwardRoutes READ forwardRoutes WRITE setForwardRoutes NOTIFY changed)
    /// What the body shows.
    Q_PROPERTY(Body body READ body NOTIFY changed)
    /// The cards: announcementMap() with "unread" (the revision is not marked read: an 8-point
    /// dot in the primary colour before the pin and the title). "pinned" adds a 14-point pin in
    /// the primary colour; "preview" is at most 3 lines; "time" only when "hasTime".
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    /// The failure message of the panel; empty unless body is Failed.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    /// The app bar's "全部已读": only while an active center announcement is unread.
    Q_PROPERTY(bool showMarkAllRead READ showMarkAllRead NOTIFY changed)
    /// The announcement of the open detail sheet (announcementMap() with "unread"); empty when
    /// none was opened.
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString markAllReadLabel READ markAllReadLabel CONSTANT)
    /// The back button's tooltip and spoken name.
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    /// Failed: StatePanel with failureTitle, failure, a cloud-with-a-slash icon, tone error and
    /// one filled button retryLabel that calls reload().
    Q_PROPERTY(QString failureTitle READ failureTitle CONSTANT)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)
    /// Empty: StatePanel with emptyTitle, emptyMessage, a megaphone icon, tone neutral.
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessage CONSTANT)
    /// The detail sheet is a top sheet with this barrier label; its close button's tooltip.
    Q_PROPERTY(QString detailBarrierLabel READ detailBarrierLabel CONSTANT)
    Q_PROPERTY(QString closeTooltip READ closeTooltip CONSTANT)

public:
    enum class Body {
        Loading, ///< a centred spinner: loading with nothing to list
        Failed, ///< the failure panel with "重试"
        Empty, ///< the empty panel
        List, ///< the cards
    };
    Q_ENUM(Body)

    /// Opens the center over `ops`, which must outlive the model. Route actions of the detail
    /// sheet are forwarded through routeRequested() only when `forwardRoutes` is set (the home
    /// shell's center); the centers of the sign-in page and of the maintenance page have no
    /// route handler, so route actions do nothing there. Times are written in `zone`.
    AnnouncementCenterModel(OpsController *ops, bool forwardRoutes,
        const QTimeZone &zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);
    /// The page's own center, in the system's zone: opens once given `ops`.
    explicit AnnouncementCenterModel(QObject *parent = nullptr);
    ~AnnouncementCenterModel() override;

    OpsController *ops() const { return m_ops; }
    void setOps(OpsController *ops);
    /// Writes the times in `zone` from now on.
    void setTimeZone(const QTimeZone &zone);
    bool forwardRoutes() const { return m_forwardRoutes; }
    void setForwardRoutes(bool forward);

    Body body() const;
    /// The announcements listed, in the order received.
    const QList<AppAnnouncement> &announcements() const { return m_items; }
    QVariantList items() const;
    bool loading() const { return m_loading; }
    QString failure() const { return m_failure.value_or(QString()); }
    bool showMarkAllRead() const;
    QVariantMap detail() const;

    QString title() const;
    QString markAllReadLabel() const;
    static QString backLabel() { return QStringLiteral("返回"); }
    QString failureTitle() const;
    QString retryLabel() const;
    QString emptyTitle() const;
    QString emptyMessage() const;
    QString detailBarrierLabel() const;
    QString closeTooltip() const;

    /// Loads the full list again (pulling the page down, "重试").
    Q_INVOKABLE void reload();
    /// "全部已读": every active and every loaded center announcement becomes read.
    Q_INVOKABLE void markAllRead();
    /// A tap on the card of `revisionKey`: marks it read (not awaited), makes it the detail and
    /// emits detailRequested(). Does nothing for an announcement not listed.
    Q_INVOKABLE void openDetail(const QString &revisionKey);
    /// The detail sheet's action button (shown when detail.actionable): runs the announcement's
    /// action; the sheet stays open.
    Q_INVOKABLE void runDetailAction();

signals:
    void changed();
    /// The page opens the detail sheet for `detail`.
    void detailRequested();
    /// A route action of the detail sheet, for the home shell's route handler.
    void routeRequested(const QString &route);
    /// A transient message for the page's message area, shown for `durationMs`.
    void messageRequested(const QString &text, int durationMs);

private:
    using LifePtr = async::LifePtr;

    QVariantMap itemMap(const AppAnnouncement &announcement) const;
    static QCoro::Task<> runLoad(AnnouncementCenterModel *self, LifePtr life, qint64 generation,
        QFuture<QList<AppAnnouncement>> pending);

    QPointer<OpsController> m_ops;
    bool m_forwardRoutes = false;
    QTimeZone m_zone;
    LifePtr m_life = std::make_shared<async::Life>();
    QList<AppAnnouncement> m_items;
    bool m_loading = true;
    std::optional<QString> m_failure;
    std::optional<AppAnnouncement> m_detail;
};

} // namespace qihe::ops
