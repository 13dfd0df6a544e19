// The route of a tapped widget: asked of the host app, and the host's word that one is waiting.

#include "core/platform/widget_entry_route.h"
#include "support/recording_host.h"
#include "support/test_main.h"

#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::platform;
using namespace qihe::testing;

namespace {

const QString kWidgetsChannelName = QString::fromUtf16(kWidgetsChannel);
const QString kRouteAvailable = QStringLiteral("routeAvailable");

} // namespace

class TestWidgetEntryRoute : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the handler is installed once per run, by the first listen().
    void listensOnceAndTheLastCallbackWins()
    {
        int first = 0;
        int second = 0;

        // Nobody listens yet: the host's word reaches nothing.
        QCOMPARE(RecordingHost::callApp(kWidgetsChannelName, kRouteAvailable), std::nullopt);

        WidgetEntryRoute::listen([&first] { ++first; });
        WidgetEntryRoute::listen([&second] { ++second; });
        QCOMPARE(RecordingHost::callApp(kWidgetsChannelName, kRouteAvailable), std::optional<Json>(Json()));
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);

        // Any other call is answered with no value, not as an unknown method, and does nothing.
        QCOMPARE(
            RecordingHost::callApp(kWidgetsChannelName, QStringLiteral("somethingElse"), Json {{"route", "schedule"}}),
            std::optional<Json>(Json()));
        QCOMPARE(second, 1);

        // A later listen() only swaps the callback: it does not install the handler again over
        // whatever now answers on the channel.
        int other = 0;
        MethodChannels::setAppHandler(kWidgetsChannelName, [&other](const QString &, const Json &) {
            ++other;
            return std::optional<Json>(Json(true));
        });
        WidgetEntryRoute::listen([&first] { ++first; });
        QCOMPARE(RecordingHost::callApp(kWidgetsChannelName, kRouteAvailable), std::optional<Json>(Json(true)));
        QCOMPARE(other, 1);
        QCOMPARE(first, 0);
        MethodChannels::setAppHandler(kWidgetsChannelName, nullptr);
    }

    void take_data()
    {
        QTest::addColumn<QString>("host"); // "value", "error", "throws" or "none"
        QTest::addColumn<QString>("answer"); // JSON text of the value
        QTest::addColumn<QString>("route"); // a null text for none
        QTest::addRow("route") << "value"
                               << R"("schedule")" << QStringLiteral("schedule");
        QTest::addRow("text as it came") << "value"
                                         << R"(" Schedule\n")" << QStringLiteral(" Schedule\n");
        QTest::addRow("unknown route word") << "value"
                                            << R"("课表")" << QStringLiteral("课表");
        QTest::addRow("empty text") << "value"
                                    << R"("")" << QString();
        QTest::addRow("no value") << "value"
                                  << "null" << QString();
        QTest::addRow("number") << "value"
                                << "1" << QString();
        QTest::addRow("list") << "value"
                              << R"(["schedule"])" << QString();
        QTest::addRow("error reply") << "error"
                                     << "null" << QString();
        QTest::addRow("throwing host") << "throws"
                                       << "null" << QString();
        QTest::addRow("no host") << "none"
                                 << "null" << QString();
    }

    void take()
    {
        QFETCH(QString, host);
        QFETCH(QString, answer);
        QFETCH(QString, route);
        std::optional<RecordingHost> recording;
        if (host != u"none") {
            recording.emplace();
            const Json value = Json::parse(answer.toStdString());
            recording->answer = [host, value](const RecordingHost::Call &) -> MethodReply {
                if (host == u"error")
                    return MethodError {QStringLiteral("no_route"), QStringLiteral("没有路由"), Json()};
                if (host == u"throws")
                    throw std::runtime_error("host bug");
                return value;
            };
        }

        const std::optional<QString> taken = QCoro::waitFor(WidgetEntryRoute::take());
        QCOMPARE(taken, route.isNull() ? std::nullopt : std::optional<QString>(route));
        if (recording)
            QCOMPARE(recording->methods(kWidgetsChannelName), QStringList {QStringLiteral("initialRoute")});
    }
};

QIHE_TEST_GUILESS_MAIN(TestWidgetEntryRoute)
#include "tst_widget_entry_route.moc"
