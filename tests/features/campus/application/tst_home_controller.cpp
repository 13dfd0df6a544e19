// The home tab's model: the three loads together, the snapshot of exams and today's classes, and
// the minute clock while the tab is active.

#include "core/async/virtual_timer_source.h"
#include "features/campus/application/home_controller.h"
#include "features/campus/domain/campus_fixtures.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// 2025-03-18 10:00 campus time, a Tuesday in week 4 of the sample timetable's term.
async::Instant tuesdayMorning()
{
    // The campus runs on UTC+8, so midnight UTC on the 18th plus two hours is 02:00 UTC, or 10:00
    // local time.
    return async::Instant(std::chrono::sys_days(std::chrono::year(2025) / 3 / 18)) + 2h;
}

// The time stays raw text, so reading it, or failing to, is left to the code under test.
Exam exam(const char *name, const char *time)
{
    Exam::Fields fields;
    fields.courseName = QString::fromUtf8(name);
    fields.examTime = QString::fromUtf8(time);
    return Exam(fields);
}

StudentProfile profile()
{
    return StudentProfile(QStringLiteral("2024010101"), QStringLiteral("林晓舟"),
        QStringLiteral("计算机学院"), QStringLiteral("计算机科学与技术"), QStringLiteral("计科2401班"),
        QStringLiteral("2024"));
}

// Keeps the list's order, so a comparison with the result checks sorting as well as membership.
QStringList names(const QList<Exam> &exams)
{
    QStringList result;
    for (const Exam &e : exams)
        result.append(e.courseName());
    return result;
}

QStringList names(const QList<ExamOccurrence> &exams)
{
    QStringList result;
    for (const ExamOccurrence &e : exams)
        result.append(e.exam().courseName());
    return result;
}

} // namespace

class TestHomeController : public QObject
{
    Q_OBJECT

    async::ManualClock clock {tuesdayMorning()};
    // Built on the test's clock and handed to the controller, so it has to exist before the
    // controller and outlive it. Members are destroyed in reverse order, which is why the
    // controller is declared last.
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::shared_ptr<FakeCampusRepository> repository;
    std::shared_ptr<ResourceController<StudentProfile>> profileResource;
    std::shared_ptr<ResourceController<QList<Exam>>> examsResource;
    std::unique_ptr<HomeController> home;

private slots:
    void init()
    {
        // One test object serves all the tests, so a clock advanced by an earlier test has to be
        // put back.
        clock.set(tuesdayMorning());
        timers = std::make_unique<async::VirtualTimerSource>(clock);
        repository = std::make_shared<FakeCampusRepository>();
        repository->onProfile = [] { return profile(); };
        repository->onSchedule = [] { return Schedule::fromJson(fixtures::load("schedule.json")); };
        repository->onExams = [](std::optional<QString>) { return QList<Exam>(); };
        profileResource
            = std::make_shared<ResourceController<StudentProfile>>(QStringLiteral("jw.profile"), clock);
        examsResource = std::make_shared<ResourceController<QList<Exam>>>(QStringLiteral("jw.exams"), clock);
        // The profile and exam resources come from outside and are shared; the timetable's
        // resource is the controller's own. The reset and dispose tests depend on that difference.
        home = std::make_unique<HomeController>(repository, profileResource, examsResource, clock, *timers);
    }

    void cleanup()
    {
        // The controller has to go first, because the next init() replaces the timer source it was
        // given.
        home.reset();
        drainEvents();
    }

    void loadsTheThreeTogether()
    {
        // With every reply held back, three recorded calls prove that no load waits for another's
        // answer.
        repository->holdReplies();
        auto done = home->load();
        drainEvents();
        QCOMPARE(repository->calls, (QStringList {"profile", "schedule", "exams"}));
        QVERIFY(!done.isFinished());
        repository->releaseReplies();
        waitForFuture(done);
        const HomeSnapshot snapshot = home->state();
        QCOMPARE(snapshot.profile.phase, ResourcePhase::ready);
        QCOMPARE(snapshot.schedule.phase, ResourcePhase::ready);
        QCOMPARE(snapshot.exams.phase, ResourcePhase::ready);
        QVERIFY(home->calendar().has_value());

        // Shortly after, the data is fresh and nothing is fetched; a pull to refresh fetches all.
        clock.advance(1min);
        // One minute later the data still counts as fresh, so the total stays at three; the forced
        // load below takes it to six.
        waitForFuture(home->load());
        QCOMPARE(repository->calls.size(), 3);
        waitForFuture(home->load(true));
        QCOMPARE(repository->calls.size(), 6);
    }

    void todayFollowsTheHomeTimetable()
    {
        QCOMPARE(home->state().today, std::nullopt);
        repository->holdReplies();
        auto done = home->load();
        drainEvents();
        QCOMPARE(home->state().today, std::nullopt); // loading without data
        repository->releaseReplies();
        waitForFuture(done);
        const auto today = home->state().today;
        QVERIFY(today.has_value());
        QVERIFY(today->status() != DayScheduleStatus::needsCalendar);

        // A failed refresh keeps the data, and with it today's plan.
        repository->onSchedule = []() -> Schedule {
            throw CampusFailure(CampusFailureKind::network, QStringLiteral("网络不可用"));
        };
        // The load must be forced, since the timetable just fetched is still fresh and the failing
        // reply would not be asked for.
        waitForFuture(home->load(true));
        QCOMPARE(home->state().schedule.phase, ResourcePhase::failure);
        QVERIFY(home->state().today.has_value());
    }

    void examsSplitAtNow()
    {
        // Campus time is UTC+8: 10:00 on 2025-03-18 is now.
        repository->onExams = [](std::optional<QString>) {
            return QList<Exam> {exam("明天", "2025-03-19 09:00-11:00"),
                exam("进行中", "2025-03-18 09:00-11:00"), exam("刚结束", "2025-03-18 08:00-10:00"),
                exam("已结束", "2025-03-10 14:00-16:00"), exam("待定", "另行通知"),
                exam("只有日期", "2025-03-25"), exam("今天下午", "2025-03-18 14:00-16:00")};
        };
        waitForFuture(home->load());
        const HomeSnapshot snapshot = home->state();
        QCOMPARE(snapshot.now, tuesdayMorning());
        // At 10:00 the exam from 09:00 to 11:00 is still running and counts as upcoming, while the
        // one from 08:00 to 10:00 ends exactly now and is dropped. The rest are sorted by start,
        // although they were given in another order.
        QCOMPARE(names(snapshot.upcomingExams), (QStringList {"进行中", "今天下午", "明天"}));
        // A date without a time is not enough to place an exam, so "2025-03-25" is listed here
        // too. These keep the order in which they came.
        QCOMPARE(names(snapshot.undatedExams), (QStringList {"待定", "只有日期"}));
    }

    void noExamsNoLists()
    {
        repository->onExams = [](std::optional<QString>) -> QList<Exam> {
            throw CampusFailure(CampusFailureKind::server, QStringLiteral("学校系统繁忙"));
        };
        // The load as a whole still finishes when the exams fail.
        waitForFuture(home->load());
        QVERIFY(home->state().upcomingExams.isEmpty());
        QVERIFY(home->state().undatedExams.isEmpty());
    }

    void minuteClock()
    {
        QSignalSpy changes(home.get(), &HomeController::changed);
        home->setActive(true);
        home->setActive(true);
        // Activating twice notifies twice but leaves a single pending timer, so ticks are not
        // doubled.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(timers->pendingCount(), std::size_t(1));
        timers->advance(60s);
        QCOMPARE(changes.size(), 3);
        // Two more minutes give two more ticks, 3 + 2 = 5, so the timer keeps running after its
        // first tick.
        timers->advance(120s);
        QCOMPARE(changes.size(), 5);

        home->setActive(false);
        timers->advance(10min);
        QCOMPARE(changes.size(), 5);

        // A sign-in change stops the clock until the tab is made active again.
        home->setActive(true);
        home->resetSession();
        // Counted only now, because activating and resetting may notify by themselves; what
        // matters is that no tick follows.
        const auto afterReset = changes.size();
        timers->advance(10min);
        QCOMPARE(changes.size(), afterReset);
        QVERIFY(!home->isActive());
    }

    void passesOnTheResourcesNotifications()
    {
        QSignalSpy changes(home.get(), &HomeController::changed);
        profileResource->seed(ResourceState<StudentProfile> {
            ResourcePhase::ready, profile(), std::nullopt, tuesdayMorning(), {}, false});
        QCOMPARE(changes.size(), 1);
    }

    void resetEmptiesOnlyItsOwnTimetable()
    {
        waitForFuture(home->load());
        home->resetSession();
        QCOMPARE(home->state().schedule.phase, ResourcePhase::idle);
        QCOMPARE(home->calendar(), std::nullopt);
        QCOMPARE(home->state().profile.phase, ResourcePhase::ready);
    }

    void disposeStopsEverything()
    {
        repository->holdReplies();
        auto done = home->load();
        drainEvents();
        home->setActive(true);
        // Attached after activation, so it counts only what dispose(), the late replies and the
        // timers might cause.
        QSignalSpy changes(home.get(), &HomeController::changed);
        home->dispose();
        repository->releaseReplies();
        waitForFuture(done);
        timers->advance(5min);
        QCOMPARE(changes.size(), 0);
        // The shared resources belong to the campus controller and still work.
        QCOMPARE(profileResource->state().phase, ResourcePhase::ready);
        // The reply arrived after dispose() and was not applied, so the controller's own timetable
        // stays in the phase it had.
        QCOMPARE(home->schedule().state().phase, ResourcePhase::loading);
        // After dispose() a load returns a future that is already finished, so nobody waits on it
        // forever.
        QVERIFY(home->load().isFinished());
    }
};

QIHE_TEST_GUILESS_MAIN(TestHomeController)
#include "tst_home_controller.moc"
