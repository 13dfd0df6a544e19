#pragma once

#include "core/platform/portal_setting.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

#include <memory>

namespace qihe::platform {

/// How much larger than its base size the system draws text (1 unless the system says
/// otherwise), as the user set it. Screens clamp it to what they can hold.
class SystemTextScale : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTextScale)
    Q_PROPERTY(double factor READ factor NOTIFY factorChanged)

public:
    explicit SystemTextScale(QObject *parent = nullptr);
    ~SystemTextScale() override;

    double factor() const noexcept { return m_factor; }

signals:
    void factorChanged();

protected:
    void setFactor(double factor);

private:
    double m_factor = 1;
};

/// The desktop's text size as the freedesktop settings portal tells it: GNOME's
/// "text-scaling-factor" of "org.gnome.desktop.interface", read once and followed through its
/// changes. 1 without a portal, without an answer and for anything but a positive finite number.
class PortalTextScale final : public SystemTextScale
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalTextScale)

public:
    explicit PortalTextScale(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~PortalTextScale() override;

private:
    PortalSetting m_setting;
};

/// Reads a "text-scaling-factor" value as the portal sends it: a positive finite number (a double
/// on the wire; whole numbers are taken too) is the factor, anything else is 1.
double portalTextScale(const QVariant &value);

/// The running system's source.
std::unique_ptr<SystemTextScale> createSystemTextScale();

} // namespace qihe::platform
