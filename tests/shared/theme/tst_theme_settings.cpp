#include "shared/theme/theme_settings.h"
#include "support/memory_secure_storage.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::theme;
using qihe::testing::MemorySecureStorage;

namespace {

const QString kItem = QStringLiteral("qihe.theme.v1");

QCoro::Task<bool> restoreOf(ThemeSettings *settings)
{
    co_await settings->restore();
    co_return true;
}

QCoro::Task<ThemeSettings *> loadOf(std::shared_ptr<ThemeStore> store)
{
    auto loaded = co_await ThemeSettings::load(std::move(store));
    co_return loaded.release();
}

} // namespace

class ThemeSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoresStoredChoice_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no item
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<int>("skin");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("notifications");

        QTest::addRow("no item") << QString() << false << int(ThemeSkin::campusBlue) << int(ThemeMode::system) << 0;
        QTest::addRow("both members") << R"({"skin":"rouge","mode":"dark"})" << false << int(ThemeSkin::rouge)
                                      << int(ThemeMode::dark) << 1;
        QTest::addRow("skin without mode")
            << R"({"skin":"ink"})" << false << int(ThemeSkin::ink) << int(ThemeMode::system) << 1;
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
        if (readFails)
            storage->failNext(MemorySecureStorage::Operation::Read, kItem);
        ThemeSettings settings(std::make_shared<SecureThemeStore>(storage));
        QSignalSpy changed(&settings, &ThemeSettings::changed);

        QVERIFY(QCoro::waitFor(restoreOf(&settings)));
        QCOMPARE(settings.skinIndex(), skin);
        QCOMPARE(settings.modeIndex(), mode);
        QCOMPARE(changed.size(), notifications);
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

    // A choice made while the item is being read is never undone by the stored one.
    void choiceDuringReadWins()
    {
        auto storage = std::make_shared<MemorySecureStorage>();
        storage->setValue(kItem, R"({"skin":"ink","mode":"dark"})");
        ThemeSettings settings(std::make_shared<SecureThemeStore>(storage));
        auto restoring = restoreOf(&settings);
        settings.setSkin(ThemeSkin::ember);
        QVERIFY(QCoro::waitFor(std::move(restoring)));
        QCOMPARE(settings.skin(), ThemeSkin::ember);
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
        QCOMPARE(changed.size(), 3);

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
        QCOMPARE(storage->operations(), QStringList({"write:" + kItem, "write:" + kItem}));
    }

    void indexSettersIgnoreOutOfRange()
    {
        ThemeSettings settings;
        QSignalSpy changed(&settings, &ThemeSettings::changed);
        settings.setSkinIndex(themeSkinCount);
        settings.setSkinIndex(-1);
        settings.setModeIndex(3);
        QCOMPARE(changed.size(), 0);
        settings.setSkinIndex(themeSkinCount - 1);
        QCOMPARE(settings.skin(), ThemeSkin::paper);
    }

    void skinsByNameAndText()
    {
        QCOMPARE(skinFromName(u"duskViolet"), std::optional(ThemeSkin::duskViolet));
        QCOMPARE(skinFromName(u"DuskViolet"), std::nullopt);
        QCOMPARE(skinText(ThemeSkin::paper), QStringLiteral("ThemeSkin.paper"));
        QCOMPARE(skinLabel(ThemeSkin::ember), QStringLiteral("赭橙"));
        QCOMPARE(skinLook(ThemeSkin::ink).accent, 0xFF232833u);
        QCOMPARE(modeFromName(u"dark"), std::optional(ThemeMode::dark));
        QCOMPARE(modeFromName(u"Dark"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ThemeSettingsTest)
#include "tst_theme_settings.moc"
