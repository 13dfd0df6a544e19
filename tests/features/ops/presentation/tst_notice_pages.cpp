// The module notice banner of a feature switch and the maintenance page: their texts and tones,
// when the announcement button shows, and the retry through the controller.

#include "features/ops/presentation/announcement_center_model.h"
#include "features/ops/presentation/maintenance_model.h"
#include "features/ops/presentation/module_notice_model.h"
#include "ops_fixture.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;


namespace {

// Checks which texts, tone and visibility the banner of a feature switch and the maintenance page
// derive from the served state, and that a retry goes through the controller. The mapping from
// switch to banner is called directly; the other cases start an OpsFixture first and build the
// model afterwards, so the model reads state that is already loaded. Later changes are made by
// replacing a callback of the fake repository and asking for another refresh. Held calls keep a
// refresh in flight until the case has looked at it.
MaintenanceState maintenanceOf(QString title, QString message, std::optional<QString> recovery = std::nullopt,
    bool allowNoticeCenter = true)
{
    MaintenanceState::Fields fields;
    fields.enabled = true;
    fields.title = std::move(title);
    fields.message = std::move(message);
    fields.estimatedRecovery = std::move(recovery);
    fields.allowNoticeCenter = allowNoticeCenter;
    return MaintenanceState(std::move(fields));
}

} // namespace

// Qt Test runs each private slot as a test, except the _data slots: those run first and fill the
// table of the slot with the same name. Renaming one of a pair without the other leaves QFETCH
// with no data.
class TestNoticePages : public QObject
{
    Q_OBJECT

private slots:
    void moduleNotices_data()
    {
        // The first three columns are the switch, the last four the banner expected from it. Each
        // row streams its values in this order. The tone is kept as an int and cast on both sides,
        // so NoticeTone need not be a column type.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<AnnouncementSeverity>("severity");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tone");

        const QString fallback = QStringLiteral("学校上游服务或本功能正在维护，请稍后再试。");
        const QString hint = QStringLiteral("功能提示");
        const QString off = QStringLiteral("该功能暂时停用");
        const int error = int(NoticeTone::error);
        const int warning = int(NoticeTone::warning);
        const int info = int(NoticeTone::info);
        // The typed parameters turn the plain literals of the rows into QString and keep the
        // column order in one place. The name goes through "%s" because addRow takes a printf
        // format, where a percent sign in a name would be read as a conversion.
        const auto row = [](const char *name, bool enabled, const QString &notice,
                             AnnouncementSeverity severity, bool visible, const QString &title,
                             const QString &message, int tone) {
            QTest::addRow("%s", name) << enabled << notice << severity << visible << title << message << tone;
        };
        using S = AnnouncementSeverity;

        // An enabled feature shows a banner only for a notice with text left after trimming. The
        // ideographic space U+3000 counts as blank, and without text the severity has no effect:
        // even danger gives the info tone.
        row("enabled, no notice", true, "", S::danger, false, "", "", info);
        row("enabled, blanks only", true, " \u3000\n", S::warning, false, "", "", info);
        // With the feature enabled the severity picks the tone: info and success share info,
        // warning stays warning, danger becomes error.
        row("enabled, info", true, "教务系统升级", S::info, true, hint, "教务系统升级", info);
        row("enabled, success", true, "已恢复", S::success, true, hint, "已恢复", info);
        row("enabled, warning", true, "高峰期较慢", S::warning, true, hint, "高峰期较慢", warning);
        row("enabled, danger", true, "数据可能有误", S::danger, true, hint, "数据可能有误", error);
        // A disabled feature shows its banner even without a notice, with the fallback sentence as
        // message. The tone is error whatever the severity says, and a notice that has text is
        // shown trimmed.
        row("disabled, no notice", false, "", S::info, true, off, fallback, error);
        row("disabled, blanks only", false, "   ", S::success, true, off, fallback, error);
        row("disabled, padded notice", false, "  维护至周五 \n", S::info, true, off, "维护至周五", error);
    }

    void moduleNotices()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, notice);
        QFETCH(AnnouncementSeverity, severity);
        QFETCH(bool, visible);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, tone);

        const ModuleNotice shown = moduleNoticeOf(FeatureToggle(enabled, notice, severity));
        QCOMPARE(shown.visible, visible);
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.message, message);
        QCOMPARE(int(shown.tone), tone);
    }

    // The banner reads its key through the controller: a key the backend did not send shows
    // nothing, and a refresh that disables the feature shows it at once.
    void moduleNoticeFollowsController()
    {
        OpsFixture f;
        f.start(Served {});
        ModuleNoticeModel notice(f.ops.get(), QStringLiteral("auth.wechat"));
        QVERIFY(!notice.visible());

        Served served;
        served.features.insert(
            QStringLiteral("auth.wechat"), FeatureToggle(false, QString(), AnnouncementSeverity::info));
        // The bootstrap is built once, here, and captured by value; changing `served` after this
        // line would not reach the refresh.
        f.repository->onBootstrap = [fetched = served.bootstrap()](const AppIdentity &) { return fetched; };
        // The spy has to be connected before the refresh, or the signal would be missed. One
        // refresh may emit more than once, hence the check for more than zero.
        QSignalSpy changed(&notice, &ModuleNoticeModel::changed);
        waitForFuture(f.ops->bootstrap(true));
        QVERIFY(changed.size() > 0);
        QVERIFY(notice.visible());
        QCOMPARE(notice.title(), QStringLiteral("该功能暂时停用"));
        QCOMPARE(notice.tone(), int(NoticeTone::error));
    }

    // The backend's title, message and estimated recovery, and the page's title and message.
    void maintenanceTexts_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<std::optional<QString>>("recovery");
        QTest::addColumn<QStringList>("shown");

        // A typed empty optional, because Qt Test compares the type of a streamed value with that
        // of its column and std::nullopt has a type of its own.
        const std::optional<QString> none;
        const auto recovery
            = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
        const QString title = QStringLiteral("服务维护中");
        const QString message = QStringLiteral("服务正在例行维护，请稍后再试。");
        // Title and message fall back separately when empty.
        QTest::addRow("nothing given") << QStringList {"", ""} << none << QStringList {title, message};
        QTest::addRow("backend texts") << QStringList {"系统升级", "教务接口迁移中。"} << none
                                       << QStringList {"系统升级", "教务接口迁移中。"};
        // The recovery follows the message after a blank line, whether that message is the
        // backend's or the page's default.
        QTest::addRow("with recovery") << QStringList {"", ""} << recovery("今晚 22:00")
                                       << QStringList {title, message + "\n\n预计恢复：今晚 22:00"};
        // The recovery is not trimmed: the space on either side of the date is expected in the
        // text.
        QTest::addRow("recovery as written") << QStringList {"升级", "请稍候"} << recovery(" 2025-03-01 ")
                                             << QStringList {"升级", "请稍候\n\n预计恢复： 2025-03-01 "};
    }

    void maintenanceTexts()
    {
        QFETCH(QStringList, given);
        QFETCH(std::optional<QString>, recovery);
        QFETCH(QStringList, shown);

        OpsFixture f;
        Served served;
        served.maintenance = maintenanceOf(given.at(0), given.at(1), recovery);
        f.start(served);
        MaintenanceModel page(f.ops.get());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList {page.title(), page.message()}), shown);
    }

    void maintenanceAnnouncementButton_data()
    {
        QTest::addColumn<bool>("allowNoticeCenter");
        QTest::addColumn<bool>("activeAnnouncement");
        QTest::addColumn<bool>("shown");

        QTest::addRow("allowed, one active") << true << true << true;
        QTest::addRow("allowed, none active") << true << false << false;
        // An active announcement is served here too, so only the flag can be what hides the
        // button.
        QTest::addRow("not allowed") << false << true << false;
    }

    void maintenanceAnnouncementButton()
    {
        QFETCH(bool, allowNoticeCenter);
        QFETCH(bool, activeAnnouncement);
        QFETCH(bool, shown);

        OpsFixture f;
        Served served;
        served.maintenance = maintenanceOf(QString(), QString(), std::nullopt, allowNoticeCenter);
        // Any placement counts; an expired one does not.
        AppAnnouncement::Fields ended = announcementFields(QStringLiteral("old"), {QStringLiteral("center")});
        // Each row serves this ended announcement, so "none active" means a list that is not
        // empty. An end of exactly kNow has to count as over.
        ended.endsAt = kNow;
        served.announcements = {AppAnnouncement(ended)};
        if (activeAnnouncement)
            served.announcements.append(announcementOf(QStringLiteral("h1"), {QStringLiteral("login")}));
        f.start(served);
        MaintenanceModel page(f.ops.get());
        QCOMPARE(page.showNoticeCenter(), shown);
    }

    void maintenanceRetry()
    {
        OpsFixture f;
        Served served;
        served.maintenance = maintenanceOf(QStringLiteral("升级"), QString());
        f.start(served);
        MaintenanceModel page(f.ops.get());
        QCOMPARE(page.pageKey(), QStringLiteral("ops.maintenance"));
        QCOMPARE(page.retryKey(), QStringLiteral("maintenance.retry"));
        QCOMPARE(f.repository->count("bootstrap"), 1);

        // A retry inside the cool-down still asks the backend; a second tap while it runs does not.
        f.repository->hold(QStringLiteral("bootstrap"));
        // The call is held before the first tap so that the retry stays in flight while its label
        // is read and the second tap is made. The exception comes out as the result of the
        // released refresh.
        f.repository->onBootstrap
            = [](const AppIdentity &) -> OpsBootstrap { throw std::runtime_error("backend unreachable"); };
        page.retry();
        QTRY_VERIFY(page.retrying());
        QCOMPARE(page.retryLoadingLabel(), QStringLiteral("正在检查…"));
        page.retry();
        f.repository->release(QStringLiteral("bootstrap"));
        QTRY_VERIFY(!page.retrying());
        // One call from start and one from the first tap; the second tap added none.
        QCOMPARE(f.repository->count("bootstrap"), 2);
        // A failed refresh leaves the page as it was.
        QVERIFY(f.ops->isBlockedByMaintenance());
        QCOMPARE(page.title(), QStringLiteral("升级"));
    }

    void maintenanceCenterHasNoRouteHandler()
    {
        OpsFixture f;
        f.start(Served {});
        AppAnnouncement::Fields fields = announcementFields(QStringLiteral("r"), {QStringLiteral("center")});
        // The action has its type, label and value, so the zero signals below cannot come from an
        // incomplete action.
        fields.actionType = AnnouncementActionType::route;
        fields.actionLabel = QStringLiteral("去更新");
        fields.actionValue = QStringLiteral("updates");
        const QList<AppAnnouncement> all = {AppAnnouncement(fields)};
        f.repository->onAnnouncements = [all](const AppIdentity &) { return all; };

        // The maintenance page pushes the center as the page makes it: over `ops` alone.
        auto center = std::make_unique<AnnouncementCenterModel>();
        center->setOps(f.ops.get());
        QSignalSpy routes(center.get(), &AnnouncementCenterModel::routeRequested);
        // The detail is opened only once loading has ended, so that the announcement is there to
        // be found.
        QTRY_VERIFY(!center->loading());
        center->openDetail(QStringLiteral("r:1"));
        center->runDetailAction();
        QCOMPARE(routes.size(), 0);
    }
};

QIHE_TEST_MAIN(TestNoticePages)
#include "tst_notice_pages.moc"
