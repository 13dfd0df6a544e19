// The mine tab over the real controllers: the header, the inline failure and the school details
// for each state of the profile, the link rows with their badge, version and dot, the about text,
// the diagnostics choice and the sign-out with its confirmation.
#include "campus_scenario.h"
#include "support/test_main.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/presentation/mine/mine_tab_model.h"
#include "features/ops/application/ops_controller.h"
#include "shared/widgets/app_icons.h"
#include "support/event_loop.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;

namespace {

// Has to match the user name the scenario signs in with, since the test over the controllers
// expects the id line to be built from it before a profile arrives.
const QString kUser = QStringLiteral("2024010101");

// "label:value" of each detail row.
QStringList rowTexts(const QVariantList &rows)
{
    QStringList texts;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        texts.append(map.value(QStringLiteral("label")).toString() + u':' + map.value(QStringLiteral("value")).toString());
    }
    return texts;
}

// Reads one field from every row, in row order. A row without the field yields an empty string, so
// a missing key and an empty one look the same in a comparison.
QStringList column(const QVariantList &rows, const char *name)
{
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(QLatin1String(name)).toString());
    return values;
}

} // namespace

// The profile view and the link targets are tested as plain functions of their input, without a
// tab; the other tests open a tab over the scenario's controllers. The scenario is new for each
// test and each data row, and outlives the tab, which is a local of the test function.
class MineTabModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CampusScenario> scenario;

    // Hands over all three controllers and then drains the events, so that work queued by
    // connecting them is done before the test looks at the model. Answers that should be there
    // from the start must be served before this call.
    std::unique_ptr<MineTabModel> tab()
    {
        auto model = std::make_unique<MineTabModel>();
        model->setAuth(&scenario->auth());
        model->setCampus(&scenario->campus());
        model->setOps(&scenario->ops());
        drainEvents();
        return model;
    }

    // Sets the answer only; the tests that use it start the load afterwards. College, major, class
    // and grade are all filled in, which is why those tests expect four detail rows.
    void serveFullProfile()
    {
        scenario->serveProfile({{QStringLiteral("studentId"), QStringLiteral("2023001")},
            {QStringLiteral("name"), QStringLiteral("王小明")}, {QStringLiteral("college"), QStringLiteral("信息学院")},
            {QStringLiteral("major"), QStringLiteral("软件工程")}, {QStringLiteral("className"), QStringLiteral("软工2301")},
            {QStringLiteral("grade"), QStringLiteral("2023")}});
    }

private Q_SLOTS:
    void init() { scenario = std::make_unique<CampusScenario>(); }
    void cleanup() { scenario.reset(); }

    // The header, the failure strip and the details for one profile state and user name.
    void header_data()
    {
        // The phase travels as an int and header() casts it back to ResourcePhase. Phase, failure
        // and profile are separate columns, so a row can combine a failed phase with a profile
        // that is still there.
        QTest::addColumn<int>("phase");
        QTest::addColumn<QStringList>("profile"); // id, name, college, major, class, grade; empty: none
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("nameLoading");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idLine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("rows");

        const int idle = int(ResourcePhase::idle);
        const int loading = int(ResourcePhase::loading);
        const int ready = int(ResourcePhase::ready);
        const int failure = int(ResourcePhase::failure);
        const QStringList full {QStringLiteral("2023001"), QStringLiteral("王小明"), QStringLiteral("信息学院"),
            QStringLiteral("软件工程"), QStringLiteral("软工2301"), QStringLiteral("2023")};
        // The rows keep this order: college, major, class, grade. A row whose value is empty drops
        // out and the others move up, as the "empty major left out" row shows.
        const QStringList allRows {QStringLiteral("学院:信息学院"), QStringLiteral("专业:软件工程"),
            QStringLiteral("班级:软工2301"), QStringLiteral("年级:2023")};
        // The id line expected as long as there is no profile: it falls back to the session's user
        // name.
        const QString id = QStringLiteral("学号 ") + kUser;

        // Without a profile the name counts as loading in every phase but failure, so an idle
        // state looks the same as a running load. The placeholder "同学" is expected in either case.
        QTest::addRow("before any load") << idle << QStringList() << false << kUser << true << QStringLiteral("同学")
                                         << id << QString() << QStringList();
        QTest::addRow("first load") << loading << QStringList() << false << kUser << true << QStringLiteral("同学")
                                    << id << QString() << QStringList();
        // The failure strip appears only when there is no profile to show. With a profile kept
        // from before, the "refresh failed" row expects an empty text although the state holds the
        // same failure.
        QTest::addRow("first load failed") << failure << QStringList() << true << kUser << false
                                           << QStringLiteral("同学") << id << QStringLiteral("网络不可用")
                                           << QStringList();
        // With neither a profile nor a user name the id line is empty altogether, not a bare "学号 "
        // label.
        QTest::addRow("no session, no profile") << loading << QStringList() << false << QString() << true
                                                << QStringLiteral("同学") << QString() << QString() << QStringList();
        QTest::addRow("profile") << ready << full << false << kUser << false << QStringLiteral("王小明")
                                 << QStringLiteral("学号 2023001") << QString() << allRows;
        QTest::addRow("refresh failed, profile kept")
            << failure << full << true << kUser << false << QStringLiteral("王小明") << QStringLiteral("学号 2023001")
            << QString() << allRows;
        // The fallback to the user name depends on whether a profile exists, not on whether its id
        // is filled. Once one is there, an empty id leaves the line empty, while an empty name
        // still gives the placeholder.
        QTest::addRow("profile without name or id: no user name instead")
            << ready
            << QStringList {QString(), QString(), QStringLiteral("信息学院"), QStringLiteral("软件工程"),
                   QStringLiteral("软工2301"), QStringLiteral("2023")}
            << false << kUser << false << QStringLiteral("同学") << QString() << QString() << allRows;
        QTest::addRow("empty major left out")
            << ready
            << QStringList {QStringLiteral("2023001"), QStringLiteral("王小明"), QStringLiteral("信息学院"), QString(),
                   QStringLiteral("软工2301"), QStringLiteral("2023")}
            << false << kUser << false << QStringLiteral("王小明") << QStringLiteral("学号 2023001") << QString()
            << QStringList {QStringLiteral("学院:信息学院"), QStringLiteral("班级:软工2301"), QStringLiteral("年级:2023")};
        QTest::addRow("no details at all")
            << ready
            << QStringList {QStringLiteral("2023001"), QStringLiteral("王小明"), QString(), QString(), QString(), QString()}
            << false << kUser << false << QStringLiteral("王小明") << QStringLiteral("学号 2023001") << QString()
            << QStringList();
    }

    void header()
    {
        QFETCH(int, phase);
        QFETCH(QStringList, profile);
        QFETCH(bool, failed);
        QFETCH(QString, user);

        ResourceState<StudentProfile> state;
        state.phase = ResourcePhase(phase);
        // An empty list leaves the data unset, which is the "no profile" case. Any other list must
        // have all six entries, because they are read by index; a detail that is absent is written
        // as an empty string.
        if (!profile.isEmpty())
            state.data = StudentProfile(profile[0], profile[1], profile[2], profile[3], profile[4], profile[5]);
        if (failed)
            state.failure = CampusFailure(CampusFailureKind::network, QStringLiteral("网络不可用"));
        const MineProfileView view = MineProfileView::of(state, user);

        QTEST(view.nameLoading, "nameLoading");
        QTEST(view.name, "name");
        QTEST(view.idLine, "idLine");
        QTEST(view.failure, "failure");
        QTEST(rowTexts(view.infoRows), "rows");
    }

    // Over the controllers: the session's user name before the profile, the profile once it
    // arrives, and the last signed-in profile while signing out and after (the controllers
    // have been emptied by then).
    void headerFollowsTheControllersAndKeepsTheLastSignedInView()
    {
        serveFullProfile();
        // Held before the tab opens and the load starts, so the answer cannot arrive until
        // releaseCampus(). That keeps the loading state and the user-name fallback in view for the
        // next two checks.
        scenario->holdCampus();
        const auto model = tab();
        scenario->loadProfile();
        QVERIFY(model->nameLoading());
        QCOMPARE(model->idLine(), QStringLiteral("学号 ") + kUser);

        scenario->releaseCampus();
        QCOMPARE(model->name(), QStringLiteral("王小明"));
        QCOMPARE(model->infoRows().size(), 4);

        // Slows the session service before the sign-out starts; otherwise it could be over before
        // signingOut() is checked. Moving the clock on by two seconds then lets it complete.
        scenario->slowSignIn();
        model->signOutConfirmed(true);
        drainEvents();
        QVERIFY(scenario->signingOut());
        scenario->advanceSeconds(2);
        QVERIFY(!scenario->signedIn() && !scenario->signingOut());
        // Proves that the controller no longer holds a profile. The name, id and four rows checked
        // next can then only come from the view the tab kept.
        QVERIFY(!scenario->campus().profile().state().data);
        QCOMPARE(model->name(), QStringLiteral("王小明"));
        QCOMPARE(model->idLine(), QStringLiteral("学号 2023001"));
        QCOMPARE(model->infoRows().size(), 4);
    }

    void retryLoadsTheProfile()
    {
        // The failure is set up before the load, and the good answer replaces it before the retry.
        // The retry alone must clear the failure text and bring the name; nothing else starts a
        // load in between.
        scenario->failProfile();
        const auto model = tab();
        scenario->loadProfile();
        QCOMPARE(model->failure(), QStringLiteral("网络不可用，请稍后重试"));
        QVERIFY(!model->nameLoading());

        serveFullProfile();
        model->retryProfile();
        drainEvents();
        QCOMPARE(model->failure(), QString());
        QCOMPARE(model->name(), QStringLiteral("王小明"));
    }

    // Where each row leads: the graduation placeholder by its feature name, the three service
    // routes by the shell's route names, the two sheets with the labels of their barriers, the
    // about dialog; an action the tab does not know leads nowhere.
    void linkTargets_data()
    {
        // The plain literals become QStrings through Qt Test's overload for const char*, which
        // reads them as UTF-8. Target and barrier label are filled independently of each other:
        // "about" has neither.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("barrier");
        QTest::addRow("graduation") << "graduation" << "feature" << "毕业情况" << "";
        QTest::addRow("theme") << "theme" << "themeSheet" << "" << "关闭主题设置";
        QTest::addRow("reminders") << "reminders" << "reminderSheet" << "" << "关闭课前提醒设置";
        QTest::addRow("announcements") << "announcements" << "opsRoute" << "announcements" << "";
        QTest::addRow("update is the updates route") << "update" << "opsRoute" << "updates" << "";
        QTest::addRow("feedback") << "feedback" << "opsRoute" << "feedback" << "";
        QTest::addRow("about") << "about" << "about" << "" << "";
        QTest::addRow("unknown") << "library" << "" << "" << "";
        QTest::addRow("case matters") << "About" << "" << "" << "";
        QTest::addRow("empty") << "" << "" << "" << "";
    }

    void linkTargets()
    {
        QFETCH(QString, action);
        // Actions are compared exactly, so "About" finds nothing although "about" does. An unknown
        // action gives a target with every field empty, which linkRows() relies on to detect a row
        // that leads nowhere.
        const MineLinkTarget target = MineLinkTarget::of(action);
        QTEST(target.opens, "opens");
        QTEST(target.target, "target");
        QTEST(target.barrierLabel, "barrier");
    }

    // A count of zero gives an empty badge, not "0". Badge and dot come from separate facts: one
    // unread announcement without an update shows a badge and no dot.
    void linkRows_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("dot");

        QTest::addRow("nothing unread, no update") << 0 << false << QString() << false;
        QTest::addRow("one unread") << 1 << false << QStringLiteral("1") << false;
        QTest::addRow("three unread and an update") << 3 << true << QStringLiteral("3") << true;
    }

    void linkRows()
    {
        QFETCH(int, unread);
        QFETCH(bool, update);
        // Served before the tab opens, so the model is built with these values; the change on an
        // open tab has its own test below.
        scenario->serveOps(unread, update, QString());
        const auto model = tab();

        const QVariantList rows = model->linkRows();
        QCOMPARE(column(rows, "title"),
            (QStringList {QStringLiteral("毕业情况"), QStringLiteral("主题与外观"), QStringLiteral("课前提醒"),
                QStringLiteral("公告与动态"), QStringLiteral("检查更新"), QStringLiteral("意见反馈"),
                QStringLiteral("关于栖禾Duvu")}));
        // Empty entries mark the rows without a key, the first and the last. The list is compared
        // whole, so adding or moving a row means changing both this list and the titles above.
        QCOMPARE(column(rows, "key"),
            (QStringList {QString(), QStringLiteral("mine.theme"), QStringLiteral("mine.courseReminders"),
                QStringLiteral("mine.announcements"), QStringLiteral("mine.checkUpdate"), QStringLiteral("mine.feedback"),
                QString()}));
        // Every row carries its target, so the tab opens nothing the model did not name.
        for (const QVariant &row : rows) {
            const QVariantMap map = row.toMap();
            const MineLinkTarget target = MineLinkTarget::of(map.value(QStringLiteral("action")).toString());
            // A row whose action has no known target would have an empty opens field; the message
            // names that action.
            QVERIFY2(!target.opens.isEmpty(), qPrintable(map.value(QStringLiteral("action")).toString()));
            QCOMPARE(map.value(QStringLiteral("opens")).toString(), target.opens);
            QCOMPARE(map.value(QStringLiteral("target")).toString(), target.target);
            QCOMPARE(map.value(QStringLiteral("barrierLabel")).toString(), target.barrierLabel);
        }
        // An icon name is a plain string, so a typing error would not stop the build. Each one is
        // looked up among the names the app can draw, and the failure message shows the one not
        // found.
        const QStringList drawn = widgets::appIconNames();
        for (const QString &icon : column(rows, "icon"))
            QVERIFY2(drawn.contains(icon), qPrintable(icon));

        QTEST(model->unreadBadge(), "badge");
        QTEST(model->updateDot(), "dot");
        QCOMPARE(model->version(), QStringLiteral("v1.0.2 (9)"));
    }

    // Here the tab opens first and the data comes later. The spy is attached after opening, so
    // signals from the setup do not count. The test asks for at least one signal rather than an
    // exact number, since badge and dot may be announced together or apart.
    void badgeAndDotChangeWhenTheServiceOperationsNotify()
    {
        const auto model = tab();
        QCOMPARE(model->unreadBadge(), QString());
        QSignalSpy changed(model.get(), &MineTabModel::changed);
        scenario->serveOps(1, true, QString());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model->unreadBadge(), QStringLiteral("1"));
        QVERIFY(model->updateDot());
    }

    // An empty disclaimer selects the built-in text; any other replaces it as a whole, with
    // nothing of the built-in text added.
    void aboutText_data()
    {
        QTest::addColumn<QString>("disclaimer");
        QTest::addColumn<QString>("shown");

        QTest::addRow("empty: built-in")
            << QString()
            << QStringLiteral("面向澜屿理工学院学生的民间校园服务应用。\n\n民间开发版本，不代表学校官方应用。"
                              "数据来自学校相关系统，请以学校官方系统为准。");
        QTest::addRow("the backend's") << QStringLiteral("由同学们维护的校园助手。") << QStringLiteral("由同学们维护的校园助手。");
    }

    void aboutText()
    {
        QFETCH(QString, disclaimer);
        scenario->serveOps(0, false, disclaimer);
        const auto model = tab();
        QTEST(model->aboutText(), "shown");
        QCOMPARE(model->aboutVersionLine(), QStringLiteral("当前版本 v1.0.2 (9)"));
    }

    void diagnosticsChoiceGoesToItsOwner()
    {
        const auto model = tab();
        // The choice starts as on, so the later false has to come from the setter.
        QVERIFY(model->diagnosticsOptIn());
        model->setDiagnosticsOptIn(false);
        drainEvents();
        QVERIFY(!model->diagnosticsOptIn());
        // Reads the value back from the scenario's storage, not from the model. A value that was
        // never written would be an invalid QVariant, which does not equal QVariant(false), so an
        // unwritten choice fails the comparison.
        QCOMPARE(scenario->storedDiagnostics(), QVariant(false));
    }

    // Only a confirmation answered with true signs out; the barrier (no result) and "取消" do not.
    void signOutConfirmation_data()
    {
        // The result column is a QVariant because the type matters as much as the value. The text
        // "true" would become true through toBool(), yet that row expects no sign-out, so the
        // model has to check for a real bool.
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<bool>("signsOut");

        QTest::addRow("退出") << QVariant(true) << true;
        QTest::addRow("取消") << QVariant(false) << false;
        QTest::addRow("barrier") << QVariant() << false;
        QTest::addRow("a text is no answer") << QVariant(QStringLiteral("true")) << false;
    }

    void signOutConfirmation()
    {
        QFETCH(QVariant, result);
        QFETCH(bool, signsOut);
        // Keeps an accepted sign-out running while signingOut() is compared. If it finished at
        // once, the flag would already be down and the "退出" row would fail.
        scenario->slowSignIn();
        const auto model = tab();
        model->signOutConfirmed(result);
        drainEvents();
        QCOMPARE(model->signingOut(), signsOut);
        QCOMPARE(scenario->signOutCalls(), signsOut ? 1 : 0);
    }

    void secondConfirmationWhileSigningOutStartsNothing()
    {
        scenario->slowSignIn();
        const auto model = tab();
        model->signOutConfirmed(true);
        drainEvents();
        QVERIFY(model->signingOut());
        // Comes while the first sign-out is still under way, which the check above makes sure of.
        // The two seconds afterwards give a wrongly started second one time to show up in the
        // count, which must stay at one, and the flag must be down again at the end.
        model->signOutConfirmed(true);
        scenario->advanceSeconds(2);
        QCOMPARE(scenario->signOutCalls(), 1);
        QVERIFY(!model->signingOut());
    }
};

QIHE_TEST_GUILESS_MAIN(MineTabModelTest)
#include "tst_mine_tab_model.moc"
