/*
 * Turns the portal's colour preference into a dark flag that notifies only on real changes.
 * PortalSetting delivers each value, portalPrefersDark() reduces it to a bool, and setDark()
 * compares, stores and emits.
 */
#include "core/platform/system_color_scheme.h"

namespace qihe::platform {

namespace {

constexpr qlonglong kPrefersDark = 1;

} // namespace

SystemColorScheme::SystemColorScheme(QObject *parent)
    : QObject(parent)
{ }

SystemColorScheme::~SystemColorScheme() = default;

void SystemColorScheme::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

bool portalPrefersDark(const QVariant &value)
{
    // An empty optional never equals 1, so a value that is no integer counts as light.
    return portalInteger(value) == kPrefersDark;
}

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QObject *parent)
    : SystemColorScheme(parent)
    , m_setting(std::move(bus), QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"))
{
    connect(&m_setting, &PortalSetting::valueChanged, this,
        [this](const QVariant &value) { setDark(portalPrefersDark(value)); });
}

PortalColorScheme::~PortalColorScheme() = default;

std::unique_ptr<SystemColorScheme> createSystemColorScheme()
{
    return std::make_unique<PortalColorScheme>();
}

} // namespace qihe::platform
