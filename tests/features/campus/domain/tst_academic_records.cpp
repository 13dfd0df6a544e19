/*
 * Feeds recorded and altered campus replies to the `fromJson` readers and checks what each one
 * yields or refuses. The plain tests load a fixture and compare the values read. The table-driven
 * ones pair a `_data` slot with the slot of the same name: each row changes a small part of a
 * reply and states the outcome. Refusals go through `refused`, which tells the shared
 * invalid-response failure apart from other errors. Every test builds its own values, so the tests
 * can run in any order.
 */
#include "campus_fixtures.h"
#include "support/test_main.h"

#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/exam.h"
#include "features/campus/domain/grade_mode.h"
#include "features/campus/domain/grades.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/schedule.h"
#include "features/campus/domain/student_profile.h"
#include "features/campus/domain/training_record.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;

namespace {

// True when `read` refuses with the shared invalid-response failure itself; any other failure
// fails the test.
template <typename Read> bool refused(Read read)
{
    // Whatever `read` returns is discarded, so callers that need the value assign it to a captured
    // variable inside the lambda. Exceptions other than CampusFailure are not caught here and go
    // straight to the caller.
    try {
        read();
    } catch (const CampusFailure &failure) {
        // Compared by value with the shared failure, so another CampusFailure does not pass for a
        // refusal.
        if (failure == invalidResponseFailure())
            return true;
        // Logged before rethrowing, so the failure's own text shows up in the test output.
        qWarning("unexpected failure %s", failure.what());
        throw;
    }
    // Reached when `read` finished without throwing, which counts as accepted.
    return false;
}

} // namespace

// The academic records and their strict readers: a reply is read whole or refused whole.
class TestAcademicRecords : public QObject
{
    Q_OBJECT

private slots:
    // The whole profile is compared at once. The constructor takes six texts in a row, so two
    // arguments swapped by mistake would still compile and show up only as a mismatch here.
    void readsProfileReply()
    {
        const StudentProfile profile = StudentProfile::fromJson(fixtures::load("profile.json"));
        QCOMPARE(profile,
            StudentProfile(QStringLiteral("2023110215"), QStringLiteral("林晓雨"),
                QStringLiteral("计算机科学与技术学院"), QStringLiteral("软件工程"),
                QStringLiteral("软件2302"), QStringLiteral("2023")));
    }

    // clang-format off
    void profileReplies_data()
    {
        // Qt Test runs this slot before `profileReplies` and calls that slot once per row. Column
        // names and types must match the QFETCH lines there, and each row must stream its values
        // in column order. In refused rows the last two values are placeholders that are not
        // compared.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("isRefused");
        QTest::addColumn<QString>("studentId");
        QTest::addColumn<QString>("name");
        QTest::addRow("nothing") << "{}" << true << "" << "";
        // A null counts as no content, just like a missing member, so a reply holding nothing else
        // is refused.
        QTest::addRow("all nulls") << R"({"studentId": null, "name": null, "status": null})" << true << "" << "";
        QTest::addRow("all empty texts") << R"({"studentId": "", "name": "", "college": "", "major": "", "className": "", "grade": "", "gender": "", "ethnicity": "", "educationLength": "", "educationType": "", "status": ""})" << true << "" << "";
        // Numbers alone do not make a profile, although a number is accepted as the student id
        // once some text is present, as in the row with both an id and a name.
        QTest::addRow("numbers only") << R"({"studentId": 2023110215, "grade": 2023})" << true << "" << "";
        QTest::addRow("text in an unlisted member") << R"({"nickname": "xy"})" << true << "" << "";
        // One non-empty text among the known members is enough, even when the id and the name both
        // stay empty.
        QTest::addRow("status alone") << R"({"status": "在读"})" << false << "" << "";
        // Two spaces are a non-empty text here. Course titles and terms are stricter: a blank one
        // is refused.
        QTest::addRow("blanks count") << R"({"name": "  "})" << false << "" << "  ";
        QTest::addRow("number id with a name") << R"({"studentId": 2023110215, "name": "林晓雨"})" << false << "2023110215" << "林晓雨";
        QTest::addRow("kept text untrimmed") << R"({"studentId": " 2023 ", "name": "x"})" << false << " 2023 " << "x";
        // From here on the replies contain a usable name or are not objects at all. A flag, list
        // or object in a known member refuses the whole reply, whatever else it holds.
        QTest::addRow("flag id") << R"({"studentId": true, "name": "林晓雨"})" << true << "" << "";
        QTest::addRow("list college") << R"({"name": "林晓雨", "college": []})" << true << "" << "";
        QTest::addRow("object in a checked-only member") << R"({"name": "林晓雨", "gender": {}})" << true << "" << "";
        QTest::addRow("flag in a checked-only member") << R"({"name": "林晓雨", "educationLength": false})" << true << "" << "";
        QTest::addRow("not an object") << R"(["林晓雨"])" << true << "" << "";
    }
    // clang-format on

    void profileReplies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, isRefused);
        QFETCH(QString, studentId);
        QFETCH(QString, name);
        // Parsed outside `refused`, so a typing mistake in a row surfaces as a parse error and is
        // not taken for a refusal.
        const Json json = Json::parse(reply.toStdString());
        std::optional<StudentProfile> profile;
        // QCOMPARE leaves the slot on a mismatch. Past this line an accepted row therefore has a
        // filled `profile`, and dereferencing it below is sound.
        QCOMPARE(refused([&] { profile = StudentProfile::fromJson(json); }), isRefused);
        if (isRefused)
            return;
        QCOMPARE(profile->studentId(), studentId);
        QCOMPARE(profile->name(), name);
        // No accepted row supplies these four members, so they must come out empty. A new accepted
        // row that sets one of them would need its own expectation here.
        QVERIFY(profile->college().isEmpty() && profile->major().isEmpty() && profile->className().isEmpty()
            && profile->grade().isEmpty());
    }

    void readsTimetableReply()
    {
        const Schedule schedule = Schedule::fromJson(fixtures::load("schedule.json"));
        QCOMPARE(schedule.term(), QStringLiteral("2024-2025-2"));
        QCOMPARE(schedule.termLabel(), QStringLiteral("2024-2025学年第二学期"));
        // Must come before the dereferences below: QVERIFY returns from the test when there is no
        // calendar.
        QVERIFY(schedule.calendar());
        QCOMPARE(schedule.calendar()->term(), schedule.term());
        QCOMPARE(schedule.calendar()->sectionTimes().size(), 5);
        QCOMPARE(schedule.courses().size(), 5);
        // The school's texts stay as they came, in the reply's order.
        QCOMPARE(schedule.courses()[2],
            ScheduleCourse(QStringLiteral("星期三"), QStringLiteral("数据结构"), QStringLiteral("陈明"),
                QStringLiteral("1-8双,9-12周"), QStringLiteral("5-8节"), QStringLiteral("信息楼B102")));
        QCOMPARE(schedule.courses().last().title(), QStringLiteral("形势与政策"));
    }

    // Copies share one record; a course handed on with std::move stays whole and readable.
    void courseCopiesStayWhole()
    {
        ScheduleCourse course(QStringLiteral("星期三"), QStringLiteral("数据结构"), QStringLiteral("陈明"),
            QStringLiteral("1-16周"), QStringLiteral("5-8节"), QStringLiteral("信息楼B102"));
        const ScheduleCourse copy = course;
        // The source of this move is read again below, so a move constructor that emptied `course`
        // would fail the test.
        const ScheduleCourse taken = std::move(course);
        QCOMPARE(taken, copy);
        QCOMPARE(course.title(), QStringLiteral("数据结构")); // NOLINT(bugprone-use-after-move)
        // The weekday number is derived from the text: 星期三, Wednesday, gives 3.
        QCOMPARE(course.weekday(), std::optional<int>(3));
        // Starts with an empty location and another title, so the location check after the
        // assignment proves that the old content was replaced.
        ScheduleCourse assigned(QStringLiteral("星期一"), QStringLiteral("高等数学"), {}, {}, {}, {});
        // Second move out of the same object, this time through assignment. It works because the
        // first move left `course` whole.
        assigned = std::move(course);
        QCOMPARE(assigned.location(), QStringLiteral("信息楼B102"));
        QCOMPARE(course.location(), QStringLiteral("信息楼B102")); // NOLINT(bugprone-use-after-move)
    }

    // clang-format off
    void timetableReplies_data()
    {
        // Each patch is applied to the recorded timetable, so a row spells out just what differs
        // from it.
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("outcome"); // "calendar", "no calendar" or "refused"
        QTest::addColumn<int>("courseCount");
        // `timetableReplies` compares against these same words as literals, so a changed spelling
        // has to be changed there too.
        const QString kept = QStringLiteral("calendar");
        const QString dropped = QStringLiteral("no calendar");
        const QString refusedReply = QStringLiteral("refused");

        QTest::addRow("as sent") << "{}" << kept << 5;
        // Only an exact "confirmed" looks at the calendar; anything else never reads it.
        QTest::addRow("status absent") << R"({"calendarStatus": null})" << dropped << 5;
        QTest::addRow("status absent, calendar broken") << R"({"calendarStatus": null, "calendar": 5})" << dropped << 5;
        QTest::addRow("status empty") << R"({"calendarStatus": ""})" << dropped << 5;
        QTest::addRow("status unconfirmed") << R"({"calendarStatus": "unconfirmed"})" << dropped << 5;
        QTest::addRow("status capitalised") << R"({"calendarStatus": "Confirmed"})" << dropped << 5;
        QTest::addRow("status padded") << R"({"calendarStatus": " confirmed"})" << dropped << 5;
        // A number is accepted as a status text. It is not "confirmed", so the calendar is dropped
        // and the five courses remain.
        QTest::addRow("status number") << R"({"calendarStatus": 1})" << dropped << 5;
        // Flags, lists and objects are no texts at all. Even in the status they refuse the whole
        // timetable instead of just dropping the calendar.
        QTest::addRow("status flag") << R"({"calendarStatus": true})" << refusedReply << 0;
        QTest::addRow("status list") << R"({"calendarStatus": ["confirmed"]})" << refusedReply << 0;
        QTest::addRow("status object") << R"({"calendarStatus": {}})" << refusedReply << 0;
        // A confirmed calendar that fails in any way is dropped; the timetable stays.
        QTest::addRow("calendar of another term") << R"({"calendar": {"term": "2024-2025-1"}})" << dropped << 5;
        // The same mismatch from the other side: the timetable's term changes while the calendar
        // keeps its own. The calendar is still the part that goes.
        QTest::addRow("timetable of another term") << R"({"term": "2024-2025-1"})" << dropped << 5;
        // Terms are compared exactly, so one trailing space is enough to make them differ.
        QTest::addRow("calendar term padded") << R"({"calendar": {"term": "2024-2025-2 "}})" << dropped << 5;
        QTest::addRow("calendar absent") << R"({"calendar": null})" << dropped << 5;
        QTest::addRow("calendar a list") << R"({"calendar": []})" << dropped << 5;
        QTest::addRow("calendar a text") << R"({"calendar": "2024-2025-2"})" << dropped << 5;
        QTest::addRow("calendar draft") << R"({"calendar": {"status": "draft"}})" << dropped << 5;
        QTest::addRow("calendar bad date") << R"({"calendar": {"firstMonday": "2025-02-30"}})" << dropped << 5;
        // 2025-02-25 is a real date but a Tuesday, so it cannot open the first week.
        QTest::addRow("calendar not on a Monday") << R"({"calendar": {"firstMonday": "2025-02-25"}})" << dropped << 5;
        // The clock times do not collide (08:00 to 09:40, then 10:00 to 11:40). The section
        // numbers do: the first period covers 1 to 2 and the second 2 to 3, so both claim section
        // 2.
        QTest::addRow("calendar periods overlap") << R"({"calendar": {"sectionTimes": [{"startSection": 1, "startTime": "08:00", "endTime": "09:40", "endSection": 2}, {"startSection": 2, "startTime": "10:00", "endTime": "11:40", "endSection": 3}]}})" << dropped << 5;
        // The member is left out altogether here, while the next row gives it as an explicit null
        // and is about its date instead.
        QTest::addRow("override without scheduleDate") << R"({"calendar": {"dateOverrides": [{"date": "2025-04-04", "reason": "清明节"}]}})" << dropped << 5;
        QTest::addRow("override outside term") << R"({"calendar": {"dateOverrides": [{"date": "2025-09-01", "scheduleDate": null, "reason": "开学"}]}})" << dropped << 5;
        // Everything else refuses the whole timetable.
        QTest::addRow("term absent") << R"({"term": null})" << refusedReply << 0;
        QTest::addRow("term blank") << R"({"term": " \u3000"})" << refusedReply << 0;
        QTest::addRow("courses absent") << R"({"courses": null})" << refusedReply << 0;
        QTest::addRow("courses an object") << R"({"courses": {}})" << refusedReply << 0;
        // An empty list is a valid timetable without courses and keeps its calendar, unlike a
        // missing list.
        QTest::addRow("courses empty") << R"({"courses": []})" << kept << 0;
        QTest::addRow("course not an object") << R"({"courses": ["高等数学"]})" << refusedReply << 0;
        // The first course is fine, yet one bad element refuses the whole reply. Bad courses are
        // not skipped.
        QTest::addRow("course title blank") << R"({"courses": [{"day": "星期一", "title": "高等数学"}, {"day": "星期二", "title": "\t "}]})" << refusedReply << 0;
        QTest::addRow("course title absent") << R"({"courses": [{"day": "星期一"}]})" << refusedReply << 0;
        // A number is read as a title text, and a course may lack its day, weeks, slot and the
        // rest.
        QTest::addRow("course title number") << R"({"courses": [{"title": 101}]})" << kept << 1;
        QTest::addRow("course weeks flag") << R"({"courses": [{"title": "高等数学", "weeks": true}]})" << refusedReply << 0;
        QTest::addRow("course slot object") << R"({"courses": [{"title": "高等数学", "slot": {}}]})" << refusedReply << 0;
        QTest::addRow("course sectionSource list") << R"({"courses": [{"title": "高等数学", "sectionSource": []}]})" << refusedReply << 0;
        QTest::addRow("termLabel list") << R"({"termLabel": ["春"]})" << refusedReply << 0;
        QTest::addRow("termLabel absent") << R"({"termLabel": null})" << kept << 5;
    }
    // clang-format on

    void timetableReplies()
    {
        QFETCH(QString, patch);
        QFETCH(QString, outcome);
        QFETCH(int, courseCount);
        // The fixture is loaded anew for each row, so patches do not pile up.
        const Json reply = fixtures::patched(fixtures::load("schedule.json"), patch);
        std::optional<Schedule> schedule;
        const bool isRefused = refused([&] { schedule = Schedule::fromJson(reply); });
        QCOMPARE(isRefused, outcome == u"refused");
        if (isRefused)
            return;
        // Checks both directions: a kept calendar must be present and a dropped one must be gone.
        QCOMPARE(schedule->calendar().has_value(), outcome == u"calendar");
        QCOMPARE(schedule->courses().size(), courseCount);
    }

    void readsGradesReply()
    {
        const Grades grades = Grades::fromJson(fixtures::load("grades.json"));
        // The overall figures equal the two terms added up: 12 + 12 courses, 0 + 1 failed, 34.0 +
        // 34.5 = 68.5 credits. The overall summary carries no term, hence the empty text.
        QCOMPARE(grades.summary(), GradeSummary(24, 1, 68.5, 3.42, QString()));
        QCOMPARE(grades.terms().size(), 2);
        QCOMPARE(grades.terms()[0], GradeSummary(12, 0, 34.0, 3.55, QStringLiteral("2023-2024-1")));
        // Numeric texts read as numbers; a null grade point is none.
        QCOMPARE(grades.terms()[1], GradeSummary(12, 1, 34.5, std::nullopt, QStringLiteral("2023-2024-2")));
        QCOMPARE(grades.normalGrades().size(), 2);
        const Grade &physics = grades.normalGrades()[1];
        QCOMPARE(physics.courseName(), QStringLiteral("大学物理"));
        // A score can be a word as well as a number, which is why it is held as text.
        QCOMPARE(physics.score(), QStringLiteral("优秀"));
        // Credits and grade points stay texts, numbers included; absent members are empty.
        QCOMPARE(physics.credit(), QStringLiteral("4"));
        QCOMPARE(physics.gradePoint(), QStringLiteral("4.5"));
        QCOMPARE(physics.makeupTerm(), QString());
        QCOMPARE(grades.makeupGrades().size(), 1);
        QCOMPARE(grades.makeupGrades()[0].makeupTerm(), QStringLiteral("2024-2025-1"));
        QCOMPARE(grades.makeupGrades()[0].scoreFlag(), QStringLiteral("补"));
        QCOMPARE(grades.failedCourses().size(), 1);
        QCOMPARE(grades.failedCourses()[0].score(), QStringLiteral("45"));
        QCOMPARE(grades.sourceSummary().addedFromGraduationAuditCount(), 1);
    }

    // clang-format off
    void gradesReplies_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<bool>("isRefused");
        QTest::addRow("as sent") << "{}" << false;
        QTest::addRow("mode absent") << R"({"mode": null})" << true;
        QTest::addRow("mode blank") << R"({"mode": " "})" << true;
        // The mode has to be a non-blank text but need not be a known one, so an unfamiliar mode
        // does not cost the user the grades.
        QTest::addRow("mode other text") << R"({"mode": "latest"})" << false;
        QTest::addRow("summary absent") << R"({"summary": null})" << true;
        QTest::addRow("raw summary absent") << R"({"rawSummary": null})" << true;
        // 25.0 is whole in value but a floating-point number in JSON. Counts accept integers, not
        // floats.
        QTest::addRow("raw summary float count") << R"({"rawSummary": {"courseCount": 25.0}})" << true;
        QTest::addRow("terms absent") << R"({"terms": null})" << true;
        // An empty list is a valid answer, whereas a missing one refuses the reply. The same holds
        // for the failed courses below.
        QTest::addRow("terms empty") << R"({"terms": []})" << false;
        QTest::addRow("normal grades absent") << R"({"normalGrades": null})" << true;
        QTest::addRow("makeup grades absent") << R"({"makeupGrades": null})" << true;
        QTest::addRow("failed courses absent") << R"({"failedCourses": null})" << true;
        QTest::addRow("failed courses empty") << R"({"failedCourses": []})" << false;
        QTest::addRow("grade without course name") << R"({"failedCourses": [{"term": "2023-2024-2", "score": "45"}]})" << true;
        QTest::addRow("grade score flag") << R"({"makeupGrades": [{"courseName": "离散数学", "score": false}]})" << true;
        QTest::addRow("grade number element") << R"({"normalGrades": [90]})" << true;
        QTest::addRow("source summary absent") << R"({"sourceSummary": null})" << true;
        // A count may arrive as text, so "24" passes where the float 1.0 two rows further down
        // does not.
        QTest::addRow("source count text") << R"({"sourceSummary": {"gradeListCount": "24"}})" << false;
        QTest::addRow("source audit count absent") << R"({"sourceSummary": {"graduationAuditCount": null}})" << true;
        QTest::addRow("source added count float") << R"({"sourceSummary": {"addedFromGraduationAuditCount": 1.0}})" << true;
    }
    // clang-format on

    void gradesReplies()
    {
        QFETCH(QString, patch);
        QFETCH(bool, isRefused);
        const Json reply = fixtures::patched(fixtures::load("grades.json"), patch);
        // Only acceptance or refusal matters here; the values read are covered by
        // `readsGradesReply`.
        QCOMPARE(refused([&] { Grades::fromJson(reply); }), isRefused);
    }

    // clang-format off
    void gradeSummaries_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("value"); // "<absent>" leaves the member out
        QTest::addColumn<bool>("isRefused");
        // The -1 works as a marker because no row uses it as a real grade point. Refused rows
        // carry 0.0, which is not compared.
        QTest::addColumn<double>("gradePoint"); // -1: none
        QTest::addRow("grade point null") << "weightedGradePoint" << "null" << false << -1.0;
        QTest::addRow("grade point absent") << "weightedGradePoint" << "<absent>" << false << -1.0;
        QTest::addRow("grade point text") << "weightedGradePoint" << R"("3.2")" << false << 3.2;
        QTest::addRow("grade point number") << "weightedGradePoint" << "3.2" << false << 3.2;
        QTest::addRow("grade point whole") << "weightedGradePoint" << "4" << false << 4.0;
        // Null and absent mean there is no grade point, but an empty text is a malformed number
        // and refuses the summary.
        QTest::addRow("grade point empty text") << "weightedGradePoint" << R"("")" << true << 0.0;
        QTest::addRow("grade point NaN text") << "weightedGradePoint" << R"("NaN")" << true << 0.0;
        QTest::addRow("course count float") << "courseCount" << "12.0" << true << 0.0;
        // Spaces around a numeric text are ignored, so " 12 " reads as 12. Profile texts, by
        // contrast, keep their spaces.
        QTest::addRow("course count text") << "courseCount" << R"(" 12 ")" << false << 3.2;
        QTest::addRow("course count absent") << "courseCount" << "<absent>" << true << 0.0;
        // The integer rule applies to texts as well: "0.0" is no count, even though its value is
        // whole.
        QTest::addRow("failed count float text") << "failedCourseCount" << R"("0.0")" << true << 0.0;
        QTest::addRow("total credits text") << "totalCredits" << R"("68.5")" << false << 3.2;
        QTest::addRow("total credits word") << "totalCredits" << R"("若干")" << true << 0.0;
        QTest::addRow("gpa credits absent") << "gpaCredits" << "<absent>" << true << 0.0;
        // A flag is not taken as the number 0.
        QTest::addRow("failed credits flag") << "failedCredits" << "false" << true << 0.0;
        // The term is optional, as the overall summary has none, but when present it must not be a
        // list, as the next row shows.
        QTest::addRow("term absent") << "term" << "<absent>" << false << 3.2;
        QTest::addRow("term list") << "term" << "[]" << true << 0.0;
    }
    // clang-format on

    void gradeSummaries()
    {
        // This local hides the helper function `member` that the exam and training test calls, so
        // that helper cannot be called by its plain name in this slot.
        QFETCH(QString, member);
        QFETCH(QString, value);
        QFETCH(bool, isRefused);
        QFETCH(double, gradePoint);
        // A complete, valid summary. Each row alters a single member of it, so a refusal can be
        // traced to that member.
        Json summary = Json::parse(R"({"courseCount": 12, "totalCredits": 34.5, "gpaCredits": 32.5,
            "weightedGradePoint": 3.2, "failedCourseCount": 0, "failedCredits": 0, "term": "2023-2024-2"})");
        // Erasing differs from storing null: the "null" row keeps the member with a null value,
        // and both cases need covering.
        if (value == u"<absent>")
            summary.erase(member.toStdString());
        else
            summary[member.toStdString()] = Json::parse(value.toStdString());
        std::optional<GradeSummary> read;
        QCOMPARE(refused([&] { read = GradeSummary::fromJson(summary); }), isRefused);
        if (isRefused)
            return;
        // Turns a missing grade point into the table's -1 marker, so one comparison serves rows
        // with and without a value.
        QCOMPARE(read->weightedGradePoint().value_or(-1.0), gradePoint);
        QCOMPARE(read->courseCount(), 12);
        // The credits differ from the base summary in one accepted row, the one that patches them
        // to "68.5"; the others must still show 34.5.
        QCOMPARE(read->totalCredits(), member == u"totalCredits" ? 68.5 : 34.5);
    }

    void readsExamsAndTrainingLists()
    {
        // `listValue` applies the given reader to the elements of the list, so the same helper
        // serves exams and training records.
        const QList<Exam> exams
            = listValue<Exam>(member(fixtures::load("exams.json"), "exams"), Exam::fromJson);
        QCOMPARE(exams.size(), 3);
        QCOMPARE(exams[0].courseName(), QStringLiteral("数据结构"));
        QCOMPARE(exams[0].examTime(), QStringLiteral("2025-06-20 14:00-16:00"));
        QCOMPARE(exams[1].seatNo(), QStringLiteral("8"));
        // The exam time is free text: it may hold a date with hours or a notice that the time will
        // follow, so it must not be parsed as a date.
        QCOMPARE(exams[2].examTime(), QStringLiteral("另行通知"));
        QCOMPARE(exams[2].campus(), QString());

        // The exam time is filled in, so the blank course name is what causes the refusal.
        QVERIFY(
            refused([] { Exam::fromJson(Json::parse(R"({"courseName": " ", "examTime": "2025-06-20"})")); }));
        QVERIFY(
            refused([] { Exam::fromJson(Json::parse(R"({"courseName": "数据结构", "seatNo": [17]})")); }));

        // Training records only come from the cache; their shape is still checked.
        const Json training = Json::parse(R"({"training": [
            {"graduationYear": 2027, "graduationType": "本科", "graduationConclusion": "",
             "graduationTime": null, "certificateNo": "1234"}]})");
        // One record with a number for the year, an empty conclusion and a null time is still
        // accepted.
        QCOMPARE(listValue<TrainingRecord>(member(training, "training"), TrainingRecord::fromJson).size(), 1);
        QVERIFY(refused([] { TrainingRecord::fromJson(Json::parse(R"({"certificateNo": true})")); }));
        // A default-constructed Json is null. Null in place of a list is refused, not read as an
        // empty list.
        QVERIFY(refused([] { listValue<TrainingRecord>(Json(), TrainingRecord::fromJson); }));
    }

    void gradeModeTexts()
    {
        // Two separate texts for one mode: the snake_case form and the one prefixed with the type
        // name. They are not interchangeable, so each is pinned on its own.
        QCOMPARE(wireText(GradeMode::bestByCourse), QLatin1String("best_by_course"));
        QCOMPARE(textOf(GradeMode::bestByCourse), QStringLiteral("GradeMode.bestByCourse"));
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated `.moc` has to be included
// after it; without that its meta-object code would be missing at link time.
QIHE_TEST_GUILESS_MAIN(TestAcademicRecords)
#include "tst_academic_records.moc"
