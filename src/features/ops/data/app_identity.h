#pragma once

#include <QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace qihe::ops {

/// The platforms the backend tells apart; this app always runs as ios (the Linux build stands in
/// for the iOS one).
enum class AppPlatform { ios };

/// The platform's name on the wire: "ios".
QString appPlatformName(AppPlatform platform);

/// The running app as the backend sees it: platform, marketing version, build number, release
/// channel and the system version. An immutable value.
class AppIdentity
{
    Q_GADGET
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(qint64 buildNumber READ buildNumber CONSTANT)
    Q_PROPERTY(QString channel READ channel CONSTANT)
    Q_PROPERTY(QString osVersion READ osVersion CONSTANT)
    Q_PROPERTY(QString displayVersion READ displayVersion CONSTANT)

public:
    /// The built-in identity.
    AppIdentity();
    /// Platform ios and channel "stable"; `buildNumber` is at least 1.
    AppIdentity(QString version, qint64 buildNumber, QString osVersion);

    /// The identity in force until the host app has answered, and whenever it cannot: version
    /// "1.0.2", build 9, no OS version.
    static AppIdentity builtIn();

    AppPlatform platform() const { return AppPlatform::ios; }
    /// Such as "1.0.2".
    const QString &version() const { return m_version; }
    qint64 buildNumber() const { return m_buildNumber; }
    /// Always "stable".
    QString channel() const;
    /// The system version as the host app gave it; may be empty.
    const QString &osVersion() const { return m_osVersion; }

    /// "v1.0.2 (9)".
    QString displayVersion() const;

    friend bool operator==(const AppIdentity &, const AppIdentity &) = default;

private:
    QString m_version;
    qint64 m_buildNumber;
    QString m_osVersion;
};

/// Asks the host app once for the running app's version, build number and OS version
/// ("getAppIdentity" on the ops channel). Each field the reply lacks or gives in an unusable form
/// takes the fallback's value (the OS version: empty); a failure reported by the host, a channel
/// nobody handles or a reply that is not a map gives the fallback as it is.
QCoro::Task<AppIdentity> loadIdentity(AppIdentity fallback);

/// loadIdentity() with the built-in identity as the fallback.
QCoro::Task<AppIdentity> loadAppIdentity();

} // namespace qihe::ops

Q_DECLARE_METATYPE(qihe::ops::AppIdentity)
