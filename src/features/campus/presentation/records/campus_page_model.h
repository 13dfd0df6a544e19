#pragma once

#include "features/campus/application/resource_controller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/auth/application/auth_controller.h")
Q_MOC_INCLUDE("features/campus/application/campus_controller.h")

namespace qihe::auth {
class AuthController;
}

namespace qihe::campus {

class CampusController;

/// What the campus pages that show one resource of the campus controller (the grades, the exams)
/// share: the two controllers QML hands over, the following of the sign-in and of the resource,
/// the first load, pull to refresh and the failure's retry.
///
/// The page rebuilds whenever a controller is handed over, the sign-in changes or the resource
/// notifies. It reads its resource through a SignedInMemo with signedIn(), so that while the
/// student is being signed out it keeps the last signed-in view.
///
/// A page names this base fully qualified: Qt 6.4's QML type registrar finds a base class only by
/// its full name, and QML would not see the properties declared here otherwise.
class CampusPageModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(CampusPageModel)
    Q_PROPERTY(qihe::auth::AuthController *auth READ auth WRITE setAuth NOTIFY controllersChanged REQUIRED)
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus WRITE setCampus NOTIFY controllersChanged REQUIRED)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    ~CampusPageModel() override;

    auth::AuthController *auth() const;
    CampusController *campus() const;
    void setAuth(auth::AuthController *auth);
    void setCampus(CampusController *campus);
    bool refreshing() const { return m_refreshes > 0; }

    /// The page's first frame: the resource, answered from fresh data when there is some.
    Q_INVOKABLE void load();
    /// Pull to refresh: a forced reload; `refreshing` stays set until it ends.
    Q_INVOKABLE void refresh();
    /// The failure panel's "重试".
    Q_INVOKABLE void retry();

signals:
    void controllersChanged();
    void refreshingChanged();

protected:
    explicit CampusPageModel(QObject *parent);

    /// The resource of `campus` the page shows.
    virtual ResourceControllerBase &resourceOf(CampusController &campus) const = 0;
    /// Loads that resource through `campus`, forced with `refresh`.
    virtual Completion loadFrom(CampusController &campus, bool refresh) const = 0;
    /// Builds the page anew; does nothing until both controllers are there.
    virtual void rebuild() = 0;
    /// Another campus controller (or none) was handed over; runs before the page follows it.
    virtual void adoptCampus(CampusController *campus);

    /// The student is signed in (not while being signed out).
    bool signedIn() const;

private:
    void follow();

    QPointer<auth::AuthController> m_auth;
    QPointer<CampusController> m_campus;
    QList<QMetaObject::Connection> m_connections;
    int m_refreshes = 0;
};

} // namespace qihe::campus
