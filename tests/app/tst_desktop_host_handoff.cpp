// The desktop host beside an app that keeps method channels of its own (the App library): the
// host hands its handlers over and calls the app through the caller the app gives back.
#include "host_channels.h"
#include "support/test_main.h"

#include "core/platform/method_channel.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace qihe;
using qihe::desktop_host::DesktopHostChannels;

class DesktopHostHandoffTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    static QString widgets() { return QString::fromUtf16(platform::kWidgetsChannel); }

private Q_SLOTS:
    // The handed-over handlers are the host's: a widget tap's route is answered through them, and
    // the tap reaches the app through its caller, never through this process's channels.
    void routesGoThroughTheHandedOverSides()
    {
        DesktopHostChannels host {desktop_host::AppGroupPreferences(folder.path())};
        const QHash<QString, platform::HostMethodHandler> handlers = host.handlers();
        QCOMPARE(QSet<QString>(handlers.keyBegin(), handlers.keyEnd()),
            QSet<QString>({widgets(), QString::fromUtf16(platform::kCourseActivitiesChannel),
                QString::fromUtf16(platform::kOpsChannel)}));

        QStringList localCalls;
        platform::MethodChannels::setAppHandler(widgets(), [&](const QString &method, const Json &) {
            localCalls << method;
            return std::optional<Json>(Json());
        });
        QStringList appCalls;
        host.setAppCaller([&](const QString &channel, const QString &method, const Json &) {
            appCalls << channel + QLatin1Char(' ') + method;
            return std::optional<Json>(Json());
        });

        QVERIFY(host.openUrl(QUrl(QStringLiteral("zuzazire://schedule"))));
        QCOMPARE(appCalls, QStringList {widgets() + QStringLiteral(" routeAvailable")});
        QVERIFY(localCalls.isEmpty());

        const platform::MethodReply reply
            = QCoro::waitFor(handlers.value(widgets())(QStringLiteral("initialRoute"), Json()));
        QVERIFY(std::holds_alternative<Json>(reply) && std::get<Json>(reply) == Json("schedule"));

        // Without a caller the host falls back to this process's channels.
        host.setAppCaller({});
        QVERIFY(host.openUrl(QUrl(QStringLiteral("zuzazire://schedule"))));
        QCOMPARE(localCalls, QStringList {QStringLiteral("routeAvailable")});
        QCOMPARE(appCalls.size(), 1);
        platform::MethodChannels::setAppHandler(widgets(), {});
    }
};

QIHE_TEST_GUILESS_MAIN(DesktopHostHandoffTest)
#include "tst_desktop_host_handoff.moc"
