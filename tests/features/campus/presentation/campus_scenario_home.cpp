// The home tab's side of the campus scenario: the sample replies, the campus clock, the service
// operations' announcements and switches, and the sign-in's failures and sign-out.

#include "campus_scenario.h"

#include "core/async/detached.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/ops/presentation/ops_fixture.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_campus_repository.h"

#include <QDateTime>
#include <QFile>
#include <QQmlEngine>
#include <QTimeZone>

#include <stdexcept>

namespace qihe::testing {

namespace {

using namespace std::chrono_literals;

// Reads a sample from the campus folder under QIHE_TEST_DATA and parses it afresh on each call, so
// a caller may edit its copy freely. A file that cannot be opened ends the run through qFatal
// instead of passing on an empty reply.
Json sample(const char *name)
{
    QFile file(QStringLiteral(QIHE_TEST_DATA "/campus/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", name);
    return Json::parse(file.readAll().toStdString());
}

// Monday 10 March 2025 (week 3 of the sample term) holds two classes: 08:00–09:40, 10:00–11:40.
Json timetable(const QString &variant)
{
    Json reply = sample("schedule.json");
    if (variant == QLatin1String("incomplete")) {
        // The added course lies on the same Monday as the two sample classes, in sections 11-12;
        // the rest of the reply stays as the file has it.
        reply["courses"].push_back(Json {{"day", "星期一"}, {"title", "创新创业实践"}, {"teacher", "周敏"},
            {"weeks", "1-16周"}, {"sections", "11-12节"}, {"location", "创客空间"}, {"slot", "6"},
            {"originalSections", "11-12"}, {"sectionSource", "jw"}});
    } else if (variant == QLatin1String("needsCalendar")) {
        // The status and the calendar change together, so the reply does not claim to be pending
        // while still carrying a calendar.
        reply["calendarStatus"] = "pending";
        reply["calendar"] = nullptr;
    }
    return reply;
}

} // namespace

// Installs the fake's handlers and requests nothing; loadHome() does that. The balance and
// electricity handlers capture `this` and read their members when called, so setBalance() and
// setElectricity() change the next reply without another serveHome(). A variant that is neither
// "failing" nor known to timetable() gets the plain sample.
void CampusScenario::serveHome(const QString &variant)
{
    FakeCampusRepository &repository = *m_repository;
    repository.onProfile = [] { return campus::StudentProfile::fromJson(sample("profile.json")); };
    repository.onExams = [](std::optional<QString>) {
        QList<campus::Exam> exams;
        // The reply needs a name: looping over `sample(...).at("exams")` directly would, before
        // C++23, iterate inside a temporary that is already destroyed.
        const Json reply = sample("exams.json");
        for (const Json &exam : reply.at("exams"))
            exams.append(campus::Exam::fromJson(exam));
        return exams;
    };
    repository.onBalance = [this] {
        return QList<campus::CardAccount> {campus::CardAccount(QStringLiteral("主钱包"), m_balance)};
    };
    repository.onElectricity = [this](const QString &room) {
        return campus::ElectricityAccount(campus::DormRoom(room, QStringLiteral("北区3号楼"), QStringLiteral("512")),
            campus::Quantity(m_electricity, QStringLiteral("度")));
    };
    if (variant == QLatin1String("failing")) {
        // The return type is spelled out because a lambda that only throws would otherwise be
        // deduced to return void and not fit the handler.
        repository.onSchedule = []() -> campus::Schedule {
            throw campus::CampusFailure(campus::CampusFailureKind::server, QStringLiteral("教务系统暂时无法访问"));
        };
    } else {
        // The timetable is read and altered once, here, and the handler keeps its own copy, since
        // `variant` and `reply` end with this call.
        const Json reply = timetable(variant);
        repository.onSchedule = [reply] { return campus::Schedule::fromJson(reply); };
    }
}

void CampusScenario::setCampusTime(const QString &wallClock)
{
    // Text without an offset parses as local time. Setting the zone afterwards keeps the reading
    // and changes its meaning, so "2025-03-10T08:30:00" becomes 00:30 UTC whatever zone the
    // machine runs in.
    QDateTime at = QDateTime::fromString(wallClock, Qt::ISODate);
    at.setTimeZone(QTimeZone(8 * 3600));
    m_clock->set(async::Instant(std::chrono::milliseconds(at.toMSecsSinceEpoch())));
    drainEvents();
}

void CampusScenario::setBalance(const QString &text)
{
    m_balance = text;
}

// Reaches the page through the handler that serveHome() installs. After serveElectricity() has
// replaced that handler, this value goes unread until serveHome() runs again.
void CampusScenario::setElectricity(const QString &value)
{
    m_electricity = value;
}

void CampusScenario::loadHome()
{
    m_campus->home().load(true);
    drainEvents();
}

void CampusScenario::loadElectricity(const QString &room)
{
    m_campus->loadElectricity(room, true);
    drainEvents();
}

// Builds the whole reply from a fresh Served, so a call replaces what an earlier one served and
// does not add to it. The bootstrap is fetched before returning, so the new switches are in force
// for the caller's next step.
void CampusScenario::serveOps(const QVariantList &announcements, const QVariantMap &features)
{
    Served served;
    for (const QVariant &item : announcements) {
        const QVariantMap map = item.toMap();
        ops::AppAnnouncement::Fields fields = announcementFields(map.value("id").toString(), {"home"});
        fields.summary = map.value("summary").toString();
        // A map without "dismissible" gives false, an announcement that cannot be dismissed.
        fields.dismissible = map.value("dismissible").toBool();
        served.announcements.append(ops::AppAnnouncement(fields));
    }
    for (auto it = features.begin(); it != features.end(); ++it) {
        const QVariantMap toggle = it.value().toMap();
        // A feature is on unless told otherwise: {"notice": "x"} alone leaves it enabled with that
        // notice.
        served.features.insert(it.key(), ops::FeatureToggle(toggle.value("enabled", true).toBool(),
                                             toggle.value("notice").toString(), ops::AnnouncementSeverity::info));
    }
    // Captured by value below, because `served` is gone by the time the fake answers.
    const ops::OpsBootstrap fetched = served.bootstrap();
    m_ops->repository->onBootstrap = [fetched](const ops::AppIdentity &) { return fetched; };
    waitForFuture(m_ops->ops->bootstrap(true));
    drainEvents();
}

// Needs a signed-in session, which is dereferenced to find its expiry. The handler goes in before
// the refresh starts, and the clock stays one minute before the expiry afterwards.
void CampusScenario::failSessionRefresh(const QString &message)
{
    m_authRepository->onRefresh = [message](const auth::AuthSession &) -> auth::AuthSession {
        throw auth::AuthFailure(auth::AuthFailureKind::network, message);
    };
    // The session is renewed within its last two minutes (an expired one signs out instead).
    if (const std::optional<async::Instant> expiry = m_auth->state().session()->expiresAt())
        m_clock->set(*expiry - 1min);
    async::runDetached(m_auth->refreshSession());
    drainEvents();
}

// The delay must be set before signOut() starts. It runs on the scenario's own timers, so the
// sign-out stays pending until advanceSeconds() moves them, however long the test takes.
void CampusScenario::holdSignOut()
{
    m_authRepository->timers = m_timers.get();
    m_authRepository->delay = 10s;
    m_authRepository->onClear = [] {};
    async::runDetached(m_auth->signOut());
    drainEvents();
}

void CampusScenario::releaseSignOut()
{
    // The stored session is cleared; then the token's revocation, sent after it, answers too.
    advanceSeconds(10);
    advanceSeconds(10);
    // Cleared last, after both replies have used it, so that later authentication calls no longer
    // wait.
    m_authRepository->delay = {};
}

QString CampusScenario::authPhase() const
{
    return auth::nameOf(m_auth->state().phase());
}

// Defaults are filled in here, once, and the handler holds copies; an empty map serves 35.5 度 for
// room 512. A non-empty "failure" wins over any reading given with it.
void CampusScenario::serveElectricity(const QVariantMap &reading)
{
    const QString value = reading.value(QStringLiteral("value"), QStringLiteral("35.5")).toString();
    const QString unit = reading.value(QStringLiteral("unit"), QStringLiteral("度")).toString();
    const QString building = reading.value(QStringLiteral("building"), QStringLiteral("北区3号楼")).toString();
    const QString roomName = reading.value(QStringLiteral("room"), QStringLiteral("512")).toString();
    const QString failure = reading.value(QStringLiteral("failure")).toString();
    m_repository->onElectricity = [=](const QString &room) {
        if (!failure.isEmpty())
            throw campus::CampusFailure(campus::CampusFailureKind::server, failure);
        return campus::ElectricityAccount(
            campus::DormRoom(room, building, roomName), campus::Quantity(value, unit));
    };
}

// Writes straight into the fake's store and not through its write handler, so it works even while
// failRoomSave(true) is in force.
void CampusScenario::rememberRoom(const QString &room)
{
    m_repository->preferences.insert(QString::fromUtf16(campus::kRoomPreference), room);
}

void CampusScenario::failRoomSave(bool failing)
{
    if (failing) {
        // The handler throws for the room's key alone, so saving other preferences does not meet
        // this failure.
        m_repository->onWritePreference = [](const QString &name, const std::optional<QString> &) {
            if (name == QString::fromUtf16(campus::kRoomPreference))
                throw std::runtime_error("keychain locked");
        };
    } else {
        m_repository->onWritePreference = nullptr;
    }
}

// The text is stored as given, without parsing, under the key that
// CardScenario::storeCashierJournal() also uses. It has to be there before the payment side reads
// its journal.
void CampusScenario::journalPayment(const QString &journal)
{
    m_repository->preferences.insert(QStringLiteral("pendingPayment"), journal);
}

// An empty string means that no room is stored.
QString CampusScenario::rememberedRoom() const
{
    return m_repository->preferences.value(QString::fromUtf16(campus::kRoomPreference));
}

QObject *CampusScenario::authController()
{
    // The scenario owns them: QML must never collect them.
    QQmlEngine::setObjectOwnership(m_auth.get(), QQmlEngine::CppOwnership);
    return m_auth.get();
}

QObject *CampusScenario::opsController()
{
    QQmlEngine::setObjectOwnership(&ops(), QQmlEngine::CppOwnership);
    return &ops();
}

} // namespace qihe::testing
