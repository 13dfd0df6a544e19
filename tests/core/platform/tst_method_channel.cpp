// Calls between the app and its host over named channels: three kinds of answer from the host,
// never within the call, and the app's own handlers for the host's calls.

#include "core/platform/method_channel.h"
#include "support/event_loop.h"
#include "support/recording_host.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe;
using namespace qihe::platform;
using namespace qihe::testing;

namespace {

// Exercises one channel in both directions. Outward, invokeMethod gives a task whose reply is
// reduced to a variant index, with a RecordingHost answering, failing or absent. Inward, callApp
// reaches a handler that the test registers. That handler is kept per channel name outside any
// MethodChannel object, so the test that sets it must also clear it.
const QString kWidgets = QString::fromUtf16(kWidgetsChannel);

// Takes the task by value so that the coroutine owns it while suspended. The index it returns is 0
// for a value, 1 for an error and 2 when no host is there.
QCoro::Task<int> replyKind(QCoro::Task<MethodReply> call)
{
    const MethodReply reply = co_await std::move(call);
    co_return int(reply.index());
}

} // namespace

class TestMethodChannel : public QObject
{
    Q_OBJECT

private slots:
    void threeKindsOfAnswer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("kind");
        QTest::addRow("value") << "value" << 0;
        QTest::addRow("error") << "error" << 1;
        // An exception from the host arrives as the same kind as a returned MethodError.
        QTest::addRow("throwing host") << "throws" << 1;
        QTest::addRow("no host") << "none" << 2;
    }

    void threeKindsOfAnswer()
    {
        QFETCH(QString, host);
        QFETCH(int, kind);
        // Left empty for "none", so that no host object exists during the call.
        std::optional<RecordingHost> recording;
        if (host != u"none") {
            recording.emplace();
            // The explicit return type is needed because the branches return different types,
            // MethodError and Json.
            recording->answer = [host](const RecordingHost::Call &) -> MethodReply {
                if (host == u"error")
                    return MethodError {QStringLiteral("unavailable"), QStringLiteral("不可用"), Json()};
                if (host == u"throws")
                    throw std::runtime_error("host bug");
                return Json("schedule");
            };
        }
        const MethodChannel channel(kWidgets);
        auto call = channel.invokeMethod(QStringLiteral("initialRoute"));
        // Never answered inside the call.
        QVERIFY(!call.isReady());
        // Runs the event loop until the reply is in.
        QCOMPARE(QCoro::waitFor(replyKind(std::move(call))), kind);
        if (recording) {
            QCOMPARE(recording->calls().size(), 1);
            QCOMPARE(recording->calls().first().method, QStringLiteral("initialRoute"));
            // A call without arguments carries none (not even an empty map).
            QVERIFY(recording->calls().first().arguments.is_null());
        }
    }

    void theHostCallsTheApp()
    {
        // Without a handler the result is an empty optional; with one, below, it is an optional
        // holding a null Json. The two must stay distinct.
        QCOMPARE(RecordingHost::callApp(kWidgets, QStringLiteral("routeAvailable")), std::nullopt);
        QStringList seen;
        // The channel object is a temporary, yet the handler outlives it. It refers to the local
        // list, so it has to be removed before this test returns.
        MethodChannel(kWidgets).setMethodCallHandler([&seen](const QString &method, const Json &) {
            seen.append(method);
            return std::optional<Json>(Json());
        });
        QCOMPARE(
            RecordingHost::callApp(kWidgets, QStringLiteral("routeAvailable")), std::optional<Json>(Json()));
        QCOMPARE(seen, QStringList {QStringLiteral("routeAvailable")});
        MethodChannels::setAppHandler(kWidgets, nullptr);
        QVERIFY(!MethodChannels::hasAppHandler(kWidgets));
    }
};

QIHE_TEST_GUILESS_MAIN(TestMethodChannel)
#include "tst_method_channel.moc"
