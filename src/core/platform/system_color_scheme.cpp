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
    const QVariant inner = unwrappedPortalValue(value);
    switch (inner.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        return inner.toLongLong() == kPrefersDark;
    default:
        return false;
    }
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
