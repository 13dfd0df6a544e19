#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class QDBusVariant;

namespace qihe::platform {

/// One setting of the freedesktop settings portal ("org.freedesktop.portal.Settings"): read once
/// (ReadOne; Read on a portal that has no ReadOne) and followed through SettingChanged. `value`
/// is what the portal sent, taken out of the variants it came wrapped in; invalid until the
/// portal answers, and for good without a portal or when it does not know the setting.
class PortalSetting final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalSetting)

public:
    PortalSetting(QDBusConnection bus, QString group, QString key, QObject *parent = nullptr);
    ~PortalSetting() override;

    const QVariant &value() const noexcept { return m_value; }

signals:
    void valueChanged(const QVariant &value);

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void ask(const QString &method);
    void take(const QVariant &value);

    QDBusConnection m_bus;
    QString m_group;
    QString m_key;
    QVariant m_value;
    // A change told meanwhile is newer than the answer to the first read.
    bool m_told = false;
};

/// `value` out of the D-Bus variants it came wrapped in (a few levels are plenty: Read answers a
/// variant inside the variant).
QVariant unwrappedPortalValue(const QVariant &value);

/// `value` (unwrapped) when it is a whole number of one of D-Bus's integer types; none otherwise.
std::optional<qlonglong> portalInteger(const QVariant &value);

} // namespace qihe::platform
