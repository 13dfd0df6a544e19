// The widget's whole road on the desktop: the app's bridge sends its document, the desktop host
// stores it in the App Group file, and the renderer, standing in for the system's widget host,
// loads the plug-in that reads it back. At every instant the app planned, the widget carries the
// app's state.

#include "app_documents.h"
#include "renderer_home.h"
#include "support/test_main.h"

#include "core/async/virtual_timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/widget_bridge.h"
#include "host_channels.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_widget_source.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

const async::Instant kMorning = campusInstant(QStringLiteral("2025-03-13 07:00"));

using Run = RendererHome::Run;

} // namespace

class TestLessonPeekRoundTrip : public QObject
{
    Q_OBJECT

    // The host and the renderer find the App Group file in the same (throw-away) place.
    RendererHome home;

    static QString textOf(const nlohmann::ordered_json &entry, const char *key)
    {
        const auto it = entry.find(key);
        return it == entry.end() || it->is_null() ? QStringLiteral("-") : QString::fromStdString(it->dump());
    }

private slots:
    void initTestCase() { QVERIFY(home.setUp()); }

    void bridgeHostFileRenderer()
    {
        async::ManualClock clock(kMorning);
        async::VirtualTimerSource timers(clock);
        auto repository = std::make_shared<FakeAuthRepository>();
        auth::AuthController auth(repository, [] {}, clock, timers);
        repository->onSignIn = [&clock](auto...) {
            return auth::AuthSession(QStringLiteral("qh2_a"), QStringLiteral("2024010101"), QStringLiteral("password"),
                clock.now() + 2h);
        };
        QCoro::waitFor(auth.signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
        FakeWidgetSource source;
        source.schedule = thursdaySchedule();

        desktop_host::DesktopHostChannels host(desktop_host::AppGroupPreferences(), clock);
        host.install();
        QSignalSpy reloads(&host, &desktop_host::DesktopHostChannels::widgetReloadRequested);
        campus::WidgetBridge bridge(&auth, &source, std::make_shared<campus::PlatformWidgetHost>(), clock, timers);
        bridge.start();
        drainEvents(200);
        QCOMPARE(reloads.count(), 1);

        // What the app sent, as the host stored it.
        const std::optional<QString> stored
            = host.preferences().value(QString::fromUtf16(desktop_host::DesktopHostChannels::kSnapshotKey));
        QVERIFY(stored);
        const nlohmann::ordered_json sent = nlohmann::ordered_json::parse(stored->toStdString());

        const QString now = QString::number(qint64(epochMilliseconds(kMorning)));
        const Run timeline = home.render({QStringLiteral("--now"), now, QStringLiteral("--timeline")});
        QCOMPARE(timeline.exitCode, 0);
        QCOMPARE(timeline.err, QByteArray());
        const nlohmann::ordered_json shown = nlohmann::ordered_json::parse(timeline.out.toStdString());
        QCOMPARE(shown.at("reloadAfter").get<double>(), epochMilliseconds(kMorning + 6h));

        int checked = 0;
        for (const auto &entry : sent.at("entries")) {
            const auto match = std::find_if(shown.at("entries").begin(), shown.at("entries").end(),
                [&](const auto &candidate) { return candidate.at("date") == entry.at("at"); });
            QVERIFY2(match != shown.at("entries").end(), entry.at("at").dump().c_str());
            const auto &snapshot = match->at("snapshot");
            for (const char *key : {"status", "title", "label", "trailing", "progress", "where", "metaTexts"})
                QCOMPARE(textOf(snapshot, key), textOf(entry, key));
            ++checked;
        }
        QCOMPARE(checked, 11);

        // Rendering prints nothing and leaves the two pictures.
        const QString prefix = home.filePath(QStringLiteral("in-class"));
        const QString inClass = QString::number(qint64(epochMilliseconds(kMorning + 90min)));
        const Run picture = home.render({QStringLiteral("--now"), now, QStringLiteral("--at"), inClass,
            QStringLiteral("--output"), prefix});
        QCOMPARE(picture.exitCode, 0);
        QCOMPARE(picture.err, QByteArray());
        QCOMPARE(picture.out, QByteArray());
        QVERIFY(QFile::exists(prefix + QStringLiteral("-light.png")));
        QVERIFY(QFile::exists(prefix + QStringLiteral("-dark.png")));

        // Signed out, the app has the document removed, and the widget falls back to its empty
        // state everywhere.
        bridge.clear();
        drainEvents(200);
        QCOMPARE(reloads.count(), 2);
        const Run cleared = home.render({QStringLiteral("--now"), now, QStringLiteral("--timeline")});
        const nlohmann::ordered_json empty = nlohmann::ordered_json::parse(cleared.out.toStdString());
        QCOMPARE(empty.at("entries").size(), std::size_t(361));
        for (const auto &entry : empty.at("entries"))
            QVERIFY(entry.at("snapshot").is_null());
        bridge.dispose();
        drainEvents(50);
    }
};

QIHE_TEST_GUILESS_MAIN(TestLessonPeekRoundTrip)
#include "tst_lessonpeek_round_trip.moc"
