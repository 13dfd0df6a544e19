#include "core/platform/system_color_scheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace qihe::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kReadOne = QStringLiteral("ReadOne");
const QString kRead = QStringLiteral("Read");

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
    QVariant inner = value;
    // Read answers a variant inside the variant; a few levels are plenty.
    for (int depth = 0; depth < 4 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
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
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
    ask(kReadOne);
}

PortalColorScheme::~PortalColorScheme()
{
    if (m_bus.isConnected()) {
        m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant)));
    }
}

void PortalColorScheme::ask(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << kGroup << kKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            if (!m_told && !reply.arguments().isEmpty())
                setDark(portalPrefersDark(reply.arguments().constFirst()));
            return;
        }
        // A portal older than ReadOne still has Read; any other failure leaves the light default.
        if (method == kReadOne
            && reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
            ask(kRead);
    });
}

void PortalColorScheme::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != kGroup || key != kKey)
        return;
    m_told = true;
    setDark(portalPrefersDark(value.variant()));
}

std::unique_ptr<SystemColorScheme> createSystemColorScheme()
{
    return std::make_unique<PortalColorScheme>();
}

} // namespace qihe::platform
