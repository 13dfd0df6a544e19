/*
 * Follows one desktop setting over D-Bus without blocking. The constructor subscribes to changes
 * and sends a first read; both the reply and later signals end in take(), which unwraps the value,
 * stores it and emits it. Once a matching signal has arrived, a late reply to the read is dropped.
 * Without a bus connection nothing is sent and the value stays invalid.
 */
#include "core/platform/portal_setting.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace qihe::platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kReadOne = QStringLiteral("ReadOne");
const QString kRead = QStringLiteral("Read");

} // namespace

QVariant unwrappedPortalValue(const QVariant &value)
{
    QVariant inner = value;
    // Read's uint 1 arrives as variant(variant(1)): two passes reach the 1, and the type check
    // ends the loop. The bound stops at four layers.
    for (int depth = 0; depth < 4 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
    return inner;
}

std::optional<qlonglong> portalInteger(const QVariant &value)
{
    const QVariant inner = unwrappedPortalValue(value);
    // Checks the type instead of trying a conversion, so a string "1", a bool or a double gives
    // none.
    switch (inner.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        return inner.toLongLong();
    default:
        return std::nullopt;
    }
}

PortalSetting::PortalSetting(QDBusConnection bus, QString group, QString key, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_group(std::move(group))
    , m_key(std::move(key))
{
    if (!m_bus.isConnected())
        return;
    // Subscribing comes before the read, so a change made while the read is under way is not
    // missed.
    m_bus.connect(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"), this,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
    ask(kReadOne);
}

PortalSetting::~PortalSetting()
{
    if (m_bus.isConnected()) {
        m_bus.disconnect(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant)));
    }
}

void PortalSetting::ask(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, method);
    call << m_group << m_key;
    // As a child of this object, the watcher goes with it, and a pending reply then calls nothing.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            if (!m_told && !reply.arguments().isEmpty())
                take(reply.arguments().constFirst());
            return;
        }
        // A portal older than ReadOne still has Read; any other failure leaves the value unknown.
        if (method == kReadOne
            && reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
            ask(kRead);
    });
}

void PortalSetting::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The signal subscription covers the whole interface, so changes of other settings arrive here
    // too.
    if (group != m_group || key != m_key)
        return;
    m_told = true;
    take(value.variant());
}

void PortalSetting::take(const QVariant &value)
{
    m_value = unwrappedPortalValue(value);
    emit valueChanged(m_value);
}

} // namespace qihe::platform
