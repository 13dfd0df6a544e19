#pragma once

#include "features/ops/domain/app_announcement.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::ops {

class OpsController;

/// The announcement banners of the sign-in page ("login") or the home tab ("home"): the first two
/// announcements of that placement that are active and not dismissed, in the backend's order.
/// A tap marks the announcement read and asks for the announcement center; the close button,
/// offered only for dismissible announcements, dismisses it (it then leaves the list).
class AnnouncementBannersModel final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("banners are given to the sign-in page and the home tab")
    Q_DISABLE_COPY_MOVE(AnnouncementBannersModel)
    /// The banners, as announcementMap() with two more keys: "showClose" (a close button with
    /// closeTooltip, for dismissible announcements) and "showChevron" (its opposite: a chevron
    /// that only shows the banner leads somewhere). A banner's background is look.background at
    /// look.bannerOpacity; its icon is 19 points in look.foreground; the whole banner is one
    /// button named "accessibleName".
    Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString closeTooltip READ closeTooltip CONSTANT)

public:
    enum class Placement { login, home };

    /// At most this many banners are shown.
    static constexpr int kLimit = 2;

    /// Banners of `placement` from `ops`, which must outlive the model.
    AnnouncementBannersModel(OpsController *ops, Placement placement, QObject *parent = nullptr);

    /// The announcements shown, in order.
    QList<AppAnnouncement> announcements() const;

    QVariantList banners() const;
    int count() const { return int(announcements().size()); }
    QString closeTooltip() const;

    /// A tap on the banner of `revisionKey`: marks it read (not awaited) and emits
    /// centerRequested(). Does nothing for a banner no longer shown.
    Q_INVOKABLE void open(const QString &revisionKey);
    /// The close button of the banner of `revisionKey`: dismisses it (not awaited).
    Q_INVOKABLE void dismiss(const QString &revisionKey);

signals:
    void changed();
    /// The placing page opens the announcement center.
    void centerRequested();

private:
    std::optional<AppAnnouncement> shown(const QString &revisionKey) const;

    OpsController *m_ops;
    Placement m_placement;
};

} // namespace qihe::ops
