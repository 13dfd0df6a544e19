#pragma once

#include "core/platform/portal_setting.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace qihe::platform {

/// Whether the system prefers a dark appearance: what the theme mode "system" follows. Light
/// wherever the system says nothing.
class SystemColorScheme : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemColorScheme)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    explicit SystemColorScheme(QObject *parent = nullptr);
    ~SystemColorScheme() override;

    bool isDark() const noexcept { return m_dark; }

signals:
    void darkChanged();

protected:
    void setDark(bool dark);

private:
    bool m_dark = false;
};

/// The desktop's preference as the freedesktop settings portal tells it: "color-scheme" of
/// "org.freedesktop.appearance", read once and followed through its changes. Light without a
/// portal, without an answer and for "no preference".
class PortalColorScheme final : public SystemColorScheme
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalColorScheme)

public:
    explicit PortalColorScheme(
        QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~PortalColorScheme() override;

private:
    PortalSetting m_setting;
};

/// Reads a "color-scheme" value as the portal sends it, in as many variants as it comes wrapped:
/// 1 prefers dark; 0 (no preference), 2 (prefers light) and anything that is not a number are
/// light.
bool portalPrefersDark(const QVariant &value);

/// The running system's source.
std::unique_ptr<SystemColorScheme> createSystemColorScheme();

} // namespace qihe::platform
