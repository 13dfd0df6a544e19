/*
 * Turns the settings portal's text scaling value into a factor and announces its changes. A
 * valueChanged from the held PortalSetting goes through portalTextScale, which reduces the variant
 * to a usable number, and then through setFactor; until the first one arrives, the factor stays 1.
 */
#include "core/platform/system_text_scale.h"

#include <cmath>

namespace qihe::platform {

SystemTextScale::SystemTextScale(QObject *parent)
    : QObject(parent)
{ }

SystemTextScale::~SystemTextScale() = default;

void SystemTextScale::setFactor(double factor)
{
    if (factor == m_factor)
        return;
    // Stored before the signal, so a slot that calls factor() reads the new value.
    m_factor = factor;
    emit factorChanged();
}

double portalTextScale(const QVariant &value)
{
    const QVariant inner = unwrappedPortalValue(value);
    double factor = 1;
    if (inner.typeId() == QMetaType::Double || inner.typeId() == QMetaType::Float)
        factor = inner.toDouble();
    else if (const std::optional<qlonglong> whole = portalInteger(inner))
        factor = double(*whole);
    // Also catches what the integer branch lets through: a whole 0 or -2 gives 1.
    return std::isfinite(factor) && factor > 0 ? factor : 1;
}

PortalTextScale::PortalTextScale(QDBusConnection bus, QObject *parent)
    : SystemTextScale(parent)
    , m_setting(std::move(bus), QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("text-scaling-factor"))
{
    connect(&m_setting, &PortalSetting::valueChanged, this,
        [this](const QVariant &value) { setFactor(portalTextScale(value)); });
}

PortalTextScale::~PortalTextScale() = default;

std::unique_ptr<SystemTextScale> createSystemTextScale()
{
    return std::make_unique<PortalTextScale>();
}

} // namespace qihe::platform
