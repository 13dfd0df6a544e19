/*
 * Checks UTC+8 campus time, the strict date and clock text parsers, and the rules an academic
 * calendar has to meet before it can be used. Calendar tests start from one valid JSON reply,
 * change a single member of it, and compare the failure that the read reports with the expected
 * text. Qt Test pairs each slot with the slot of the same name ending in _data and runs it once
 * per row, so column names and types must match the QFETCH lines. Each row builds its own instant
 * or calendar, so no state passes between rows.
 */
#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/campus_failure.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QTest>

#include <chrono>

using namespace qihe;
using namespace qihe::campus;
using namespace std::chrono_literals;

namespace {

// An instant from an ISO text with an explicit "Z" (no device zone involved).
async::Instant utc(const QString &iso)
{
    // The trailing "Z" makes Qt return a UTC date-time. Without it the text would be read as local
    // time, and the resulting instant would depend on the zone of the machine running the test.
    const QDateTime dateTime = QDateTime::fromString(iso, Qt::ISODateWithMs);
    Q_ASSERT(dateTime.isValid() && dateTime.timeSpec() == Qt::UTC);
    // Keeps milliseconds, so that 15:59:59.999 stays distinct from 16:00:00, the moment the campus
    // date changes.
    return async::Instant(std::chrono::milliseconds(dateTime.toMSecsSinceEpoch()));
}

// Shorthand for literals that must be valid dates, since the result is dereferenced. It goes
// through parseDateText, so a broken parser also upsets the calendar tests, not just dateTexts.
CampusDate date(const char *text)
{
    const auto parsed = parseDateText(QString::fromLatin1(text));
    Q_ASSERT(parsed);
    return *parsed;
}

// A confirmed spring-term calendar: 20 weeks from Monday 2025-02-24 (the last day of week 20 is
// 2025-07-13), two morning periods, a day off and a swapped day.
// (The slashes of the address are escaped: moc reads "//" inside a raw string as a comment.)
Json springTerm()
{
    // The order of the lists matters to the tests: sectionTimes/0 is sections 3-4 and
    // sectionTimes/1 is sections 1-2, while dateOverrides/0 is the day off and dateOverrides/1 the
    // swap. Paths in reading_data rely on these positions, so reordering entries here changes what
    // those rows test.
    return Json::parse(R"({
        "timezone": "Asia/Shanghai",
        "status": "confirmed",
        "source": {"title": "2024-2025学年第二学期校历", "url": "https:\/\/portal.example.edu\/calendar"},
        "term": "2024-2025-2",
        "firstMonday": "2025-02-24",
        "classesStartOn": "2025-02-24",
        "freshmanClassesStartOn": null,
        "weekCount": 20,
        "teachingWeekCount": 18,
        "notes": "",
        "sectionTimes": [
            {"startSection": 3, "startTime": "10:00", "endTime": "11:40", "endSection": 4},
            {"startSection": 1, "startTime": "08:00", "endTime": "09:40", "endSection": 2}
        ],
        "dateOverrides": [
            {"date": "2025-04-04", "scheduleDate": null, "reason": "清明节"},
            {"date": "2025-04-27", "scheduleDate": "2025-05-02", "reason": "劳动节调休"}
        ]
    })");
}

// Where `path` is "key" or "key/index/key", sets that member to `value` ("<absent>" removes it).
Json patched(const QString &path, const QString &value)
{
    // Starts from a fresh calendar on each call, so one row's edit can't leak into the next.
    Json calendar = springTerm();
    const QStringList parts = path.split(QLatin1Char('/'));
    Json *target = &calendar;
    // Walks down to the parent of the last part and stops there, because the last part is the
    // member to set or erase. For "sectionTimes/0/startSection" the target becomes the list, then
    // its first entry, and the key is startSection.
    for (qsizetype k = 0; k + 1 < parts.size(); ++k) {
        bool isIndex = false;
        // A part that reads as a number indexes a list, and other parts name an object member. An
        // object key made only of digits can therefore not be reached.
        const int index = parts[k].toInt(&isIndex);
        target = isIndex ? &(*target)[std::size_t(index)] : &(*target)[parts[k].toStdString()];
    }
    const std::string key = parts.last().toStdString();
    // The marker isn't valid JSON, so it can't clash with a real value. Other values are parsed as
    // JSON, which lets a row choose the type: 20 is an integer, 20.0 a float and "20" in quotes a
    // text.
    if (value == QLatin1String("<absent>"))
        target->erase(key);
    else
        (*target)[key] = Json::parse(value.toStdString());
    return calendar;
}

// The failure a read throws: "" when the calendar was read, "invalid" for the shared
// invalid-response failure, else the message of a validation failure.
template <typename Read> QString outcome(Read read)
{
    // Catches CampusFailure only. Another exception type, such as one from the JSON library,
    // passes through and is not turned into an expected text.
    try {
        read();
    } catch (const CampusFailure &failure) {
        // Compares the whole failure with the shared value, so a failure that merely has the same
        // kind but differs elsewhere is not reported as "invalid".
        if (failure == invalidResponseFailure())
            return QStringLiteral("invalid");
        // A validation failure has to come without an operation or code. One that carries either
        // is returned in its full text form, which then shows up in the failed comparison.
        if (failure.kind() != CampusFailureKind::validation || failure.operation() || failure.code())
            return failure.toString();
        return failure.message();
    }
    // A default QString compares equal to the "" that the rows use for success.
    return {};
}

// Must stay the same word that outcome() returns for the shared failure.
const QString invalid = QStringLiteral("invalid");
// This and the next two are compared with the thrown message character by character, so a change
// of wording in the calendar has to be repeated here.
const QString badCalendar = QStringLiteral("校历或作息时间配置无效");
const QString overlap = QStringLiteral("作息节次时间重叠");
const QString badOverride = QStringLiteral("调课日期无效或重复");

// Arguments follow the SectionTime constructor: start section, start minute, end minute, end
// section. Minutes count from campus midnight, so period(3, 600, 700, 4) is sections 3-4 from
// 10:00 to 11:40.
SectionTime period(qint64 startSection, int startMinute, int endMinute, qint64 endSection)
{
    return SectionTime(startSection, startMinute, endMinute, endSection);
}

} // namespace

// Campus time at UTC+8 and the term calendar that comes with the timetable.
class TestAcademicCalendar : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void campusDate_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QString>("date");
        // Unsigned, like the result of c_encoding(), because QFETCH needs the exact column type.
        // This is also why the rows write 1u and not 1.
        QTest::addColumn<unsigned>("weekday"); // 0 = Sunday
        QTest::addColumn<QString>("wallClock");
        QTest::addRow("evening UTC is next campus morning") << "2025-03-02T17:30:00Z" << "2025-03-03" << 1u << "01:30";
        QTest::addRow("just before 16:00 UTC") << "2025-03-02T15:59:59.999Z" << "2025-03-02" << 0u << "23:59";
        QTest::addRow("16:00 UTC is campus midnight") << "2025-03-02T16:00:00Z" << "2025-03-03" << 1u << "00:00";
        QTest::addRow("UTC midnight") << "2025-03-03T00:00:00Z" << "2025-03-03" << 1u << "08:00";
        QTest::addRow("new year on campus first") << "2024-12-31T16:00:00Z" << "2025-01-01" << 3u << "00:00";
        QTest::addRow("leap day") << "2024-02-28T16:30:00Z" << "2024-02-29" << 4u << "00:30";
        // 20:00 UTC is 04:00 campus time on 31 December, 20 hours before the campus start of 1970.
        // Dividing with truncation would give day 0, 1970-01-01, so the date has to be rounded
        // down to day -1.
        QTest::addRow("before 1970 rounds down") << "1969-12-30T20:00:00Z" << "1969-12-31" << 3u << "04:00";
    }
    // clang-format on

    void campusDate()
    {
        QFETCH(QString, instant);
        QFETCH(QString, date);
        QFETCH(unsigned, weekday);
        QFETCH(QString, wallClock);
        const async::Instant t = utc(instant);
        const CampusTime campus = campusNow(t);
        // The namespace is spelled out because an unqualified campusDate would find this test slot
        // first. The local variable named campus doesn't interfere, since a name before "::" is
        // looked up only among namespaces and types.
        QCOMPARE(dateText(campus::campusDate(t)), date);
        QCOMPARE(dateText(day(campus)), date);
        QCOMPARE(std::chrono::weekday(day(campus)).c_encoding(), weekday);
        // Splits the time since campus midnight into fields. Seconds are dropped, not rounded, so
        // 23:59:59.999 shows as 23:59.
        const std::chrono::hh_mm_ss clock(campus - day(campus));
        QCOMPARE(QStringLiteral("%1:%2")
                     .arg(clock.hours().count(), 2, 10, QLatin1Char('0'))
                     .arg(clock.minutes().count(), 2, 10, QLatin1Char('0')),
            wallClock);

        // The campus midnight of that date is the last 16:00 UTC at or before the instant.
        const async::Instant midnight = campusMidnight(campus::campusDate(t));
        // Together with the next check this pins a half-open day. For 17:30 UTC the campus
        // midnight lies 1.5 hours back, and for 15:59:59.999 UTC it lies one millisecond less than
        // 24 hours back.
        QVERIFY(midnight <= t);
        QVERIFY(t - midnight < 24h);
        QCOMPARE(campus::campusDate(midnight), campus::campusDate(t));
        // One microsecond before midnight must already belong to the previous date, which shows
        // that the boundary is exact and not rounded to milliseconds or seconds.
        QCOMPARE(campus::campusDate(midnight - 1us), campus::campusDate(t) - std::chrono::days(1));
    }

    // The clock overload must agree with the instant overload. The fixed date in the second check
    // guards against both being wrong in the same way: 17:30 UTC on 2 March is 01:30 on 3 March.
    void campusNowReadsTheClock()
    {
        const async::ManualClock clock(utc(QStringLiteral("2025-03-02T17:30:00Z")));
        QCOMPARE(campusNow(clock), campusNow(clock.now()));
        QCOMPARE(dateText(day(campusNow(clock))), QStringLiteral("2025-03-03"));
    }

    // The reverse direction, from campus date and minute to instant. Minute 480 is 08:00 on campus
    // and so 00:00 UTC on the same date, and minute 1440 is accepted as the midnight that ends the
    // day.
    void campusMidnightAndClassTime()
    {
        QCOMPARE(campusMidnight(date("2025-03-03")), utc(QStringLiteral("2025-03-02T16:00:00Z")));
        QCOMPARE(classTime(date("2025-03-03"), 8 * 60), utc(QStringLiteral("2025-03-03T00:00:00Z")));
        QCOMPARE(classTime(date("2025-03-03"), 1440), campusMidnight(date("2025-03-04")));
    }

    // clang-format off
    void dateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addRow("date") << "2025-03-03" << true;
        QTest::addRow("leap day") << "2024-02-29" << true;
        // From here to 31 April the shape is right but the day doesn't exist, so a check of the
        // digits and dashes alone is not enough.
        QTest::addRow("no leap day") << "2025-02-29" << false;
        QTest::addRow("30 February") << "2025-02-30" << false;
        QTest::addRow("month 13") << "2025-13-01" << false;
        QTest::addRow("month 0") << "2025-00-10" << false;
        QTest::addRow("day 0") << "2025-03-00" << false;
        QTest::addRow("31 April") << "2025-04-31" << false;
        QTest::addRow("short month") << "2025-3-03" << false;
        QTest::addRow("slashes") << "2025/03/03" << false;
        QTest::addRow("with time") << "2025-03-03T00:00" << false;
        QTest::addRow("leading blank") << " 2025-03-03" << false;
        // A regular expression ending in "$" would let this through, because "$" also matches
        // before a final line break.
        QTest::addRow("trailing line break") << "2025-03-03\n" << false;
        // Unicode counts full-width digits as decimal digits, so a test such as QChar::isDigit
        // would accept this. Only ASCII digits are allowed.
        QTest::addRow("full-width digit") << "２025-03-03" << false;
        // Ten characters with the dashes in the right places, and a number parser would accept
        // "+202" as a year, so the sign needs to be refused explicitly.
        QTest::addRow("signed year") << "+202-03-03" << false;
        QTest::addRow("empty") << "" << false;
    }
    // clang-format on

    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto parsed = parseDateText(text);
        QCOMPARE(parsed.has_value(), valid);
        // QCOMPARE leaves the function on a mismatch, so the dereference is reached only when
        // there is a value. Formatting the date again must give back the same text.
        if (valid)
            QCOMPARE(dateText(*parsed), text);
    }

    // clang-format off
    void clockTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::addRow("midnight") << "00:00" << 0;
        QTest::addRow("morning") << "08:05" << 485;
        QTest::addRow("last minute") << "23:59" << 1439;
        // Refused as text even though minute 1440 is a valid end of a period. A period that runs
        // to midnight can therefore be constructed but not read from a clock text.
        QTest::addRow("hour 24") << "24:00" << -1;
        QTest::addRow("minute 60") << "08:60" << -1;
        QTest::addRow("one-digit hour") << "8:00" << -1;
        QTest::addRow("seconds") << "08:00:00" << -1;
        QTest::addRow("full-width colon") << "08：00" << -1;
        QTest::addRow("blank") << " 08:00" << -1;
    }
    // clang-format on

    void clockTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        // Accepted texts give 0 to 1439, so -1 is free to stand for a refusal.
        QCOMPARE(parseClockText(text).value_or(-1), minutes);
    }

    // The periods arrive as 3-4 and then 1-2. Checked for overlap in that order, 08:00 would seem
    // to start before the previous end at 11:40, so a successful read also shows that the order
    // received isn't used for that check.
    void readsAConfirmedCalendar()
    {
        const AcademicCalendar calendar = AcademicCalendar::fromJson(springTerm());
        QCOMPARE(calendar.term(), QStringLiteral("2024-2025-2"));
        QCOMPARE(calendar.firstMonday(), date("2025-02-24"));
        QCOMPARE(calendar.weekCount(), 20);
        QCOMPARE(calendar.classesStartOn(), date("2025-02-24"));
        QCOMPARE(calendar.teachingWeekCount(), 18);
        // Periods keep the order received; the ordered view sorts by start section.
        QCOMPARE(
            calendar.sectionTimes(), (QList<SectionTime> {period(3, 600, 700, 4), period(1, 480, 580, 2)}));
        QCOMPARE(calendar.orderedSectionTimes(),
            (QList<SectionTime> {period(1, 480, 580, 2), period(3, 600, 700, 4)}));
        QCOMPARE(calendar.dateOverrides().size(), 2);
        const CalendarDateOverride &dayOff = calendar.dateOverrides()[0];
        QCOMPARE(dayOff.date(), date("2025-04-04"));
        // A null scheduleDate is what makes an override a day off; a date there means that the day
        // follows the schedule of that other date.
        QVERIFY(dayOff.isDayOff());
        QCOMPARE(dayOff.reason(), QStringLiteral("清明节"));
        const CalendarDateOverride &swap = calendar.dateOverrides()[1];
        QCOMPARE(swap.date(), date("2025-04-27"));
        // Wrapped in an optional so that a missing date fails the comparison instead of being
        // dereferenced.
        QCOMPARE(swap.scheduleDate(), std::optional<CampusDate>(date("2025-05-02")));
        QVERIFY(!swap.isDayOff());
        QCOMPARE(swap.reason(), QStringLiteral("劳动节调休"));
    }

    // clang-format off
    void reading_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("failure");
        QTest::addRow("timezone absent") << "timezone" << "<absent>" << invalid;
        QTest::addRow("timezone UTC") << "timezone" << R"("UTC")" << invalid;
        QTest::addRow("timezone lower case") << "timezone" << R"("asia/shanghai")" << invalid;
        QTest::addRow("timezone number") << "timezone" << "8" << invalid;
        QTest::addRow("status draft") << "status" << R"("draft")" << invalid;
        QTest::addRow("status absent") << "status" << "<absent>" << invalid;
        QTest::addRow("source absent") << "source" << "<absent>" << invalid;
        QTest::addRow("source text") << "source" << R"("校历")" << invalid;
        // The source object must be present, but its title and url may be missing. The following
        // rows show that a number is accepted for a text member, while a flag or a list is not.
        QTest::addRow("source empty") << "source" << "{}" << "";
        QTest::addRow("source title number") << "source/title" << "3" << "";
        QTest::addRow("source title flag") << "source/title" << "true" << invalid;
        QTest::addRow("source url list") << "source/url" << "[]" << invalid;
        QTest::addRow("term absent") << "term" << "<absent>" << invalid;
        // In the raw string the escape reaches the JSON parser, which turns it into an ideographic
        // space. That counts as blank just like an ordinary space.
        QTest::addRow("term blank") << "term" << R"("\u3000 ")" << invalid;
        QTest::addRow("term number") << "term" << "20242" << "";
        QTest::addRow("firstMonday short month") << "firstMonday" << R"("2025-2-24")" << invalid;
        QTest::addRow("firstMonday not a date") << "firstMonday" << R"("2025-02-30")" << invalid;
        QTest::addRow("firstMonday number") << "firstMonday" << "20250224" << invalid;
        QTest::addRow("firstMonday absent") << "firstMonday" << "<absent>" << invalid;
        QTest::addRow("classesStartOn absent") << "classesStartOn" << "<absent>" << invalid;
        QTest::addRow("classesStartOn with time") << "classesStartOn" << R"("2025-02-24T08:00")" << invalid;
        QTest::addRow("freshman date") << "freshmanClassesStartOn" << R"("2025-03-03")" << "";
        QTest::addRow("freshman absent") << "freshmanClassesStartOn" << "<absent>" << "";
        // Null and absent both mean that there is no separate date, but an empty text is a
        // malformed date and fails the read.
        QTest::addRow("freshman empty") << "freshmanClassesStartOn" << R"("")" << invalid;
        QTest::addRow("freshman not a date") << "freshmanClassesStartOn" << R"("待定")" << invalid;
        QTest::addRow("weekCount text") << "weekCount" << R"("20")" << "";
        // 0x14 is 20, which fits the 18 teaching weeks. If the prefix were read as 0, the row
        // would end in the calendar message instead of success.
        QTest::addRow("weekCount hex text") << "weekCount" << R"("0x14")" << "";
        // A float is refused even when its value is whole, so the JSON type counts and not only
        // the number.
        QTest::addRow("weekCount float") << "weekCount" << "20.0" << invalid;
        QTest::addRow("weekCount absent") << "weekCount" << "<absent>" << invalid;
        QTest::addRow("teachingWeekCount flag") << "teachingWeekCount" << "true" << invalid;
        QTest::addRow("notes number") << "notes" << "5" << "";
        QTest::addRow("notes list") << "notes" << "[]" << invalid;
        QTest::addRow("sectionTimes absent") << "sectionTimes" << "<absent>" << invalid;
        QTest::addRow("sectionTimes empty") << "sectionTimes" << "[]" << "";
        QTest::addRow("sectionTimes number") << "sectionTimes" << "[1]" << invalid;
        QTest::addRow("startSection text") << "sectionTimes/0/startSection" << R"("3")" << "";
        QTest::addRow("startSection float") << "sectionTimes/0/startSection" << "3.0" << invalid;
        QTest::addRow("endSection absent") << "sectionTimes/0/endSection" << "<absent>" << invalid;
        QTest::addRow("startTime one-digit hour") << "sectionTimes/1/startTime" << R"("8:00")" << invalid;
        QTest::addRow("endTime 24:00") << "sectionTimes/1/endTime" << R"("24:00")" << invalid;
        QTest::addRow("endTime minutes number") << "sectionTimes/1/endTime" << "580" << invalid;
        QTest::addRow("dateOverrides absent") << "dateOverrides" << "<absent>" << invalid;
        QTest::addRow("dateOverrides empty") << "dateOverrides" << "[]" << "";
        // Null means a day off, yet the key itself has to be there. This is stricter than
        // freshmanClassesStartOn, which may be left out.
        QTest::addRow("override without scheduleDate key") << "dateOverrides/0/scheduleDate" << "<absent>" << invalid;
        QTest::addRow("override scheduleDate bad") << "dateOverrides/1/scheduleDate" << R"("2025-05-32")" << invalid;
        QTest::addRow("override date absent") << "dateOverrides/0/date" << "<absent>" << invalid;
        QTest::addRow("override reason blank") << "dateOverrides/0/reason" << R"(" ")" << invalid;
        QTest::addRow("override reason absent") << "dateOverrides/0/reason" << "<absent>" << invalid;

        // Well-formed but inconsistent: the checks of the calendar itself.
        QTest::addRow("firstMonday a Tuesday") << "firstMonday" << R"("2025-02-25")" << badCalendar;
        QTest::addRow("weekCount 60") << "weekCount" << "60" << "";
        QTest::addRow("weekCount 61") << "weekCount" << "61" << badCalendar;
        QTest::addRow("weekCount 0") << "weekCount" << "0" << badCalendar;
        // This is 2 to the power of 32 plus 20. Narrowed to 32 bits before the range check it
        // would become 20 and pass, so the check has to see the full 64-bit value.
        QTest::addRow("weekCount wraps 32 bits") << "weekCount" << "4294967316" << badCalendar;
        QTest::addRow("teaching weeks all") << "teachingWeekCount" << "20" << "";
        QTest::addRow("teaching weeks above weeks") << "teachingWeekCount" << "21" << badCalendar;
        QTest::addRow("teaching weeks 0") << "teachingWeekCount" << "0" << badCalendar;
        // Week 20 ends 139 days after the first Monday, on 2025-07-13, and that day still belongs
        // to the term. The next row is one day later and fails.
        QTest::addRow("classes start on last day") << "classesStartOn" << R"("2025-07-13")" << "";
        QTest::addRow("classes start after last week") << "classesStartOn" << R"("2025-07-14")" << badCalendar;
        QTest::addRow("classes start before week 1") << "classesStartOn" << R"("2025-02-23")" << badCalendar;
        // The first entry becomes sections 1-4 beside sections 1-2. Two periods with the same
        // start section give the general message, not the overlap one.
        QTest::addRow("same start section") << "sectionTimes/0/startSection" << "1" << badCalendar;
        QTest::addRow("start section 0") << "sectionTimes/1/startSection" << "0" << badCalendar;
        QTest::addRow("end section 31") << "sectionTimes/0/endSection" << "31" << badCalendar;
        QTest::addRow("end before start section") << "sectionTimes/0/endSection" << "2" << badCalendar;
        QTest::addRow("ends when it starts") << "sectionTimes/1/endTime" << R"("08:00")" << badCalendar;
        // Sections 2-4 start at 10:00, after 1-2 end at 09:40, so the times are fine. Sharing
        // section 2 is enough to count as overlap.
        QTest::addRow("sections 1-2 and 2-3") << "sectionTimes/0/startSection" << "2" << overlap;
        QTest::addRow("starts before previous ends") << "sectionTimes/0/startTime" << R"("09:39")" << overlap;
        // Touching periods are allowed: the next one may start in the minute the previous one
        // ends.
        QTest::addRow("starts as previous ends") << "sectionTimes/0/startTime" << R"("09:40")" << "";
        QTest::addRow("invalid before overlap") << "firstMonday" << R"("2025-02-26")" << badCalendar;
        QTest::addRow("override twice") << "dateOverrides/1/date" << R"("2025-04-04")" << badOverride;
        QTest::addRow("override before week 1") << "dateOverrides/0/date" << R"("2025-02-23")" << badOverride;
        QTest::addRow("override on last day") << "dateOverrides/0/date" << R"("2025-07-13")" << "";
        QTest::addRow("override after last week") << "dateOverrides/0/date" << R"("2025-07-14")" << badOverride;
        // Both dates of an override must lie within the term, the day being changed as well as the
        // day whose schedule it takes.
        QTest::addRow("swap to after last week") << "dateOverrides/1/scheduleDate" << R"("2025-07-14")" << badOverride;
        QTest::addRow("swap to before week 1") << "dateOverrides/1/scheduleDate" << R"("2025-02-21")" << badOverride;
    }
    // clang-format on

    void reading()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(QString, failure);
        const Json json = patched(path, value);
        // The calendar that is read is discarded, since only the failure matters here.
        QCOMPARE(outcome([&] { AcademicCalendar::fromJson(json); }), failure);
    }

    // Both must end in the shared failure. A type error from the JSON library would not be caught
    // by outcome().
    void readingRefusesANonObject()
    {
        QCOMPARE(outcome([] { AcademicCalendar::fromJson(Json()); }), invalid);
        QCOMPARE(outcome([] { AcademicCalendar::fromJson(Json::array()); }), invalid);
    }

    // Uses the constructor directly, which shows that these checks belong to the calendar and also
    // apply without JSON. In section order, 3-4 starts at minute 570 while 1-2 ends at 580.
    void overlapIsCheckedInSectionOrder()
    {
        // Received out of order, 3-4 at 09:30 still overlaps 1-2 ending at 09:40.
        const QList<SectionTime> periods {period(3, 570, 650, 4), period(1, 480, 580, 2)};
        QCOMPARE(outcome([&] {
            AcademicCalendar(
                QStringLiteral("2024-2025-2"), date("2025-02-24"), 20, periods, date("2025-02-24"), 18, {});
        }),
            overlap);
    }

    // clang-format off
    void construction_data()
    {
        // Covers minutes that clock texts can't express, such as -1, 1440 and 1441. A start of 0
        // and an end of 1440 are both still valid.
        QTest::addColumn<QString>("term");
        QTest::addColumn<int>("startMinute");
        QTest::addColumn<int>("endMinute");
        QTest::addColumn<QString>("failure");
        QTest::addRow("valid") << "2024-2025-2" << 480 << 580 << "";
        QTest::addRow("whole day") << "2024-2025-2" << 0 << 1440 << "";
        QTest::addRow("blank term") << "\u3000\t" << 480 << 580 << badCalendar;
        QTest::addRow("empty term") << "" << 480 << 580 << badCalendar;
        QTest::addRow("negative start") << "2024-2025-2" << -1 << 580 << badCalendar;
        QTest::addRow("ends after midnight") << "2024-2025-2" << 480 << 1441 << badCalendar;
    }
    // clang-format on

    void construction()
    {
        QFETCH(QString, term);
        QFETCH(int, startMinute);
        QFETCH(int, endMinute);
        QFETCH(QString, failure);
        const QList<SectionTime> periods {period(1, startMinute, endMinute, 2)};
        QCOMPARE(outcome([&] {
            AcademicCalendar(term, date("2025-02-24"), 20, periods, date("2025-02-24"), 18, {});
        }),
            failure);
    }

    // clang-format off
    void weekOn_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("week"); // 0: outside the term
        // One day before the first Monday is offset -1, and -1 / 7 is 0 in C++. A plain division
        // plus one would call this week 1, so earlier days need their own check.
        QTest::addRow("sunday before") << "2025-02-23" << 0;
        QTest::addRow("first monday") << "2025-02-24" << 1;
        QTest::addRow("first sunday") << "2025-03-02" << 1;
        QTest::addRow("second monday") << "2025-03-03" << 2;
        // Offset 139 gives 139 / 7 + 1 = 20. The day after has offset 140 and would give 21,
        // beyond weekCount, so it has no week.
        QTest::addRow("last day") << "2025-07-13" << 20;
        QTest::addRow("day after last week") << "2025-07-14" << 0;
        QTest::addRow("long before") << "2024-09-01" << 0;
    }
    // clang-format on

    void weekOn()
    {
        QFETCH(QString, day);
        QFETCH(int, week);
        const AcademicCalendar calendar = AcademicCalendar::fromJson(springTerm());
        // Weeks count from 1, which leaves 0 free for days outside the term.
        QCOMPARE(calendar.weekOn(*parseDateText(day)).value_or(0), week);
    }

    // clang-format off
    void weekOnCampusTime_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<int>("week");
        QTest::addRow("just before the term on campus") << "2025-02-23T15:59:59.999Z" << 0;
        QTest::addRow("campus midnight of week 1") << "2025-02-23T16:00:00Z" << 1;
        // The UTC date is still Sunday of week 1, but on campus it is 01:30 on Monday 3 March. The
        // week must follow the campus date, as the next row confirms from the other side of 16:00
        // UTC.
        QTest::addRow("sunday evening UTC, monday on campus") << "2025-03-02T17:30:00Z" << 2;
        QTest::addRow("sunday 15:59 UTC, still sunday") << "2025-03-02T15:59:00Z" << 1;
        QTest::addRow("last campus minute of the term") << "2025-07-13T15:59:00Z" << 20;
        QTest::addRow("after the term on campus") << "2025-07-13T16:00:00Z" << 0;
    }
    // clang-format on

    void weekOnCampusTime()
    {
        QFETCH(QString, instant);
        QFETCH(int, week);
        const AcademicCalendar calendar = AcademicCalendar::fromJson(springTerm());
        QCOMPARE(calendar.weekOn(campusNow(utc(instant))).value_or(0), week);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated moc code has to be included
// below, after the full class definition.
QIHE_TEST_GUILESS_MAIN(TestAcademicCalendar)
#include "tst_academic_calendar.moc"
