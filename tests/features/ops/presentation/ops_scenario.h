#pragma once

// The service-operations controller behind the Qt Quick tests of the ops pages: the real
// controller over the fake repository, with an installer the test steers, virtual timers and a
// recording link opener, and the pages' view models made over it. QML reaches it as the
// singleton OpsScenario (module Qihe.OpsTest).

#include "ops_fixture.h"

#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace qihe::ops {
class AnnouncementBannersModel;
class AnnouncementCenterModel;
class AnnouncementDialogModel;
class ModuleNoticeModel;
} // namespace qihe::ops

namespace qihe::testing {

/// Scenarios are written as the backend writes them: start() takes the data object of a
/// bootstrap answer ({"maintenance", "update", "announcements", "features", "config"}) and the
/// device's own state ({"read": [revision keys], "dismissed": [...]}).
class OpsScenario final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpsScenario)
    /// Confirmations the announcement dialogs made (their confirm action ran).
    Q_PROPERTY(int confirmations READ confirmations NOTIFY confirmationsChanged)

public:
    explicit OpsScenario(QObject *parent = nullptr);
    ~OpsScenario() override;

    int confirmations() const { return m_confirmations; }

    /// A fresh controller; the models made before are gone.
    Q_INVOKABLE void reset();
    /// Serves `bootstrap` and waits for the controller's first refresh.
    Q_INVOKABLE void start(const QVariantMap &bootstrap, const QVariantMap &local = {});
    /// Refreshes past the cool-down, as the pages' retry buttons do, and waits for it.
    Q_INVOKABLE void refresh();
    /// What later refreshes serve, or that they fail (the backend unreachable).
    Q_INVOKABLE void serve(const QVariantMap &bootstrap);
    Q_INVOKABLE void failBootstraps();
    /// The full announcement list, or its failure.
    Q_INVOKABLE void serveAnnouncements(const QVariantList &announcements);
    Q_INVOKABLE void failAnnouncements();
    /// The manual update check's decision, or its failure with the backend's message.
    Q_INVOKABLE void serveUpdateCheck(const QVariantMap &decision);
    Q_INVOKABLE void failUpdateCheck(const QString &message);
    /// Calls named `call` ("bootstrap", "announcements", "checkUpdate", ...) wait until released.
    Q_INVOKABLE void hold(const QString &call);
    Q_INVOKABLE void release(const QString &call);

    /// Starts an install of the offered release that reports `phase` ("downloading",
    /// "verifying", "installing"; with the byte counts for downloading) and waits at the
    /// installer's gate; "failed" (with `message`, empty for none) and "permissionRequired"
    /// end the install in that phase.
    Q_INVOKABLE void installTo(const QString &phase, double receivedBytes = 0, double totalBytes = 0,
        const QString &message = QString());
    /// Lets a held install end.
    Q_INVOKABLE void releaseInstall();
    Q_INVOKABLE QStringList installs() const;
    Q_INVOKABLE int permissionOpens() const;

    /// Lets `seconds` pass on the virtual timers (the dialog's countdown).
    Q_INVOKABLE void advanceSeconds(double seconds);
    /// Runs the work already queued (replies, marks, notifications).
    Q_INVOKABLE void settle();

    /// Calls of the repository so far by name.
    Q_INVOKABLE int calls(const QString &call) const;
    /// Addresses handed to the platform's link opener.
    Q_INVOKABLE QStringList openedLinks() const;
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE void clearClipboard();
    Q_INVOKABLE bool isRead(const QString &revisionKey) const;
    Q_INVOKABLE bool isDismissed(const QString &revisionKey) const;
    Q_INVOKABLE int unreadCount() const;

    /// Confirm actions of the dialogs made from now on wait until releaseConfirm().
    Q_INVOKABLE void holdConfirm();
    Q_INVOKABLE void releaseConfirm();

    Q_INVOKABLE qihe::ops::AnnouncementBannersModel *banners(const QString &placement);
    /// The controller the pages are given; a fresh one after reset().
    Q_INVOKABLE qihe::ops::OpsController *controller() const;
    /// Writes the times of a center a page made on the campus clock, as a device in China.
    Q_INVOKABLE void writeInCampusZone(qihe::ops::AnnouncementCenterModel *center);
    /// The dialog of `announcement` (an announcement object as the backend writes it).
    Q_INVOKABLE qihe::ops::AnnouncementDialogModel *dialog(const QVariantMap &announcement);
    Q_INVOKABLE qihe::ops::ModuleNoticeModel *notice(const QString &featureKey);

signals:
    void confirmationsChanged();

private:
    template <typename Model> Model *adopt(Model *model);
    void clear();

    std::unique_ptr<OpsFixture> m_fixture;
    QObject *m_models = nullptr;
    int m_confirmations = 0;
    std::shared_ptr<QPromise<void>> m_confirmGate;
};

} // namespace qihe::testing
