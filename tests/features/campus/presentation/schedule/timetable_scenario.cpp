/*
 * Serves a chosen timetable to the real controllers through the campus scenario's fake repository.
 * Installing a name replaces the repository's schedule callback, which builds its answer from the
 * sample JSON, or throws, when a load asks for it. Serving another name therefore changes what
 * later loads receive, while data already loaded stays until the timetable is asked for again.
 */
#include "timetable_scenario.h"

#include "core/async/detached.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/schedule.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"

#include <QFile>

namespace qihe::testing {

namespace {

Json sampleReply()
{
    QFile file(QStringLiteral(QIHE_TEST_DATA "/campus/schedule.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing the sample timetable");
    return Json::parse(file.readAll().toStdString());
}

// A name that matches no branch, "sample" among them, gets the reply as the file holds it.
campus::Schedule timetableOf(const QString &name)
{
    Json reply = sampleReply();
    if (name == QLatin1String("overlaps")) {
        reply["courses"].push_back(Json {{"day", "星期一"}, {"title", "程序设计实践"}, {"teacher", "周强"},
            {"weeks", "1-16周"}, {"sections", "1-2节"}, {"location", "信息楼A201"}});
        reply["courses"].push_back(Json {{"day", "星期一"}, {"title", "创新创业基础"}, {"teacher", "吴敏"},
            {"weeks", "1-16周"}, {"sections", "1-4节"}, {"location", "博学楼102"}});
    } else if (name == QLatin1String("noCalendar")) {
        reply["calendarStatus"] = "pending";
        reply.erase("calendar");
    } else if (name == QLatin1String("empty")) {
        reply["courses"] = Json::array();
    }
    return campus::Schedule::fromJson(reply);
}

} // namespace

TimetableScenario::TimetableScenario(QObject *parent)
    : QObject(parent)
{
    install();
}

TimetableScenario::~TimetableScenario() = default;

void TimetableScenario::reset()
{
    m_base.reset();
    m_timetable = QStringLiteral("sample");
    // Installed after the base reset, so that the callback sits on the repository the base holds
    // from then on.
    install();
}

void TimetableScenario::serve(const QString &timetable)
{
    m_timetable = timetable;
    install();
}

void TimetableScenario::install()
{
    // The callback captures this copy, so a later change of m_timetable has no effect until
    // install() runs again.
    const QString name = m_timetable;
    m_base.repository().onSchedule = [name]() -> campus::Schedule {
        if (name == QLatin1String("failure"))
            throw campus::CampusFailure(campus::CampusFailureKind::network, QStringLiteral("网络连接失败"));
        return timetableOf(name);
    };
}

void TimetableScenario::setCampusTime(const QString &reading)
{
    // Cuts the reading at fixed places: ten characters of date, one separator, five of clock.
    const auto date = campus::parseDateText(reading.left(10));
    const auto minutes = campus::parseClockText(reading.mid(11, 5));
    Q_ASSERT(date && minutes);
    m_base.clock().set(campus::classTime(*date, *minutes));
}

void TimetableScenario::refreshTimetable()
{
    m_base.campus().loadSchedule(true);
    drainEvents();
}

void TimetableScenario::signOut()
{
    async::runDetached(m_base.auth().signOut());
}

bool TimetableScenario::signedIn() const
{
    return const_cast<CampusScenario &>(m_base).auth().state().phase() == auth::AuthPhase::authenticated;
}

} // namespace qihe::testing
