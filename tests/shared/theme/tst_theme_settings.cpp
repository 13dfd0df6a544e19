/*
 * Runs the theme settings through restoring, bounded loading, changing and saving, and checks what
 * they hold, what they signal and what reaches the store. Small coroutines wrap the asynchronous
 * calls so that a plain test method can wait for them or leave them pending. Most tests use an
 * in-memory storage that can be told to fail its next operation and records what was done. The
 * loading bound is tested with virtual time and a store that withholds its answer, so no real
 * waiting is involved. Writes finish after the setter returns, which is why their results are
 * polled.
 */
#include "core/async/virtual_timer_source.h"
#include "shared/theme/theme_settings.h"
#include "support/event_loop.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::theme;
using qihe::testing::MemorySecureStorage;

namespace {

// Tests plant and inspect the saved choice under this key, so it must equal the one
// SecureThemeStore uses; otherwise planted values would never be found.
const QString kItem = QStringLiteral("qihe.theme.v1");

// Gives the wait a value to check. True means only that restore() finished, not that a stored
// choice was found. The settings must outlive the task.
QCoro::Task<bool> restoreOf(ThemeSettings *settings)
{
    co_await settings->restore();
    co_return true;
}

// Ownership leaves the smart pointer here, so the caller must take over the returned pointer at
// once or it leaks.
QCoro::Task<ThemeSettings *> loadOf(std::shared_ptr<ThemeStore> store)
{
    auto loaded = co_await ThemeSettings::load(std::move(store));
    co_return loaded.release();
}

// Loads with a bound of 800 ms measured on the given timers. The target is assigned only after
// loading ends, so a null target tells the caller that it is still waiting. The timers and the
// target must outlive the task.
QCoro::Task<> loadInto(std::shared_ptr<ThemeStore> store, async::TimerSource *timers,
    std::unique_ptr<ThemeSettings> *settings)
{
    auto loaded = co_await ThemeSettings::load(std::move(store), *timers, std::chrono::milliseconds(800));
    *settings = std::move(loaded);
}

// A store whose read answers only when the test says so (a keyring waiting to be unlocked).
class HeldStore final : public ThemeStore
{
public:
    explicit HeldStore(QString stored)
        : m_stored(std::move(stored))
    {
        // The promise already exists here, since member initialisers run before the constructor
        // body. Its future stays unfinished until answer() is called.
        m_gate->start();
    }

    // Opens the gate for good: pending reads resume and later ones no longer wait. Calling it
    // again has no effect.
    void answer() { m_gate->finish(); }

    QCoro::Task<std::optional<QString>> read() override
    {
        // The future and the text are copied into the coroutine before it suspends, so the resumed
        // part does not touch the store's members.
        QFuture<void> opened = m_gate->future();
        const QString stored = m_stored;
        co_await opened;
        co_return stored;
    }
    // Accepts and discards the text, so a choice made while a read is held back does not block on
    // saving.
    QCoro::Task<> write(QString) override { co_return; }

private:
    QString m_stored;
    std::shared_ptr<QPromise<void>> m_gate = std::make_shared<QPromise<void>>();
};

} // namespace

class ThemeSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the method of the same name once for each row added here.
    void restoresStoredChoice_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no item
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<int>("skin");
        QTest::addColumn<int>("mode");
        // A JSON object counts as a restored choice and notifies once, even when none of its
        // members is usable. A missing item, other JSON, plain text or a failed read notifies not
        // at all.
        QTest::addColumn<int>("notifications");

        QTest::addRow("no item") << QString() << false << int(ThemeSkin::campusBlue) << int(ThemeMode::system) << 0;
        QTest::addRow("both members") << R"({"skin":"rouge","mode":"dark"})" << false << int(ThemeSkin::rouge)
                                      << int(ThemeMode::dark) << 1;
        QTest::addRow("skin without mode")
            << R"({"skin":"ink"})" << false << int(ThemeSkin::ink) << int(ThemeMode::system) << 1;
        // The members are judged separately: "Ink" is unknown and leaves the default skin, yet the
        // valid mode beside it is still applied.
        QTest::addRow("names are case-sensitive")
            << R"({"skin":"Ink","mode":"dark"})" << false << int(ThemeSkin::campusBlue) << int(ThemeMode::dark) << 1;
        QTest::addRow("members of the wrong type")
            << R"({"skin":3,"mode":["light"]})" << false << int(ThemeSkin::campusBlue) << int(ThemeMode::system) << 1;
        QTest::addRow("unchanged values still notify")
            << R"({"skin":"campusBlue","mode":"system"})" << false << int(ThemeSkin::campusBlue)
            << int(ThemeMode::system) << 1;
        QTest::addRow("array") << R"(["ink","dark"])" << false << int(ThemeSkin::campusBlue) << int(ThemeMode::system)
                               << 0;
        QTest::addRow("not JSON") << "ink" << false << int(ThemeSkin::campusBlue) << int(ThemeMode::system) << 0;
        QTest::addRow("store fails") << R"({"skin":"ink"})" << true << int(ThemeSkin::campusBlue)
                                     << int(ThemeMode::system) << 0;
    }

    void restoresStoredChoice()
    {
        QFETCH(QString, stored);
        QFETCH(bool, readFails);
        QFETCH(int, skin);
        QFETCH(int, mode);
        QFETCH(int, notifications);

        auto storage = std::make_shared<MemorySecureStorage>();
        if (!stored.isEmpty())
            storage->setValue(kItem, stored);
        // The item holds a valid choice in this row, so ending up with the default skin shows that
        // the failure, not missing data, decided the result.
        if (readFails)
            storage->failNext(MemorySecureStorage::Operation::Read, kItem);
        ThemeSettings settings(std::make_shared<SecureThemeStore>(storage));
        // The spy is attached before restoring starts, so the notification cannot be missed.
        QSignalSpy changed(&settings, &ThemeSettings::changed);

        QVERIFY(QCoro::waitFor(restoreOf(&settings)));
        QCOMPARE(settings.skinIndex(), skin);
        QCOMPARE(settings.modeIndex(), mode);
        QCOMPARE(changed.size(), notifications);
        // Restoring must not write back, not even to replace text it could not use.
        QVERIFY(storage->writtenValues(kItem).isEmpty());
    }

    void loadGivesRestoredSettings()
    {
        auto storage = std::make_shared<MemorySecureStorage>();
        storage->setValue(kItem, R"({"skin":"pineGreen","mode":"light"})");
        std::unique_ptr<ThemeSettings> settings(QCoro::waitFor(loadOf(std::make_shared<SecureThemeStore>(storage))));
        QCOMPARE(settings->skin(), ThemeSkin::pineGreen);
        QCOMPARE(settings->mode(), ThemeMode::light);
    }

    // Start-up waits for the stored choice at most the bound; a later answer still lands unless
    // the student chose meanwhile.
    void loadWaitsAtMostTheBound_data()
    {
        QTest::addColumn<int>("answerAfterMs"); // when the store answers
        QTest::addColumn<bool>("chooseMeanwhile");
        // This is the smaller of the answer time and the 800 ms bound: 300 for an early answer,
        // 800 for one due at 5000.
        QTest::addColumn<int>("readyAfterMs"); // when the settings come
        QTest::addColumn<int>("skinAtReady");
        QTest::addColumn<int>("skinAtEnd");
        QTest::addRow("answer in time") << 300 << false << 300 << int(ThemeSkin::rouge) << int(ThemeSkin::rouge);
        QTest::addRow("keyring locked") << 5000 << false << 800 << int(ThemeSkin::campusBlue)
                                        << int(ThemeSkin::rouge);
        QTest::addRow("chosen while locked") << 5000 << true << 800 << int(ThemeSkin::campusBlue)
                                             << int(ThemeSkin::ember);
    }

    void loadWaitsAtMostTheBound()
    {
        QFETCH(int, answerAfterMs);
        QFETCH(bool, chooseMeanwhile);
        QFETCH(int, readyAfterMs);
        QFETCH(int, skinAtReady);
        QFETCH(int, skinAtEnd);
        async::ManualClock clock(async::Instant {std::chrono::seconds(1'700'000'000)});
        async::VirtualTimerSource timers(clock);
        auto store = std::make_shared<HeldStore>(QStringLiteral(R"({"skin":"rouge","mode":"dark"})"));
        std::unique_ptr<ThemeSettings> settings;
        auto loading = loadInto(store, &timers, &settings);
        int elapsed = 0;
        // Time moves one millisecond at a time so that the answer falls on its exact tick, and
        // events are drained after each step so that waiting coroutines can continue. The elapsed
        // count carries over between calls: after 799, running until 800 takes a single step.
        const auto runUntil = [&](int ms) {
            while (elapsed < ms) {
                timers.advance(std::chrono::milliseconds(1));
                if (++elapsed == answerAfterMs)
                    store->answer();
                qihe::testing::drainEvents();
            }
        };
        // One millisecond early nothing may be ready, and on the tick itself it must be. Together
        // the two checks pin the bound exactly.
        runUntil(readyAfterMs - 1);
        QVERIFY(!settings);
        runUntil(readyAfterMs);
        QVERIFY(settings);
        QCOMPARE(int(settings->skin()), skinAtReady);

        // Created only after loading, so the spy counts just what happens to settings already
        // handed out.
        QSignalSpy changed(settings.get(), &ThemeSettings::changed);
        if (chooseMeanwhile)
            settings->setSkin(ThemeSkin::ember);
        // For the locked rows this is the late answer, since the loop stopped at 800 and never
        // reached 5000. In the first row the gate is already open and nothing changes.
        store->answer();
        qihe::testing::drainEvents();
        QCOMPARE(int(settings->skin()), skinAtEnd);
        // The stored skin and mode are taken or dropped together: choosing only a skin also keeps
        // the stored dark mode out.
        QCOMPARE(settings->mode(), skinAtEnd == int(ThemeSkin::rouge) ? ThemeMode::dark : ThemeMode::system);
        // The counts are 0 for the answer in time, 1 for the late restore and 1 for the student's
        // own choice, after which the late answer stays silent.
        QCOMPARE(changed.size(), skinAtReady == skinAtEnd ? 0 : 1);
    }

    // A choice made while the item is being read is never undone by the stored one.
    void choiceDuringReadWins()
    {
        auto storage = std::make_shared<MemorySecureStorage>();
        storage->setValue(kItem, R"({"skin":"ink","mode":"dark"})");
        ThemeSettings settings(std::make_shared<SecureThemeStore>(storage));
        // The task starts running when called, so the read is under way before the skin is chosen
        // below.
        auto restoring = restoreOf(&settings);
        settings.setSkin(ThemeSkin::ember);
        QVERIFY(QCoro::waitFor(std::move(restoring)));
        QCOMPARE(settings.skin(), ThemeSkin::ember);
        // The stored dark mode is dropped although only the skin was chosen, and the saved item
        // then holds the new choice in full.
        QCOMPARE(settings.mode(), ThemeMode::system);
        QTRY_COMPARE(storage->value(kItem), QStringLiteral(R"({"skin":"ember","mode":"system"})"));
    }

    void changesAreWrittenInOrder()
    {
        auto storage = std::make_shared<MemorySecureStorage>();
        ThemeSettings settings(std::make_shared<SecureThemeStore>(storage));
        QSignalSpy changed(&settings, &ThemeSettings::changed);

        settings.setSkin(ThemeSkin::lakeTeal);
        settings.setSkin(ThemeSkin::coffee);
        settings.setMode(ThemeMode::dark);
        settings.setMode(ThemeMode::dark); // unchanged: no notification, no write
        // Checked without running the event loop, so the signal has to be emitted inside the
        // setter.
        QCOMPARE(changed.size(), 3);

        // Each write carries the whole choice as it stood at that change. The second still says
        // "system", although the mode changes before the writes are awaited, and merging the
        // writes would break this list.
        const QStringList expected{
            R"({"skin":"lakeTeal","mode":"system"})",
            R"({"skin":"coffee","mode":"system"})",
            R"({"skin":"coffee","mode":"dark"})",
        };
        QTRY_COMPARE(storage->writtenValues(kItem), expected);
        QCOMPARE(storage->value(kItem), expected.last());
    }

    // A failed write is dropped; the next change writes the whole choice again.
    void failedWriteDoesNotStopLaterOnes()
    {
        auto storage = std::make_shared<MemorySecureStorage>();
        storage->failNext(MemorySecureStorage::Operation::Write, kItem);
        ThemeSettings settings(std::make_shared<SecureThemeStore>(storage));
        settings.setSkin(ThemeSkin::graphite);
        settings.setMode(ThemeMode::light);
        QTRY_COMPARE(storage->writtenValues(kItem), QStringList{R"({"skin":"graphite","mode":"light"})"});
        // The log includes failed attempts. Two entries against one written value show that the
        // first write was tried once and not repeated.
        QCOMPARE(storage->operations(), QStringList({"write:" + kItem, "write:" + kItem}));
    }

    void indexSettersIgnoreOutOfRange()
    {
        ThemeSettings settings;
        QSignalSpy changed(&settings, &ThemeSettings::changed);
        // The count itself is one past the last valid index. Values outside the range leave the
        // settings untouched and send no signal.
        settings.setSkinIndex(themeSkinCount);
        settings.setSkinIndex(-1);
        settings.setModeIndex(3);
        QCOMPARE(changed.size(), 0);
        settings.setSkinIndex(themeSkinCount - 1);
        // This ties paper to the last index, so a skin appended after it has to be reflected here.
        QCOMPARE(settings.skin(), ThemeSkin::paper);
    }

    void skinsByNameAndText()
    {
        // Lookup needs the exact bare name; a different capital gives no result instead of a
        // default. The text form adds the "ThemeSkin." prefix, so it is not what lookup expects.
        QCOMPARE(skinFromName(u"duskViolet"), std::optional(ThemeSkin::duskViolet));
        QCOMPARE(skinFromName(u"DuskViolet"), std::nullopt);
        QCOMPARE(skinText(ThemeSkin::paper), QStringLiteral("ThemeSkin.paper"));
        QCOMPARE(skinLabel(ThemeSkin::ember), QStringLiteral("赭橙"));
        QCOMPARE(skinLook(ThemeSkin::ink).accent, 0xFF232833u);
        QCOMPARE(modeFromName(u"dark"), std::optional(ThemeMode::dark));
        QCOMPARE(modeFromName(u"Dark"), std::nullopt);
    }
};

// Coroutines and polling need an event loop here, but no window.
QIHE_TEST_GUILESS_MAIN(ThemeSettingsTest)
#include "tst_theme_settings.moc"
