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
    m_factor = factor;
    emit factorChanged();
}

double portalTextScale(const QVariant &value)
{
    const QVariant inner = unwrappedPortalValue(value);
    double factor = 1;
    switch (inner.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        factor = inner.toDouble();
        break;
    default:
        return 1;
    }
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
