// The campus side as one object: what a new sign-in situation empties, how the chosen dormitory
// room is remembered and restored, which resources read the cache and how long they stay fresh,
// the widget's view of the home timetable, and how it all ends.

#include "core/async/sleep_for.h"
#include "core/async/virtual_timer_source.h"
#include "core/platform/method_channel.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_fixtures.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_campus_repository.h"
#include "support/recording_host.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The sessions and the sample payment code share this account, so the sign-in and the campus data
// belong to one user.
const QString kControllerUser = u"2023110215"_s;
// Compared with the controller's notice word for word, so a change to that message has to be made
// here as well.
const QString kNotSaved = u"电量已查询，但宿舍未能保存，请稍后重试"_s;
// Stands for an absent optional in table columns, which hold plain QStrings. It is kept apart from
// the empty string, because an empty room is a value of its own: it can be asked for and written.
const QString kNone = u"<none>"_s;

// 2025-03-18 10:00 campus time, in the sample timetable's term.
async::Instant tuesdayMorning()
{
    // The sum is 02:00 UTC, which is 10:00 on a clock eight hours ahead.
    return async::Instant(std::chrono::sys_days(std::chrono::year(2025) / 3 / 18)) + 2h;
}

Schedule sampleSchedule()
{
    return Schedule::fromJson(fixtures::load("schedule.json"));
}

StudentProfile sampleProfile()
{
    return StudentProfile::fromJson(fixtures::load("profile.json"));
}

Grades sampleGrades()
{
    return Grades::fromJson(fixtures::load("grades.json"));
}

QList<Exam> sampleExams()
{
    QList<Exam> exams;
    // The reply is kept in a named variable because the loop walks a reference into it. Indexing
    // the temporary directly in the range expression would leave that reference dangling before
    // C++23.
    const Json reply = fixtures::load("exams.json");
    for (const Json &item : reply["exams"])
        exams.append(Exam::fromJson(item));
    return exams;
}

QList<CardAccount> sampleBalance()
{
    QList<CardAccount> accounts;
    const Json reply = fixtures::load("card_balance.json");
    for (const Json &item : reply["accounts"])
        accounts.append(CardAccount::fromJson(item));
    return accounts;
}

ElectricityAccount reading(const QString &room)
{
    // Only the room text varies; building, number and quantity are fixed. Two readings therefore
    // differ by the room asked for, which lets a test tell whose reading is on show.
    return ElectricityAccount(DormRoom(room, u"北区3号楼"_s, u"512"_s), Quantity(u"8.26"_s, u"度"_s));
}

// No training records, a second later on `timers`.
QCoro::Task<QList<TrainingRecord>> noTrainingRecords(async::TimerSource *timers)
{
    // The second is virtual, so this task ends only when a test advances the timers. It matches
    // the one-second delay the tests give the fake repository, so training goes through the same
    // steps as the other resources.
    auto sleep = async::sleepFor(*timers, 1s);
    co_await std::move(sleep);
    co_return QList<TrainingRecord>();
}

// The record the cache holds for `operation`.
CampusRecord cachedRecord(const QString &operation)
{
    // Each branch returns its own record type, which converts to CampusRecord. The empty training
    // list is spelled with its type for that reason. An operation without a branch gets an
    // electricity reading, so a new resource needs a branch here.
    if (operation == u"jw.profile")
        return sampleProfile();
    if (operation == u"jw.schedule")
        return sampleSchedule();
    if (operation == u"jw.grades")
        return sampleGrades();
    if (operation == u"jw.exams")
        return sampleExams();
    if (operation == u"jw.training")
        return QList<TrainingRecord>();
    if (operation == u"newcard.balance")
        return sampleBalance();
    return reading(u"B3-0512"_s);
}

QString describe(const CampusCacheQuery &query)
{
    if (std::holds_alternative<std::monostate>(query))
        return u"none"_s;
    // Both values go into one arg call, which replaces the markers in a single pass. Chained calls
    // would also replace a "%2" that happened to be part of the term.
    if (const auto *grades = std::get_if<GradesCacheQuery>(&query))
        return u"grades term=%1 mode=%2"_s.arg(grades->term.value_or(kNone), nameOf(grades->mode));
    if (const auto *room = std::get_if<RoomCacheQuery>(&query))
        return u"room '%1'"_s.arg(room->room);
    if (const auto *schedule = std::get_if<ScheduleCacheQuery>(&query))
        return u"schedule term=%1"_s.arg(schedule->term.value_or(kNone));
    return u"transactions"_s;
}

QString textOf(const std::optional<QString> &value)
{
    // An optional holding an empty string stays empty here; only a missing value becomes the
    // marker.
    return value.value_or(kNone);
}

void run(QCoro::Task<> task)
{
    // Spins an event loop until the task ends. It does not advance the virtual timers, so a task
    // that waits for virtual time would block here; such work goes through step instead.
    QCoro::waitFor(std::move(task));
}

} // namespace

// Runs the real campus and sign-in controllers over fake repositories, a manual clock and virtual
// timers. init builds a fresh, signed-in set for each row. Tests then set the fake's on... hooks
// to decide replies, let events or virtual seconds pass, and compare controller state with the
// calls the fake has logged.
class TestCampusController : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    // Built on a reference to the clock, so the clock is created first and destroyed last.
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::shared_ptr<FakeAuthRepository> authRepo;
    std::unique_ptr<auth::AuthController> auth;
    std::unique_ptr<RecordingHost> host;
    std::shared_ptr<FakeCampusRepository> repo;
    std::unique_ptr<CampusController> controller;
    // Counts the runs of onDispose, to show that a second dispose does not call it again and that
    // plain destruction does not call it at all.
    int disposals = 0;
    // The parts still running when onDispose ran.
    QStringList runningAtDispose;
    // The training fetch is handed in by the caller and bypasses the repository, so the
    // repository's call log cannot count it.
    int trainingFetches = 0;

    auth::AuthSession session(const QString &token, std::chrono::seconds expiresIn) const
    {
        // Expiry is measured on the manual clock, so a session ages only when a test moves that
        // clock.
        return auth::AuthSession(token, kControllerUser, u"password"_s, clock->now() + expiresIn);
    }

    void signIn(const QString &token)
    {
        // The handler stays installed after this helper returns, so it keeps its own copy of the
        // token. A later sign-in replaces it, which gives each session the token of its own call.
        authRepo->onSignIn = [this, token](auto, auto, auto, auto) { return session(token, 2h); };
        run(auth->signIn(kControllerUser, u"pw"_s));
        // A failed check leaves only this helper, not the test that called it; the failure is
        // still recorded.
        QCOMPARE(auth->state().phase(), auth::AuthPhase::authenticated);
    }

    // The values written to the room preference, in order.
    QStringList roomWrites() const
    {
        QStringList values;
        // The fake logs calls and arguments side by side, so one index serves both lists. A write
        // is logged when it is asked for: one that fails or is still held back counts too.
        for (qsizetype i = 0; i < repo->calls.size(); ++i) {
            const Json &args = repo->arguments[i];
            // The call is matched before the name is read, because other calls need not carry a
            // name and indexing a const Json by a missing key is undefined.
            if (repo->calls[i] == u"writePreference" && args["name"] == "room")
                values.append(args["value"].is_null()
                        ? kNone
                        : QString::fromStdString(args["value"].get<std::string>()));
        }
        return values;
    }

    int roomReads() const
    {
        // Counts attempts, not successes: a read that throws is included, as the
        // unreadable-preference row of the restore test expects.
        int reads = 0;
        for (qsizetype i = 0; i < repo->calls.size(); ++i) {
            if (repo->calls[i] == u"readPreference" && repo->arguments[i]["name"] == "room")
                ++reads;
        }
        return reads;
    }

    // The rooms whose reading was asked for, in order.
    QStringList roomsAsked() const
    {
        QStringList rooms;
        // A load shows up here only once it has passed its cache read. A room replaced during that
        // read is never listed, and the user's own room appears as an empty string.
        for (qsizetype i = 0; i < repo->calls.size(); ++i) {
            if (repo->calls[i] == u"electricity")
                rooms.append(QString::fromStdString(repo->arguments[i]["room"].get<std::string>()));
        }
        return rooms;
    }

    // An empty call name stands for the training records, the one resource without a repository
    // call.
    int requests(const QString &call) const { return call.isEmpty() ? trainingFetches : repo->count(call); }

    // With replies taking a second of virtual time: lets `seconds` pass, one at a time.
    void step(int seconds = 8)
    {
        // Events are drained before each second so that work woken by the last tick can start its
        // next wait. Cache read, reading and save form a chain of three one-second waits, each
        // starting where the previous one ended; one large jump could pass the first before the
        // others had begun. The default of eight seconds leaves room beyond that chain.
        for (int i = 0; i < seconds; ++i) {
            drainEvents();
            timers->advance(1s);
        }
        // Lets whatever the last second woke run to its end before the caller looks at the state.
        drainEvents();
    }

    QList<ResourceControllerBase *> resources() const
    {
        // The home tab's timetable is a resource separate from the timetable screen's, so both are
        // listed. The pointers lead into the controller and hold only until it is reset.
        return {&controller->profile(), &controller->schedule(), &controller->grades(), &controller->exams(),
            &controller->training(), &controller->balance(), &controller->electricity(),
            &controller->home().schedule()};
    }

    // Uses the same names as load, and the two have to be kept in step. A name without a branch
    // means the home timetable in both.
    ResourceControllerBase &resource(const QString &name) const
    {
        if (name == u"profile")
            return controller->profile();
        if (name == u"schedule")
            return controller->schedule();
        if (name == u"grades")
            return controller->grades();
        if (name == u"exams")
            return controller->exams();
        if (name == u"training")
            return controller->training();
        if (name == u"balance")
            return controller->balance();
        if (name == u"electricity")
            return controller->electricity();
        return controller->home().schedule();
    }

    Completion load(const QString &name)
    {
        if (name == u"profile")
            return controller->loadProfile();
        if (name == u"schedule")
            return controller->loadSchedule();
        if (name == u"grades")
            return controller->loadGrades();
        if (name == u"exams")
            return controller->loadExams();
        // Unlike the others, this load takes its fetch from the caller. The count goes up when the
        // fetch starts, not when it ends, so a request that is still out is already counted.
        if (name == u"training")
            return controller->training().load([this] {
                ++trainingFetches;
                return noTrainingRecords(timers.get());
            });
        if (name == u"balance")
            return controller->loadBalance();
        // The blanks are there on purpose: the cache key and the request are later expected to
        // hold "B3-0512" without them.
        if (name == u"electricity")
            return controller->loadElectricity(u" B3-0512 "_s);
        return controller->home().load();
    }

    QStringList stillRunning() const
    {
        // Collects names rather than a count, so a failed comparison says which part was still
        // alive.
        QStringList running;
        for (ResourceControllerBase *resource : resources()) {
            if (!resource->isDisposed())
                running.append(resource->operation());
        }
        if (!controller->home().isDisposed())
            running.append(u"home"_s);
        if (!controller->courseActivities().isDisposed())
            running.append(u"courseActivities"_s);
        if (!controller->transactions().isDisposed())
            running.append(u"transactions"_s);
        if (!controller->payments().isDisposed())
            running.append(u"payments"_s);
        if (!controller->campusCode().isDisposed())
            running.append(u"campusCode"_s);
        return running;
    }

    // Every resource and part with something in it, a room chosen whose save failed, and this
    // session's preferences restored.
    void fillEverything()
    {
        // Only the room write fails. The reading is still shown, and the failed save leaves the
        // notice that callers later expect to be kept or emptied.
        repo->onWritePreference = [](const QString &name, const std::optional<QString> &) {
            if (name == u"room")
                throw std::runtime_error("keychain locked");
        };
        waitForFuture(controller->home().load());
        // The refresh is needed because the home tab was loaded just before: without it the screen
        // would take over the home timetable instead of making its own request.
        waitForFuture(controller->loadSchedule(true));
        waitForFuture(controller->loadGrades());
        waitForFuture(controller->loadBalance());
        // This fetch waits for virtual time, so waiting on the future would never end. One step of
        // a second completes it.
        auto training = load(u"training"_s);
        step(1);
        QVERIFY(training.isFinished());
        waitForFuture(controller->loadElectricity(u" B3-0512 "_s));
        waitForFuture(controller->transactions().load());
        waitForFuture(controller->payments().loadCardConfig());
        waitForFuture(controller->campusCode().setVisible(true));
        // Runs after a room was chosen, so the saved room is read but does not replace the choice.
        // It also uses up this session's single restore, which makes a second read a sign of a
        // reset.
        waitForFuture(controller->restorePreferences());
        drainEvents();
        // Saves made after this point succeed again.
        repo->onWritePreference = nullptr;

        // A failed check returns only from this helper, so the caller has to ask whether the test
        // has failed before it goes on.
        for (ResourceControllerBase *resource : resources())
            QCOMPARE(resource->phase(), ResourcePhase::ready);
        QVERIFY(controller->transactions().state().hasLoaded);
        QCOMPARE(controller->payments().cardConfig().phase(), ResourcePhase::ready);
        QVERIFY(controller->campusCode().isVisible());
        QCOMPARE(controller->campusCode().phase(), ResourcePhase::ready);
        QCOMPARE(controller->electricityRoom(), std::optional(u"B3-0512"_s));
        QCOMPARE(controller->roomNotice(), std::optional(kNotSaved));
        QCOMPARE(roomReads(), 1);
    }

private slots:
    void init()
    {
        clock = std::make_unique<async::ManualClock>(tuesdayMorning());
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        authRepo = std::make_shared<FakeAuthRepository>();
        auth = std::make_unique<auth::AuthController>(authRepo, nullptr, *clock, *timers);
        host = std::make_unique<RecordingHost>();
        // The controller is built while someone is signed in, so the first sign-in is its starting
        // point and not a change that empties anything.
        signIn(u"qh2_a"_s);

        repo = std::make_shared<FakeCampusRepository>();
        repo->onProfile = [] { return sampleProfile(); };
        repo->onSchedule = [] { return sampleSchedule(); };
        repo->onGrades = [](GradeMode) { return sampleGrades(); };
        repo->onExams = [](std::optional<QString>) { return sampleExams(); };
        repo->onBalance = [] { return sampleBalance(); };
        repo->onElectricity = [](const QString &room) { return reading(room); };
        repo->onTransactions
            = [](const TransactionQuery &, qint64 pageNo) { return TransactionPage(pageNo, 20, {}); };
        repo->onCardRechargeConfig
            = [] { return CardRechargeConfig::fromJson(fixtures::load("card_recharge_config.json")); };
        repo->onElectricityRechargeConfig = [](const QString &) {
            return ElectricityRechargeConfig::fromJson(fixtures::load("electricity_recharge_config.json"));
        };
        repo->onCampusCode = [this] {
            return CampusCode(u"code-1"_s, u"12.34"_s, kControllerUser, u"林晓雨"_s, true, false, clock->now() + 60s);
        };

        disposals = 0;
        runningAtDispose.clear();
        trainingFetches = 0;
        controller = std::make_unique<CampusController>(
            auth.get(),
            [this] {
                // The controller is inspected from inside its own callback, which works only while
                // the unique_ptr still holds it. reset clears the pointer before the destructor
                // runs, so this callback depends on disposal being asked for through dispose.
                ++disposals;
                runningAtDispose = stillRunning();
            },
            repo, *clock, *timers);
        // Work queued by the constructor runs now, so it cannot mix with what a test does first.
        drainEvents();
    }

    void cleanup()
    {
        // The controller goes first because it holds a raw pointer to the sign-in controller. Held
        // replies are then released and drained while the repository, timers and clock still
        // exist, since suspended work may touch them when it wakes. The clock goes last because
        // the timers refer to it.
        controller.reset();
        auth.reset();
        if (repo)
            repo->releaseReplies();
        drainEvents();
        host.reset();
        repo.reset();
        authRepo.reset();
        timers.reset();
        clock.reset();
    }

    // A notification of the sign-in that keeps both its revision and whether it is signed in (a
    // token renewal, say) leaves everything; any other empties everything and forgets the room.
    void signInChanges_data()
    {
        // Two rows show why the revision alone or the sign-in state alone cannot decide: a refused
        // renewal keeps the revision but ends signed out, and signing out and in again ends signed
        // in under a new revision. Both must empty everything.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sameRevision");
        QTest::addColumn<bool>("resets");
        QTest::addRow("token renewed") << "renewed" << true << false;
        QTest::addRow("renewal failed, session kept") << "renewal network failure" << true << false;
        QTest::addRow("renewal refused, signed out") << "renewal refused" << true << true;
        QTest::addRow("signed out") << "sign out" << false << true;
        QTest::addRow("signed out and in again") << "sign out and in" << false << true;
        QTest::addRow("session invalidated") << "invalidate" << false << true;
    }

    void signInChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, sameRevision);
        QFETCH(bool, resets);
        fillEverything();
        // The rest compares against a filled controller and would only add misleading failures if
        // the filling went wrong.
        if (QTest::currentTestFailed())
            return;
        const qint64 revision = auth->revision();

        // Matches three rows: "renewed", "renewal network failure" and "renewal refused".
        if (change.startsWith(u"renew")) {
            // The session lasts two hours, so this leaves it 60 seconds: close to its end but not
            // yet expired.
            clock->advance(2h - 60s); // the session is due for renewal
            authRepo->onRefresh = [this, change](const auth::AuthSession &) {
                if (change == u"renewal network failure")
                    throw auth::AuthFailure(auth::AuthFailureKind::network, u"网络连接失败"_s);
                if (change == u"renewal refused")
                    throw auth::AuthFailure(auth::AuthFailureKind::unauthorized, u"登录状态已失效"_s);
                return session(u"qh2_b"_s, 2h);
            };
            run(auth->refreshSession());
            QCOMPARE(authRepo->count(u"refresh"_s), 1);
        } else if (change == u"invalidate") {
            // Names the token of the current session, the one init signed in with.
            run(auth->invalidateSession(u"qh2_a"_s));
        } else {
            run(auth->signOut());
            if (change == u"sign out and in")
                signIn(u"qh2_c"_s);
        }
        drainEvents();
        QCOMPARE(auth->revision() == revision, sameRevision);
        // A network failure during renewal counts as still signed in, unlike a refusal.
        QCOMPARE(auth->state().phase() == auth::AuthPhase::authenticated,
            change != u"renewal refused" && change != u"sign out" && change != u"invalidate");

        const ResourcePhase phase = resets ? ResourcePhase::idle : ResourcePhase::ready;
        for (ResourceControllerBase *resource : resources()) {
            QCOMPARE(resource->phase(), phase);
            QCOMPARE(resource->hasData(), !resets);
        }
        // Equality with a default state checks the whole state at once. After filling, hasLoaded
        // is set, so the two can only match again through a reset.
        QCOMPARE(controller->transactions().state() == TransactionsState {}, resets);
        QCOMPARE(controller->payments().cardConfig().phase(), phase);
        QCOMPARE(controller->campusCode().isVisible(), !resets);
        QCOMPARE(controller->campusCode().phase(), phase);
        QCOMPARE(textOf(controller->electricityRoom()), resets ? kNone : u"B3-0512"_s);
        QCOMPARE(textOf(controller->roomNotice()), resets ? kNone : kNotSaved);

        // The restore of the room runs once per sign-in session.
        waitForFuture(controller->restorePreferences());
        // fillEverything made the first read. After a reset the restore runs again and makes it
        // two, even if nobody is signed in; without a reset the earlier restore still counts.
        QCOMPARE(roomReads(), resets ? 2 : 1);
    }

    // Of two electricity loads in quick succession only the later saves its room.
    void electricityLoadsInSuccession_data()
    {
        // The later the second load starts, the further the first has come. Started at once, the
        // first is not even asked for; during the request it is asked but not saved; once its save
        // is out, both rooms are written, in order.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("between"); // what happens of the first before the second starts
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("written");
        QTest::addRow("two rooms at once") << " A1-101 "
                                           << "B2-202 "
                                           << "nothing" << QStringList {"B2-202"} << QStringList {"B2-202"};
        QTest::addRow("one room twice at once")
            << "A1-101"
            << " A1-101"
            << "nothing" << QStringList {"A1-101"} << QStringList {"A1-101"};
        QTest::addRow("second while the first is asked")
            << "A1-101"
            << "B2-202"
            << "request out" << QStringList {"A1-101", "B2-202"} << QStringList {"B2-202"};
        QTest::addRow("second while the first is saved")
            << "A1-101"
            << "B2-202"
            << "save out" << QStringList {"A1-101", "B2-202"} << QStringList {"A1-101", "B2-202"};
        QTest::addRow("one after the other")
            << "A1-101"
            << "B2-202"
            << "done" << QStringList {"A1-101", "B2-202"} << QStringList {"A1-101", "B2-202"};
        // A blank room trims to the empty string, which is asked for and saved as such: written as
        // "", not as null.
        QTest::addRow("own room") << "A1-101"
                                  << "   "
                                  << "done" << QStringList {"A1-101", ""} << QStringList {"A1-101", ""};
    }

    void electricityLoadsInSuccession()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, between);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, written);
        // With these delays a load started at 0 s has its cache answer at 1 s, its reading at 2 s
        // and its save done at 3 s. The steps below aim between those points.
        repo->timers = timers.get();
        repo->delay = 1s; // cache read, reading and save each take a second

        auto firstLoad = controller->loadElectricity(first);
        // Checked before any event has run: the chosen room changes within the call itself, not
        // when the reading arrives.
        QCOMPARE(controller->electricityRoom(), std::optional(first.trimmed()));
        drainEvents();
        if (between == u"request out") {
            step(1); // the cache answered; the reading is asked for
            QCOMPARE(roomsAsked(), QStringList {first});
        } else if (between == u"save out") {
            step(2); // the reading arrived; the save is out
            QCOMPARE(roomWrites(), QStringList {first});
            // The load's future covers the save as well, so having the reading does not finish it.
            QVERIFY(!firstLoad.isFinished());
        } else if (between == u"done") {
            step();
            QVERIFY(firstLoad.isFinished());
        }
        auto secondLoad = controller->loadElectricity(second);
        step();

        // The first load's future completes even when the second overtook it, so a caller waiting
        // on it is not left hanging.
        QVERIFY(firstLoad.isFinished());
        QVERIFY(secondLoad.isFinished());
        QCOMPARE(roomsAsked(), asked);
        QCOMPARE(roomWrites(), written);
        // Where both rooms were written, the later one must be what remains stored.
        QCOMPARE(repo->preferences.value(u"room"_s), written.last());
        QCOMPARE(controller->electricityRoom(), std::optional(second.trimmed()));
        const auto &state = controller->electricity().state();
        QCOMPARE(state.phase, ResourcePhase::ready);
        QCOMPARE(state.data->room().query(), second.trimmed());
        QCOMPARE(describe(state.key), u"room '%1'"_s.arg(second.trimmed()));
        QCOMPARE(controller->roomNotice(), std::nullopt);
    }

    // The notice tells of a reading whose room was not saved; a failed reading saves nothing and
    // leaves the notice; the next successful save clears it.
    void roomNoticeFollowsTheSaves()
    {
        // The electricity sheet shows the notice at once: every change notifies, and only a change.
        QSignalSpy noticeChanged(controller.get(), &CampusController::roomNoticeChanged);
        // Throws for any preference, before anything is stored, so the room must be absent from
        // the preferences afterwards.
        repo->onWritePreference = [](const QString &, const std::optional<QString> &) {
            throw std::runtime_error("keychain locked");
        };
        waitForFuture(controller->loadElectricity(u"A1-101"_s));
        QCOMPARE(controller->electricity().phase(), ResourcePhase::ready);
        QCOMPARE(controller->electricity().state().data, std::optional(reading(u"A1-101"_s)));
        QCOMPARE(controller->roomNotice(), std::optional(kNotSaved));
        QCOMPARE(noticeChanged.size(), 1);
        QVERIFY(!repo->preferences.contains(u"room"_s));

        repo->onWritePreference = nullptr;
        repo->onElectricity = [](const QString &) -> ElectricityAccount {
            throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s);
        };
        waitForFuture(controller->loadElectricity(u"B2-202"_s, true));
        QCOMPARE(controller->electricity().phase(), ResourcePhase::failure);
        // A write is logged even when it throws, so this is the first room's attempt. The failed
        // reading of B2-202 adds none.
        QCOMPARE(roomWrites(), QStringList {"A1-101"});
        QCOMPARE(controller->roomNotice(), std::optional(kNotSaved));
        QCOMPARE(noticeChanged.size(), 1);
        // The chosen room follows the request, not its success: it moves to B2-202 although that
        // reading failed.
        QCOMPARE(controller->electricityRoom(), std::optional(u"B2-202"_s));

        repo->onElectricity = [](const QString &room) { return reading(room); };
        waitForFuture(controller->loadElectricity(u"C3-303"_s));
        QCOMPARE(controller->roomNotice(), std::nullopt);
        // One signal when the notice appeared and one when it cleared; the failed reading in
        // between sent none.
        QCOMPARE(noticeChanged.size(), 2);
        QCOMPARE(repo->preferences.value(u"room"_s), u"C3-303"_s);

        // A failed reading while there is no notice leaves none.
        repo->onElectricity = [](const QString &) -> ElectricityAccount {
            throw CampusFailure(CampusFailureKind::server, u"学校系统繁忙"_s);
        };
        // This room was read a moment ago and is still fresh, so only a refresh makes the request
        // that is meant to fail.
        waitForFuture(controller->loadElectricity(u"C3-303"_s, true));
        QCOMPARE(roomWrites(), (QStringList {"A1-101", "C3-303"}));
        QCOMPARE(controller->roomNotice(), std::nullopt);
    }

    // The outcome of a save that arrives after the sign-in changed, another room was asked for
    // or the controller was disposed belongs to the past and changes nothing.
    void lateSaveOutcome_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("notice");
        QTest::addRow("nothing") << "nothing" << kNotSaved;
        QTest::addRow("signed out") << "sign out" << kNone;
        QTest::addRow("another room failed to read") << "another room" << kNone;
        QTest::addRow("disposed") << "dispose" << kNone;
    }

    void lateSaveOutcome()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, notice);
        // The reading arrives; the save that follows waits and then fails.
        repo->onElectricity = [this](const QString &room) {
            // Replies are held from inside the reading's handler, so the cache read before it has
            // already passed and the save after it is the first to wait. Holding earlier would
            // stop the load before it got a reading.
            repo->holdReplies();
            return reading(room);
        };
        repo->onWritePreference = [](const QString &, const std::optional<QString> &) {
            throw std::runtime_error("keychain locked");
        };
        auto saving = controller->loadElectricity(u"A1-101"_s);
        drainEvents();
        QCOMPARE(roomWrites(), QStringList {"A1-101"});
        QVERIFY(!saving.isFinished());

        std::optional<QCoro::Task<>> signingOut;
        if (meanwhile == u"sign out") {
            // Started but not waited for here, so the sign-in changes while the save is still out.
            // The task is kept and finished after the save's outcome has been delivered.
            signingOut = auth->signOut();
        } else if (meanwhile == u"another room") {
            // The second room's reading fails, so it makes no save of its own. A notice in this
            // row could then only come from the first room's late failure.
            repo->onElectricity = [](const QString &) -> ElectricityAccount {
                throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s);
            };
            controller->loadElectricity(u"B2-202"_s);
        } else if (meanwhile == u"dispose") {
            controller->dispose();
        }
        repo->releaseReplies();
        waitForFuture(saving);
        if (signingOut)
            run(std::move(*signingOut));
        drainEvents();

        QCOMPARE(textOf(controller->roomNotice()), notice);
        // No row writes a second room, so the notice compared above can only stem from this one
        // save.
        QCOMPARE(roomWrites(), QStringList {"A1-101"});
    }

    // The room saved for the account is loaded once per session, unless a room was chosen.
    void restorePreferences_data()
    {
        // "before" is a room loaded ahead of the restore; "during" is a room loaded, or a
        // sign-out, while the preference is being read. "asked" lists the readings requested: a
        // missing, blank or unreadable preference must lead to none.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("room");
        QTest::addRow("saved room") << " B3-0512 " << false << ""
                                    << "" << QStringList {"B3-0512"} << "B3-0512";
        QTest::addRow("nothing saved") << kNone << false << ""
                                       << "" << QStringList {} << kNone;
        QTest::addRow("empty saved room") << "" << false << ""
                                          << "" << QStringList {} << kNone;
        QTest::addRow("blank saved room") << " \t " << false << ""
                                          << "" << QStringList {} << kNone;
        QTest::addRow("preference unreadable") << "B3-0512" << true << ""
                                               << "" << QStringList {} << kNone;
        QTest::addRow("room already chosen") << "B3-0512" << false << "C3-303"
                                             << "" << QStringList {"C3-303"} << "C3-303";
        QTest::addRow("signed out during the read") << "B3-0512" << false << ""
                                                    << "sign out" << QStringList {} << kNone;
        QTest::addRow("room chosen during the read") << "B3-0512" << false << ""
                                                     << "C3-303" << QStringList {"C3-303"} << "C3-303";
    }

    void restorePreferences()
    {
        QFETCH(QString, saved);
        QFETCH(bool, readFails);
        QFETCH(QString, before);
        QFETCH(QString, during);
        QFETCH(QStringList, asked);
        QFETCH(QString, room);
        if (!before.isEmpty())
            waitForFuture(controller->loadElectricity(before));
        // Stored after a room was chosen, the saved room differs from it (its own save did not
        // land), so a restore that ignored the choice would show.
        if (saved != kNone)
            repo->preferences.insert(u"room"_s, saved);
        if (readFails)
            repo->onReadPreference = [](const QString &) { throw std::runtime_error("keychain locked"); };

        // Two calls in a row must share one read. The second is later expected to be finished as
        // soon as the first is, without a wait of its own.
        auto first = controller->restorePreferences();
        auto second = controller->restorePreferences();
        std::optional<QCoro::Task<>> signingOut;
        std::optional<Completion> chosen;
        // No events are drained after the restore starts, so these steps happen before its answer
        // is handled.
        if (during == u"sign out")
            signingOut = auth->signOut();
        else if (!during.isEmpty())
            chosen = controller->loadElectricity(during);
        waitForFuture(first);
        QVERIFY(second.isFinished());
        if (signingOut)
            run(std::move(*signingOut));
        if (chosen)
            waitForFuture(*chosen);
        // Asked again in the same session, the restore is the one already done.
        if (!signingOut)
            QVERIFY(controller->restorePreferences().isFinished());
        drainEvents();

        // One read serves every call made within the session. The sign-out row leaves out the
        // repeated call above, because after a sign-out the restore would read again and make this
        // two.
        QCOMPARE(roomReads(), 1);
        QCOMPARE(roomsAsked(), asked);
        QCOMPARE(textOf(controller->electricityRoom()), room);
        if (room != kNone)
            QCOMPARE(controller->electricity().phase(), ResourcePhase::ready);
    }

    // Without a refresh, a timetable the home tab already holds shows at once and is not fetched
    // again while fresh.
    void scheduleStartsFromTheHomeTimetable_data()
    {
        QTest::addColumn<bool>("homeLoaded");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<int>("fetches");
        QTest::addRow("home timetable ready") << true << false << true << 0;
        QTest::addRow("home timetable ready, refresh") << true << true << false << 1;
        QTest::addRow("home timetable failed") << false << false << false << 1;
    }

    void scheduleStartsFromTheHomeTimetable()
    {
        QFETCH(bool, homeLoaded);
        QFETCH(bool, refresh);
        QFETCH(bool, seeded);
        QFETCH(int, fetches);
        // With the home load failing there is no timetable to take over, so the screen has to
        // fetch its own.
        if (!homeLoaded) {
            repo->onSchedule
                = []() -> Schedule { throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s); };
        }
        waitForFuture(controller->home().load());
        // A copy, not a reference: it keeps the home state as it was before the screen loaded, for
        // the comparisons below.
        const auto home = controller->home().schedule().state();
        QCOMPARE(home.phase, homeLoaded ? ResourcePhase::ready : ResourcePhase::failure);
        repo->onSchedule = [] { return sampleSchedule(); };
        // The home load has already made a timetable request, so only the requests beyond this
        // count belong to the screen.
        const int before = repo->count(u"schedule"_s);
        // One minute is well inside the 300 seconds a timetable stays fresh. It also separates now
        // from the home tab's fetch time, so the check of updatedAt shows that the original time
        // was taken over and not stamped anew.
        clock->advance(1min);

        auto done = controller->loadSchedule(refresh);
        const auto &schedule = controller->schedule().state();
        // Checked before any event has run: a takeover happens within the call, so the screen has
        // data at once. With a refresh there is no data yet at this point, even though the home
        // tab has some.
        QCOMPARE(schedule.data.has_value(), seeded);
        if (seeded) {
            QCOMPARE(schedule.phase, ResourcePhase::ready);
            QCOMPARE(schedule.data, home.data);
            QCOMPARE(schedule.updatedAt, home.updatedAt);
            QVERIFY(done.isFinished());
        }
        waitForFuture(done);
        drainEvents();
        QCOMPARE(repo->count(u"schedule"_s) - before, fetches);
        QCOMPARE(controller->schedule().phase(), ResourcePhase::ready);
        QCOMPARE(controller->schedule().state().data, std::optional(sampleSchedule()));
    }

    // Each resource shows its own cache entry for the key it loads under while its request runs,
    // and is not fetched again while its data is fresh.
    void eachResourceReadsItsCacheAndStaysFresh_data()
    {
        // "call" is the name in the fake's log and "request" the JSON logged with it; "operation"
        // and "key" describe the expected cache read. "freshFor" is in seconds: 300 for the jw
        // resources and 30 for balance and electricity.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("call"); // empty: the training records, which no operation loads
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("freshFor");
        QTest::addRow("profile") << "profile"
                                 << "profile"
                                 << "jw.profile"
                                 << "none"
                                 << "{}" << 300;
        QTest::addRow("timetable") << "schedule"
                                   << "schedule"
                                   << "jw.schedule"
                                   << "none"
                                   << "{}" << 300;
        QTest::addRow("grades") << "grades"
                                << "grades"
                                << "jw.grades"
                                << "grades term=<none> mode=bestByCourse"
                                << R"({"mode":"bestByCourse"})" << 300;
        QTest::addRow("exams") << "exams"
                               << "exams"
                               << "jw.exams"
                               << "none"
                               << R"({"semester":null})" << 300;
        QTest::addRow("training") << "training"
                                  << ""
                                  << "jw.training"
                                  << "none"
                                  << "" << 300;
        QTest::addRow("balance") << "balance"
                                 << "balance"
                                 << "newcard.balance"
                                 << "none"
                                 << "{}" << 30;
        QTest::addRow("electricity") << "electricity"
                                     << "electricity"
                                     << "newcard.electricity.account"
                                     << "room 'B3-0512'"
                                     << R"({"room":"B3-0512"})" << 30;
        // Same operation and key as the timetable screen, yet loaded through the home controller
        // into a resource of its own, so it is checked separately.
        QTest::addRow("home timetable") << "home"
                                        << "schedule"
                                        << "jw.schedule"
                                        << "none"
                                        << "{}" << 300;
    }

    void eachResourceReadsItsCacheAndStaysFresh()
    {
        QFETCH(QString, name);
        QFETCH(QString, call);
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(QString, request);
        QFETCH(int, freshFor);
        QStringList cacheReads;
        repo->onReadCached = [&cacheReads, this](const QString &op,
                                 const CampusCacheQuery &query) -> std::optional<CachedData<CampusRecord>> {
            cacheReads.append(op + u": "_s + describe(query));
            // The entry is an hour old, past even the 300-second limit. It is shown while the
            // request runs but cannot stand in for it.
            return CachedData<CampusRecord> {cachedRecord(op), clock->now() - 1h};
        };
        repo->timers = timers.get();
        repo->delay = 1s;
        ResourceControllerBase &target = resource(name);

        auto done = load(name);
        step(1); // the cache answers; the request goes out
        // Looks for the expected read among all of them, because a load may lead to other cache
        // reads too.
        QVERIFY(cacheReads.contains(operation + u": "_s + key));
        // The state between the two replies: still loading, but already showing the cached data
        // and marked as such.
        QCOMPARE(target.phase(), ResourcePhase::loading);
        QVERIFY(target.hasData());
        QVERIFY(target.fromCache());
        QCOMPARE(requests(call), 1);
        step();
        QVERIFY(done.isFinished());
        QCOMPARE(target.phase(), ResourcePhase::ready);
        QVERIFY(!target.fromCache());
        if (!call.isEmpty()) {
            // The position in the call log is also the position of its arguments. The last entry
            // is taken so that it belongs to the latest request.
            const qsizetype at = repo->calls.lastIndexOf(call);
            QCOMPARE(QString::fromStdString(repo->arguments[at].dump()), request);
        }

        // Without a delay the repeated load no longer depends on virtual time, so draining events
        // is enough to finish it.
        repo->delay = 0s;
        const async::Instant fetchedAt = *target.updatedAt();
        // Tests both sides of the limit, counted from the fetch: at 299 seconds (29 for the
        // 30-second resources) the data is still fresh and no request is made; at exactly 300 (or
        // 30) it is stale and a second one goes out.
        clock->set(fetchedAt + std::chrono::seconds(freshFor) - 1s);
        auto fresh = load(name);
        drainEvents();
        QVERIFY(fresh.isFinished());
        QCOMPARE(requests(call), 1);
        clock->set(fetchedAt + std::chrono::seconds(freshFor));
        auto stale = load(name);
        // The training fetch keeps its own one-second wait whatever the repository's delay is, so
        // time still has to pass here.
        step(2);
        QVERIFY(stale.isFinished());
        QCOMPARE(requests(call), 2);
        // The hook refers to a local list, so it is removed before that list goes away and cleanup
        // drains the remaining events.
        repo->onReadCached = nullptr;
    }

    // The payment configurations and the payment code are always asked afresh.
    void paymentsAndCodeReadNoCache()
    {
        waitForFuture(controller->payments().loadCardConfig());
        waitForFuture(controller->payments().loadElectricityConfig(u"B3-0512"_s));
        waitForFuture(controller->campusCode().setVisible(true));
        drainEvents();
        QCOMPARE(controller->payments().cardConfig().phase(), ResourcePhase::ready);
        QCOMPARE(controller->payments().electricityConfig().phase(), ResourcePhase::ready);
        QCOMPARE(controller->campusCode().phase(), ResourcePhase::ready);
        // The count runs from the creation of the fake, so it also shows that building the
        // controller reads no cache.
        QCOMPARE(repo->count(u"readCached"_s), 0);
    }

    // The widget source passes on the home controller's notifications and shows the home tab's
    // timetable, not the timetable screen's.
    void widgetSourceFollowsTheHomeTimetable()
    {
        CampusWidgetSource &source = controller->widgetSource();
        QSignalSpy sourceChanged(&source, &WidgetScheduleSource::changed);
        QSignalSpy homeChanged(&controller->home(), &HomeController::changed);

        waitForFuture(controller->loadSchedule(true));
        QCOMPARE(controller->schedule().phase(), ResourcePhase::ready);
        // The timetable screen has data by now, yet the widget shows none: it depends on the home
        // tab alone.
        QCOMPARE(source.widgetSchedule(), std::nullopt);
        QCOMPARE(source.widgetCalendar(), std::nullopt);

        waitForFuture(controller->home().load());
        QCOMPARE(source.widgetSchedule(), std::optional(sampleSchedule()));
        QVERIFY(source.widgetCalendar().has_value());
        QCOMPARE(source.widgetCalendar(), controller->home().calendar());
        QVERIFY(homeChanged.size() > 0);
        // The counts must be equal, not just both above zero: each home notification is passed on
        // once.
        QCOMPARE(sourceChanged.size(), homeChanged.size());

        controller->home().setActive(true);
        QCOMPARE(sourceChanged.size(), homeChanged.size());

        // After dispose it passes nothing on, neither to its listeners nor to one that comes late.
        source.dispose();
        // Up to here both counts were equal, so this number also serves as the home controller's
        // count at the moment of disposal.
        const auto relayed = sourceChanged.size();
        QSignalSpy lateListener(&source, &WidgetScheduleSource::changed);
        controller->home().setActive(false);
        controller->home().setActive(true);
        timers->advance(2min);
        // Shows that the home controller did go on notifying; otherwise the silence of the source
        // would prove nothing.
        QVERIFY(homeChanged.size() > relayed);
        QCOMPARE(sourceChanged.size(), relayed);
        QCOMPARE(lateListener.size(), 0);
    }

    // Dispose ends every part before onDispose runs, once; afterwards loads complete at once
    // without a request, and the sign-in no longer reaches the controller.
    void disposeEndsEverything()
    {
        waitForFuture(controller->home().load());
        waitForFuture(controller->loadElectricity(u"A1-101"_s));
        QCOMPARE(controller->electricityRoom(), std::optional(u"A1-101"_s));
        // Holding replies from here keeps the B2-202 load unfinished when dispose comes, after
        // A1-101 has been read and saved in full.
        repo->holdReplies();
        auto inFlight = controller->loadElectricity(u"B2-202"_s);
        drainEvents();

        controller->dispose();
        QCOMPARE(disposals, 1);
        // The list was taken inside onDispose, so an empty one means that every part had already
        // ended when the callback ran.
        QCOMPARE(runningAtDispose, QStringList());
        QVERIFY(controller->isDisposed());
        controller->dispose();
        QCOMPARE(disposals, 1);

        repo->releaseReplies();
        waitForFuture(inFlight);
        drainEvents();
        // The load that was in flight completes but saves nothing: B2-202 never reaches the
        // preference.
        QCOMPARE(roomWrites(), QStringList {"A1-101"});
        QCOMPARE(controller->roomNotice(), std::nullopt);

        const qsizetype callsBefore = repo->calls.size();
        // Most of these ask for a refresh, so fresh data cannot be the reason that no request
        // follows.
        const QList<Completion> loads {controller->loadProfile(), controller->loadSchedule(),
            controller->loadSchedule(true), controller->loadGrades(true), controller->loadExams(true),
            controller->loadBalance(true), controller->loadElectricity(u"C3-303"_s, true),
            controller->restorePreferences(), controller->home().load(true)};
        for (const Completion &done : loads)
            QVERIFY(done.isFinished());
        drainEvents();
        QCOMPARE(repo->calls.size(), callsBefore);
        // The room stays at B2-202, chosen before dispose; the later call for C3-303 does not even
        // change the choice.
        QCOMPARE(controller->electricityRoom(), std::optional(u"B2-202"_s));

        // Signing out reaches neither the controller nor its class reminders any more.
        host->clearCalls();
        // Earlier channel calls were cleared, so whatever the host records from here on would come
        // from this sign-out.
        run(auth->signOut());
        drainEvents();
        QCOMPARE(controller->electricityRoom(), std::optional(u"B2-202"_s));
        // A sign-out that still reached the controller would have set this to idle.
        QCOMPARE(controller->profile().phase(), ResourcePhase::ready);
        QCOMPARE(host->methods(QString::fromUtf16(platform::kCourseActivitiesChannel)), QStringList());
        QCOMPARE(disposals, 1);
    }

    // Work still out when the controller goes away finds it gone and touches nothing.
    void destroyedWithWorkInFlight()
    {
        // A saved room is stored so that the restore would have something to load if it went on
        // after the controller was gone.
        repo->preferences.insert(u"room"_s, u"B3-0512"_s);
        repo->holdReplies();
        // The returned futures are dropped on purpose. With replies held, this work is still out
        // when the controller is destroyed, and it wakes only when they are released afterwards.
        controller->home().load();
        controller->loadElectricity(u"A1-101"_s);
        controller->restorePreferences();
        controller->loadGrades();
        controller->campusCode().setVisible(true);
        drainEvents();
        controller.reset();
        repo->releaseReplies();
        drainEvents();
        // Nothing written and no reading asked for means that the woken work stopped instead of
        // going on to its next step.
        QCOMPARE(roomWrites(), QStringList());
        QCOMPARE(roomsAsked(), QStringList());
        // Destroying the controller is not the same as disposing it: onDispose is not called, and
        // the owner cannot rely on it here.
        QCOMPARE(disposals, 0);
    }
};

// The class declares Q_OBJECT in a source file, so its moc file has to be included here, after the
// class is complete.
QIHE_TEST_GUILESS_MAIN(TestCampusController)
#include "tst_campus_controller.moc"
