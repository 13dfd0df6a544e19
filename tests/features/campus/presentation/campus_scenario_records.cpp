// The grades, exams and feedback pages' side of the campus scenario: the grades and exams the
// campus backend serves, and the feedback history of the service operations.

#include "campus_scenario.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/grades.h"
#include "features/ops/presentation/ops_fixture.h"
#include "support/fake_campus_repository.h"

#include <QFile>
#include <QQmlEngine>

#include <stdexcept>

namespace qihe::testing {

namespace {

// Parses the file anew on each call, so serveGrades() can blank parts of its copy without touching
// the next one. A missing file ends the run.
Json gradesSample()
{
    QFile file(QStringLiteral(QIHE_TEST_DATA "/campus/grades.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample grades.json");
    return Json::parse(file.readAll().toStdString());
}

// One failure shared by the grades and exams handlers, so both pages are given the same kind and
// message.
campus::CampusFailure unreachable()
{
    return campus::CampusFailure(campus::CampusFailureKind::server, QStringLiteral("教务系统暂时无法访问"));
}

} // namespace

// The "failing" case returns before the sample is read. Any variant other than "failing" and
// "empty" serves the sample unchanged, and the grade mode asked for makes no difference to the
// reply.
void CampusScenario::serveGrades(const QString &variant)
{
    if (variant == QLatin1String("failing")) {
        m_repository->onGrades = [](campus::GradeMode) -> campus::Grades { throw unreachable(); };
        return;
    }
    Json reply = gradesSample();
    if (variant == QLatin1String("empty")) {
        // The lists are emptied and the average set to null while their keys remain, so the parser
        // still meets a reply of the usual shape.
        reply["terms"] = Json::array();
        reply["normalGrades"] = Json::array();
        reply["makeupGrades"] = Json::array();
        reply["failedCourses"] = Json::array();
        reply["summary"]["weightedGradePoint"] = nullptr;
        reply["sourceSummary"]["addedFromGraduationAuditCount"] = 0;
    }
    m_repository->onGrades = [reply](campus::GradeMode) { return campus::Grades::fromJson(reply); };
}

// Replaces the exams handler, whether it came from serveHome() or failExams(); the last one
// installed answers. A key missing from a map becomes an empty string, and the order given is the
// order served.
void CampusScenario::serveExams(const QVariantList &exams)
{
    QList<campus::Exam> list;
    for (const QVariant &value : exams) {
        const QVariantMap map = value.toMap();
        campus::Exam::Fields fields;
        fields.courseName = map.value(QStringLiteral("courseName")).toString();
        fields.examTime = map.value(QStringLiteral("examTime")).toString();
        fields.examPlace = map.value(QStringLiteral("examPlace")).toString();
        fields.seatNo = map.value(QStringLiteral("seatNo")).toString();
        fields.teacher = map.value(QStringLiteral("teacher")).toString();
        list.append(campus::Exam(fields));
    }
    m_repository->onExams = [list](std::optional<QString>) { return list; };
}

void CampusScenario::failExams()
{
    m_repository->onExams = [](std::optional<QString>) -> QList<campus::Exam> { throw unreachable(); };
}

void CampusScenario::serveFeedbackHistory(const QVariantList &entries)
{
    QList<ops::FeedbackReceiptItem> items;
    for (const QVariant &value : entries) {
        const QVariantMap map = value.toMap();
        // A missing key and a null both mean no answer yet and become nullopt. An empty string is
        // present, so it is served as an empty answer.
        const QVariant reply = map.value(QStringLiteral("adminReply"));
        // All entries get the same time, thirty hours before the campus clock at this call. With
        // the clock at 08:30 on 10 March that is 02:30 on 9 March, and moving the clock later does
        // not shift it.
        items.append(ops::FeedbackReceiptItem({map.value(QStringLiteral("content")).toString(),
            map.value(QStringLiteral("status")).toString(),
            reply.isValid() && !reply.isNull() ? std::optional<QString>(reply.toString()) : std::nullopt,
            m_clock->now() - std::chrono::hours(30)}));
    }
    m_ops->repository->onMyFeedback = [items] { return items; };
}

// Throws a plain runtime_error and not a typed failure, so the caller has to cope with an
// exception that carries no failure kind.
void CampusScenario::failFeedbackHistory()
{
    m_ops->repository->onMyFeedback = []() -> QList<ops::FeedbackReceiptItem> {
        throw std::runtime_error("offline");
    };
}

int CampusScenario::opsCalls(const QString &call) const
{
    return m_ops->repository->count(call);
}

} // namespace qihe::testing
