/*
 * Tests the widget data at three levels: the JSON document from timeline, the single
 * WidgetSnapshot from build, and the text helpers for durations, places and instants. snapshotAt
 * turns campus clock readings into instants, and withCourses puts test courses on the sample
 * calendar. For the JSON, line and keysOf flatten entries into strings, so a failed comparison
 * shows readable text. The sample schedule is shared by the tests and handed out as const; tests
 * that need another calendar build their own copy.
 */
#include "campus_fixtures.h"

#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/widget_snapshot_builder.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QTest>

#include <limits>

using namespace qihe;
using namespace qihe::campus;
using namespace std::chrono_literals;

namespace {

// The top byte is set, so the value exceeds a signed 32-bit integer. In the document it must
// appear as the positive number 4280119256.
constexpr quint32 kAccent = 0xFF1D6FD8;

// An instant from a campus wall-clock reading "2025-03-13 08:00" or "2025-03-13 07:59:59.5".
async::Instant snapshotAt(const QString &text)
{
    // The first ten characters are the date and the clock starts at index 11, after one separating
    // character. The assertion is compiled out in release builds, so the text must hold a valid
    // date.
    const auto date = parseDateText(text.left(10));
    Q_ASSERT(date);
    // Hours and minutes are required, since they are indexed directly; missing seconds count as 0.
    // A reading of 07:59:59.5 adds 59.5 * 1e6 = 59500000 microseconds to the hours and minutes.
    const QStringList clock = text.mid(11).split(u':');
    const auto wall = std::chrono::hours(clock[0].toInt()) + std::chrono::minutes(clock[1].toInt())
        + std::chrono::microseconds(qint64(clock.value(2, QStringLiteral("0")).toDouble() * 1e6));
    // The campus wall clock is UTC+8: written out here rather than taken from the code under test.
    return async::Instant(std::chrono::sys_days(date->time_since_epoch())) + wall - 8h;
}

// The campus wall clock "MM-DD HH:mm" of an epoch-milliseconds value of the document.
QString clockOf(const Json &milliseconds)
{
    // The fixed offset of 8 * 3600 seconds keeps the result independent of the time zone of the
    // machine that runs the test.
    return QDateTime::fromMSecsSinceEpoch(milliseconds.get<qint64>(), Qt::OffsetFromUTC, 8 * 3600)
        .toString(QStringLiteral("MM-dd HH:mm"));
}

QString textOf(const Json &value)
{
    // Strings come back without their JSON quotes, and other values as JSON writes them, so a
    // missing number reads as null and an empty list as [].
    return value.is_string() ? fromUtf8(value.get<std::string>()) : fromUtf8(value.dump());
}

// One entry of the document as "MM-DD HH:mm|status|title|label|trailing|minutes|progress|week";
// numbers as JSON writes them, so 0.0 and 0 differ.
QString line(const Json &entry)
{
    return QStringList {clockOf(entry.at("at")), textOf(entry.at("status")), textOf(entry.at("title")),
        textOf(entry.at("label")), textOf(entry.at("trailing")), textOf(entry.at("minutes")),
        textOf(entry.at("progress")), textOf(entry.at("week"))}
        .join(u'|');
}

QStringList keysOf(const Json &object)
{
    // The keys keep the order in which the object yields them, so comparing two lists checks the
    // order of the members too.
    QStringList keys;
    for (const auto &item : object.items())
        keys.append(fromUtf8(item.key()));
    return keys;
}

// Courses written "day|title|weeks|sections[|teacher[|location]]", separated by ";".
QList<ScheduleCourse> snapshotCoursesFrom(const QString &text)
{
    QList<ScheduleCourse> courses;
    // The first four fields are indexed directly and must be present. The defaults apply when a
    // field is absent; a field that is present but empty stays empty.
    for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(u'|');
        courses.append(ScheduleCourse(f[0], f[1], f.value(4, QStringLiteral("王建国")), f[2], f[3],
            f.value(5, QStringLiteral("【主楼】A101室"))));
    }
    return courses;
}

// The sample timetable reply: 20 weeks from Monday 2025-02-24, periods 1-2 08:00-09:40, 3-4
// 10:00-11:40, 5-6, 7-8 and 9-10, a day off on Friday 2025-04-04.
const Schedule &snapshotSample()
{
    // Loaded on the first call and kept for the rest of the run, so the returned reference stays
    // valid and the fixture is read once.
    static const Schedule schedule = Schedule::fromJson(fixtures::load("schedule.json"));
    return schedule;
}

// The sample calendar with other courses: week 3 runs from Monday 2025-03-10 to Sunday 2025-03-16.
Schedule withCourses(const QString &courses)
{
    // The term must be the calendar's own. With differing terms the builder reports idle, as the
    // withoutAClass rows show.
    return Schedule(snapshotSample().term(), snapshotCoursesFrom(courses), snapshotSample().calendar(), QString());
}

// Two classes on Thursday 2025-03-13 of week 3 and nothing else in the term.
const QString kThursday = QStringLiteral("星期四|高等数学|3|1-2;星期四|大学英语|3|3-4|李芳|博学楼205");

} // namespace

// What the home-screen widget shows, and the week of pictures handed to it.
class TestWidgetSnapshotBuilder : public QObject
{
    Q_OBJECT

private slots:
    void timelineOfAWeek()
    {
        const Schedule schedule = withCourses(kThursday);
        const WidgetSnapshotBuilder builder(kAccent);
        // Starting at 07:00, before the first class, makes the document pass through every status
        // of the day: upcoming, in class, upcoming again, in class and done.
        const Json document = builder.timeline(schedule.calendar(), snapshotAt(u"2025-03-13 07:00"_qs), schedule);

        QStringList lines;
        for (const Json &entry : document.at("entries"))
            lines.append(line(entry));
        // clang-format off
        const QStringList expected {
            u"03-13 07:00|upcoming|高等数学|下一节|还有 1 小时|60|null|3"_qs,
            u"03-13 08:00|in_class|高等数学|正在上课|还剩 1 小时 40 分钟|100|0.0|3"_qs,
            u"03-13 09:40|upcoming|大学英语|下一节|还有 20 分钟|20|null|3"_qs,
            u"03-13 10:00|in_class|大学英语|正在上课|还剩 1 小时 40 分钟|100|0.0|3"_qs,
            u"03-13 11:40|done||||null|null|3"_qs,
            // Each coming campus midnight, with that day's week: Monday 03-17 starts week 4.
            u"03-14 00:00|free||||null|null|3"_qs,
            u"03-15 00:00|free||||null|null|3"_qs,
            u"03-16 00:00|free||||null|null|3"_qs,
            u"03-17 00:00|free||||null|null|4"_qs,
            u"03-18 00:00|free||||null|null|4"_qs,
            u"03-19 00:00|free||||null|null|4"_qs,
        };
        // clang-format on
        QCOMPARE(lines, expected);
        // The expiry is seven campus days after the midnight that opened the current day, not
        // after 07:00: 03-13 gives 03-20 00:00. The last entry is the midnight before it, so no
        // entry falls on the expiry itself.
        QCOMPARE(clockOf(document.at("expiresAt")), u"03-20 00:00"_qs);
        QCOMPARE(document.at("expiresAt").get<qint64>(), 1742400000000); // 2025-03-19T16:00:00Z

        // The document opens with the snapshot of its own instant, which is also the first entry.
        Json first = document.at("entries").at(0);
        // The instant belongs to entries alone, while the expiry and the entry list belong to the
        // document alone. With these removed, both sides must have the same text, including key
        // order and number forms.
        first.erase("at");
        Json head = document;
        head.erase("expiresAt");
        head.erase("entries");
        QCOMPARE(textOf(head), textOf(first));
        // Each entry describes its own instant.
        for (const Json &entry : document.at("entries")) {
            // Entries without a class, such as done and free, carry no update time and are skipped
            // here.
            const auto updated = entry.at("updatedAt");
            if (updated.is_null())
                continue;
            // The stamp is parsed as UTC from its trailing Z and must name the same millisecond as
            // the entry's own instant.
            const QDateTime stamp = QDateTime::fromString(textOf(updated), Qt::ISODateWithMs);
            QCOMPARE(stamp.toMSecsSinceEpoch(), entry.at("at").get<qint64>());
        }
    }

    void documentLayout()
    {
        const Schedule schedule = withCourses(kThursday);
        // At 08:50 the class from 08:00 to 09:40 is half over: 50 of 100 minutes have passed,
        // which gives the progress 0.5 and the 50 minutes expected below.
        const Json document = WidgetSnapshotBuilder(kAccent).timeline(
            schedule.calendar(), snapshotAt(u"2025-03-13 08:50"_qs), schedule);
        const QStringList snapshotKeys {u"v"_qs, u"startsAt"_qs, u"endsAt"_qs, u"status"_qs, u"title"_qs,
            u"subtitle"_qs, u"where"_qs, u"teacher"_qs, u"label"_qs, u"trailing"_qs, u"metaIcons"_qs,
            u"metaTexts"_qs, u"timeRange"_qs, u"progress"_qs, u"minutes"_qs, u"week"_qs, u"accent"_qs,
            u"updatedAt"_qs};
        // The snapshot's members come first and the document's own two follow. Entries repeat the
        // same members and end with their instant.
        QCOMPARE(keysOf(document), snapshotKeys + QStringList({u"expiresAt"_qs, u"entries"_qs}));
        for (const Json &entry : document.at("entries"))
            QCOMPARE(keysOf(entry), snapshotKeys + QStringList({u"at"_qs}));

        // The exact text the widget reads: compact, Chinese as is, whole numbers as integers
        // (the accent unsigned), progress as a float.
        Json snapshot = document;
        snapshot.erase("expiresAt");
        snapshot.erase("entries");
        const QString expected
            = uR"({"v":2,"startsAt":1741824000000,"endsAt":1741830000000,)"
              uR"("status":"in_class","title":"高等数学","subtitle":"主楼 · A101 · 王建国",)"
              uR"("where":"主楼 · A101","teacher":"王建国","label":"正在上课",)"
              uR"("trailing":"还剩 50 分钟","metaIcons":["schedule","person"],)"
              uR"("metaTexts":["08:00–09:40","王建国"],"timeRange":"08:00 - 09:40",)"
              uR"("progress":0.5,"minutes":50,"week":3,"accent":4280119256,)"
              uR"("updatedAt":"2025-03-13T00:50:00.000Z"})"_qs;
        // The arguments ask for no indentation, leave non-ASCII characters unescaped, and replace
        // invalid UTF-8 instead of throwing.
        QCOMPARE(fromUtf8(snapshot.dump(-1, ' ', false, Json::error_handler_t::replace)), expected);
        QVERIFY(snapshot.at("progress").is_number_float());
        // The library compares numbers by value across kinds, so the stored kind is checked
        // separately from the text.
        QVERIFY(snapshot.at("minutes").is_number_integer() && !snapshot.at("minutes").is_number_float());
        QVERIFY(snapshot.at("accent").is_number_unsigned());
        QVERIFY(document.at("expiresAt").is_number_integer());
    }

    // clang-format off
    void headline_data()
    {
        // The 08:00-09:40 class of Thursday 2025-03-13.
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<double>("progress"); // -1: none
        QTest::addRow("campus midnight") << "2025-03-13 00:00" << "upcoming" << "08:00 开始" << 480 << -1.0;
        // The switch from a start time to a countdown looks at the exact distance. One second over
        // three hours still shows the start time, although the minutes already read 180, as they
        // do at exactly three hours.
        QTest::addRow("3 h and 1 s ahead") << "2025-03-13 04:59:59" << "upcoming" << "08:00 开始" << 180 << -1.0;
        QTest::addRow("exactly 3 h ahead") << "2025-03-13 05:00" << "upcoming" << "还有 3 小时" << 180 << -1.0;
        // The two figures round in opposite ways: 30 seconds are shown as 1 minute in the text but
        // count as 0 whole minutes in the number.
        QTest::addRow("30 s ahead") << "2025-03-13 07:59:30" << "upcoming" << "还有 1 分钟" << 0 << -1.0;
        // The text works on whole seconds, so half a second becomes 0 and reads as less than a
        // minute, unlike the 30 seconds above.
        QTest::addRow("half a second ahead") << "2025-03-13 07:59:59.5" << "upcoming" << "还有 不到 1 分钟" << 0 << -1.0;
        QTest::addRow("class starts") << "2025-03-13 08:00" << "in_class" << "还剩 1 小时 40 分钟" << 100 << 0.0;
        // 99 minutes 59.5 seconds remain. The number drops to 99, while the text cuts to 5999
        // seconds and rounds up to 100 minutes. Progress is also taken in whole seconds, so half a
        // second still gives exactly 0.0.
        QTest::addRow("first half second") << "2025-03-13 08:00:00.5" << "in_class" << "还剩 1 小时 40 分钟" << 99 << 0.0;
        QTest::addRow("half way") << "2025-03-13 08:50" << "in_class" << "还剩 50 分钟" << 50 << 0.5;
        // The class lasts 100 minutes, or 6000 seconds, and 5999 of them have passed. Progress
        // stays below 1 until the class ends.
        QTest::addRow("last second") << "2025-03-13 09:39:59" << "in_class" << "还剩 1 分钟" << 0 << 5999.0 / 6000.0;
    }
    // clang-format on

    void headline()
    {
        QFETCH(QString, now);
        QFETCH(QString, status);
        QFETCH(QString, trailing);
        QFETCH(int, minutes);
        QFETCH(double, progress);
        const Schedule schedule = withCourses(kThursday);
        // This calls build directly, so each row checks one instant without the entries and expiry
        // that timeline adds.
        const WidgetSnapshot snapshot
            = WidgetSnapshotBuilder(kAccent).build(schedule.calendar(), snapshotAt(now), schedule);
        QCOMPARE(wireNameOf(snapshot.status), status);
        QCOMPARE(snapshot.title, u"高等数学"_qs);
        QCOMPARE(snapshot.label, status == u"in_class"_qs ? u"正在上课"_qs : u"下一节"_qs);
        QCOMPARE(snapshot.trailing, trailing);
        QCOMPARE(snapshot.minutes, std::optional<qint64>(minutes));
        // The table cannot hold an empty optional in a double column, so any negative number
        // stands for no progress.
        QCOMPARE(snapshot.progress, progress < 0 ? std::nullopt : std::optional(progress));
        QCOMPARE(snapshot.week, std::optional(3));
        QCOMPARE(snapshot.timeRange, u"08:00 - 09:40"_qs);
        QCOMPARE(snapshot.startsAt, std::optional(snapshotAt(u"2025-03-13 08:00"_qs)));
        QCOMPARE(snapshot.endsAt, std::optional(snapshotAt(u"2025-03-13 09:40"_qs)));
        QCOMPARE(snapshot.updatedAt, std::optional(snapshotAt(now)));
        QCOMPARE(snapshot.accent, kAccent);
    }

    // clang-format off
    void courseTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("teacher");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("shownTeacher");
        QTest::addColumn<QStringList>("meta"); // icon=text
        // The title is passed on untouched, outer blanks included, while the teacher loses them.
        // The room also loses its suffix and brackets on the way to the place text.
        QTest::addRow("title blanks kept, teacher trimmed") << "  高等数学 " << "\t王建国 " << "【主楼】A101室"
            << "主楼 · A101 · 王建国" << "主楼 · A101" << "王建国" << QStringList {"schedule=08:00–09:40", "person=王建国"};
        // The ideographic space U+3000 counts as blank. A blank teacher removes the person icon
        // together with its text, and leaves no dangling separator in the subtitle.
        QTest::addRow("blank teacher") << "高等数学" << " \u3000 " << "【主楼】A101室"
            << "主楼 · A101" << "主楼 · A101" << "" << QStringList {"schedule=08:00–09:40"};
        QTest::addRow("no location") << "高等数学" << "王建国" << " "
            << "王建国" << "" << "王建国" << QStringList {"schedule=08:00–09:40", "person=王建国"};
        QTest::addRow("neither") << "高等数学" << "" << ""
            << "" << "" << "" << QStringList {"schedule=08:00–09:40"};
    }
    // clang-format on

    void courseTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, teacher);
        QFETCH(QString, location);
        QFETCH(QString, subtitle);
        QFETCH(QString, where);
        QFETCH(QString, shownTeacher);
        QFETCH(QStringList, meta);
        const Schedule schedule(snapshotSample().term(),
            {ScheduleCourse(u"星期四"_qs, title, teacher, u"3"_qs, u"1-2"_qs, location)}, snapshotSample().calendar(),
            QString());
        const WidgetSnapshot snapshot
            = WidgetSnapshotBuilder(kAccent).build(schedule.calendar(), snapshotAt(u"2025-03-13 08:30"_qs), schedule);
        QCOMPARE(snapshot.title, title);
        QCOMPARE(snapshot.teacher, shownTeacher);
        QCOMPARE(snapshot.subtitle, subtitle);
        QCOMPARE(snapshot.where, where);
        QStringList shown;
        // value(k) yields an empty string past the end, so a missing text shows up as a readable
        // mismatch. Surplus texts would go unseen in this loop, which is why the sizes are
        // compared afterwards.
        for (qsizetype k = 0; k < snapshot.metaIcons.size(); ++k)
            shown.append(snapshot.metaIcons[k] + u'=' + snapshot.metaTexts.value(k));
        QCOMPARE(shown, meta);
        QCOMPARE(snapshot.metaTexts.size(), snapshot.metaIcons.size());
    }

    // clang-format off
    void withoutAClass_data()
    {
        QTest::addColumn<QString>("courses");
        QTest::addColumn<QString>("calendarTerm"); // "": no calendar
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("week"); // 0: none
        const QString term = snapshotSample().term();
        QTest::addRow("no calendar") << kThursday << "" << "2025-03-13 07:00" << "idle" << 0;
        // The date lies within the calendar's weeks, so the differing term is what turns the
        // result into idle.
        QTest::addRow("calendar of another term") << kThursday << "2024-2025-1" << "2025-03-13 07:00" << "idle" << 0;
        // This is the day before the first Monday, 2025-02-24. Twenty weeks from that Monday end
        // on 2025-07-13, so the next row uses the first day after the term.
        QTest::addRow("before the term") << kThursday << term << "2025-02-23 12:00" << "idle" << 0;
        QTest::addRow("after the term") << kThursday << term << "2025-07-14 07:00" << "idle" << 0;
        QTest::addRow("no class that day") << kThursday << term << "2025-03-12 07:00" << "free" << 3;
        // The end of a class is exclusive: at exactly 11:40 the second class no longer counts as
        // running.
        QTest::addRow("classes over") << kThursday << term << "2025-03-13 11:40" << "done" << 3;
        // The course meets on Fridays in weeks 1 to 18, and this Friday is in week 6, so the
        // calendar's day off is what leaves the day free. The week number is still reported.
        QTest::addRow("day off") << "星期五|物理|1-18|1-4" << term << "2025-04-04 07:00" << "free" << 6;
        // The course names period 1 alone, while the calendar's periods come in pairs such as 1-2.
        // No class results, yet the day counts as free and not idle.
        QTest::addRow("nothing placed") << "星期四|高等数学|3|1" << term << "2025-03-13 07:00" << "free" << 3;
    }
    // clang-format on

    void withoutAClass()
    {
        QFETCH(QString, courses);
        QFETCH(QString, calendarTerm);
        QFETCH(QString, now);
        QFETCH(QString, status);
        QFETCH(int, week);
        std::optional<AcademicCalendar> calendar;
        if (!calendarTerm.isEmpty()) {
            const AcademicCalendar &c = *snapshotSample().calendar();
            // Everything but the term is copied from the sample, so a row that changes the term
            // tests that one difference.
            calendar.emplace(calendarTerm, c.firstMonday(), c.weekCount(), c.sectionTimes(),
                c.classesStartOn(), c.teachingWeekCount(), c.dateOverrides());
        }
        const WidgetSnapshot snapshot
            = WidgetSnapshotBuilder(0x80FF0000).build(calendar, snapshotAt(now), withCourses(courses));
        // An accent other than kAccent shows that the builder's own argument reaches the snapshot
        // even when there is no class.
        QCOMPARE(wireNameOf(snapshot.status), status);
        // Everything else is empty, whatever the reason.
        WidgetSnapshot expected;
        // Starting from a default snapshot and setting three members makes the comparison below
        // check that all the others, the update time included, were left at their defaults.
        expected.status = snapshot.status;
        expected.week = week == 0 ? std::nullopt : std::optional(week);
        expected.accent = 0x80FF0000;
        QCOMPARE(snapshot, expected);
    }

    void noTimetable()
    {
        const async::Instant now = snapshotAt(u"2025-03-13 07:00"_qs);
        // Each pair leaves out one of the two inputs: first a calendar without a schedule, then a
        // schedule without a calendar. Both must give the same idle document.
        for (const auto &[calendar, schedule] : {std::pair(snapshotSample().calendar(), std::optional<Schedule>()),
                 std::pair(std::optional<AcademicCalendar>(), std::optional(snapshotSample()))}) {
            const Json document = WidgetSnapshotBuilder(kAccent).timeline(calendar, now, schedule);
            QCOMPARE(textOf(document.at("status")), u"idle"_qs);
            for (const char *key : {"updatedAt", "startsAt", "endsAt", "progress", "minutes", "week"})
                QCOMPARE(textOf(document.at(key)), u"null"_qs);
            for (const char *key :
                {"title", "subtitle", "where", "teacher", "label", "trailing", "timeRange"})
                QCOMPARE(textOf(document.at(key)), QString());
            QCOMPARE(textOf(document.at("metaIcons")), u"[]"_qs);
            QCOMPARE(textOf(document.at("metaTexts")), u"[]"_qs);
            // The expiry is the same as with a timetable, seven days after the current campus
            // midnight.
            QCOMPARE(document.at("expiresAt").get<qint64>(), 1742400000000);
            // With nothing to show there are no midnight entries either; the single entry is the
            // instant of building.
            QCOMPARE(document.at("entries").size(), size_t(1));
            QCOMPARE(
                document.at("entries").at(0).at("at").get<qint64>(), 1741820400000); // 2025-03-12T23:00:00Z
        }
    }

    void backToBackClasses()
    {
        // Periods that meet at 09:40 give one change instant there, showing the second class.
        const AcademicCalendar &s = *snapshotSample().calendar();
        // Times are minutes after midnight: 480 is 08:00, 580 is 09:40 and 680 is 11:20. The two
        // spans cover periods 1-2 and 3-4 and share 580, which the sample's own times, with their
        // 20-minute break, never do.
        const AcademicCalendar calendar(s.term(), s.firstMonday(), s.weekCount(),
            {SectionTime(1, 480, 580, 2), SectionTime(3, 580, 680, 4)}, s.classesStartOn(),
            s.teachingWeekCount(), {});
        const Schedule schedule(
            s.term(), snapshotCoursesFrom(u"星期四|甲|3|1-2;星期四|乙|3|3-4"_qs), calendar, QString());
        const Json document
            = WidgetSnapshotBuilder(kAccent).timeline(calendar, snapshotAt(u"2025-03-13 07:00"_qs), schedule);
        // Entries of later days are filtered out, since the shared instant at 09:40 is what
        // matters here.
        QStringList today;
        for (const Json &entry : document.at("entries"))
            if (clockOf(entry.at("at")).startsWith(u"03-13"_qs))
                today.append(line(entry));
        QCOMPARE(today,
            QStringList({u"03-13 07:00|upcoming|甲|下一节|还有 1 小时|60|null|3"_qs,
                u"03-13 08:00|in_class|甲|正在上课|还剩 1 小时 40 分钟|100|0.0|3"_qs,
                u"03-13 09:40|in_class|乙|正在上课|还剩 1 小时 40 分钟|100|0.0|3"_qs,
                u"03-13 11:20|done||||null|null|3"_qs}));
    }

    void laterClassesInTheWeek()
    {
        // Built late on a Sunday: the midnight opens the next week, whose classes (and a swapped
        // Sunday) fill the rest of the document; nothing lies after its expiry.
        const Json document = WidgetSnapshotBuilder(kAccent).timeline(
            snapshotSample().calendar(), snapshotAt(u"2025-04-26 23:00"_qs), std::optional(snapshotSample()));
        QStringList lines;
        // Just the clock, status and title are kept, because this test is about which changes
        // appear and in what order.
        for (const Json &entry : document.at("entries"))
            lines.append(line(entry).section(u'|', 0, 2));
        // A day with a class has three entries: its midnight, the start and the end. A day without
        // one, such as 04-29, has its midnight alone.
        const QStringList expected {u"04-26 23:00|free|"_qs, u"04-27 00:00|upcoming|大学物理"_qs,
            u"04-27 08:00|in_class|大学物理"_qs, u"04-27 11:40|done|"_qs,
            u"04-28 00:00|upcoming|高等数学A(下)"_qs, u"04-28 08:00|in_class|高等数学A(下)"_qs,
            u"04-28 09:40|done|"_qs, u"04-29 00:00|free|"_qs, u"04-30 00:00|upcoming|数据结构"_qs,
            u"04-30 14:00|in_class|数据结构"_qs, u"04-30 17:40|done|"_qs, u"05-01 00:00|free|"_qs,
            u"05-02 00:00|upcoming|大学物理"_qs, u"05-02 08:00|in_class|大学物理"_qs,
            u"05-02 11:40|done|"_qs};
        QCOMPARE(lines, expected);
        // The entries run in time order, so checking the last one covers them all.
        QVERIFY(
            document.at("entries").back().at("at").get<qint64>() <= document.at("expiresAt").get<qint64>());
    }

    // clang-format off
    void durationText_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        // Zero and negative durations share the text for less than a minute, so a moment that has
        // just passed never shows a minus sign.
        QTest::addRow("negative") << qint64(-90'000'000) << "不到 1 分钟";
        QTest::addRow("zero") << qint64(0) << "不到 1 分钟";
        QTest::addRow("part of a second") << qint64(999'999) << "不到 1 分钟";
        QTest::addRow("1 s") << qint64(1'000'000) << "1 分钟";
        QTest::addRow("30 s") << qint64(30'000'000) << "1 分钟";
        // The fraction of a second is dropped before rounding up to minutes: 60.9 s becomes 60 s,
        // which is 1 minute, whereas 61 s becomes 2.
        QTest::addRow("60.9 s") << qint64(60'900'000) << "1 分钟";
        QTest::addRow("61 s") << qint64(61'000'000) << "2 分钟";
        QTest::addRow("59 min") << qint64(3'540'000'000) << "59 分钟";
        // 3570 seconds round up to 60 minutes, which must carry over into an hour. The minutes
        // part is left out when it is zero.
        QTest::addRow("59 min 30 s") << qint64(3'570'000'000) << "1 小时";
        QTest::addRow("90 min") << qint64(5'400'000'000) << "1 小时 30 分钟";
        QTest::addRow("2 h") << qint64(7'200'000'000) << "2 小时";
        QTest::addRow("2 h 1 s") << qint64(7'201'000'000) << "2 小时 1 分钟";
        // Hours are the largest unit; longer spans are not split into days.
        QTest::addRow("a week") << qint64(604'800'000'000) << "168 小时";
    }
    // clang-format on

    void durationText()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(WidgetSnapshotBuilder::durationText(std::chrono::microseconds(micros)), text);
    }

    // clang-format off
    void widgetWhere_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("where");
        QTest::addRow("building and room") << "【主楼】A101室" << "主楼 · A101";
        QTest::addRow("leading classroom word") << "教室 3-205" << "3-205";
        // The leading classroom word is dropped when something follows it, but kept when it is all
        // there is.
        QTest::addRow("classroom word alone") << "教室" << "教室";
        QTest::addRow("classroom word padded") << " 教室 " << "教室";
        // The suffix is removed before duplicates are compared; otherwise the two pieces would
        // differ and both would be shown.
        QTest::addRow("same room twice") << "[A101室][A101]" << "A101";
        // The suffix stays here although 305室 loses it in the next row, so the shortening is not
        // applied again to what remains once the leading word is gone.
        QTest::addRow("classroom word, then room") << "教室101室" << "101室";
        QTest::addRow("same building twice") << "【实验楼】【实验楼】305室" << "实验楼 · 305";
        // All three pieces would take 9 + 3 + 8 + 3 + 4 = 27 characters with their separators. The
        // middle one is dropped, and the first and last fit with 16.
        QTest::addRow("three long pieces") << "[第一教学楼东区北侧][三层西侧走廊尽头][A301]" << "第一教学楼东区北侧 · A301";
        // Joined, these make 11 + 3 + 9 = 23 characters, one more than the next row's 22, which
        // still fit. The last piece alone is kept, as it is the more specific one.
        QTest::addRow("two long pieces") << "[第一教学楼东区北侧二层][西侧走廊尽头第三间]" << "西侧走廊尽头第三间";
        // The two rare characters each take two UTF-16 units. Counting QString units would give 24
        // and drop the first piece, so the length must be counted in code points.
        QTest::addRow("22 code points, 24 units") << "[第一教学楼东区北侧二层][𠀀𠀀走廊尽头第三]" << "第一教学楼东区北侧二层 · 𠀀𠀀走廊尽头第三";
        QTest::addRow("blanks inside") << "致远楼 3 0 1" << "致远楼301";
        // The suffix is dropped after a single letter with digits or after digits alone; two
        // letters, or the full-width digits below, leave the room as written.
        QTest::addRow("two letters keep 室") << "AB101室" << "AB101室";
        QTest::addRow("full-width digits keep 室") << "１０１室" << "１０１室";
        QTest::addRow("室 alone") << "室" << "室";
        // When no piece is left between the brackets, the trimmed input is returned, with its
        // inner blank intact.
        QTest::addRow("brackets only") << " [ ]【】 " << "[ ]【】";
        QTest::addRow("empty") << "" << "";
        QTest::addRow("blank") << " \u3000 " << "";
    }
    // clang-format on

    void widgetWhere()
    {
        QFETCH(QString, location);
        QFETCH(QString, where);
        QCOMPARE(WidgetSnapshotBuilder::widgetWhere(location), where);
    }

    // clang-format off
    void instantTexts_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("updatedAt");
        QTest::addColumn<qint64>("milliseconds");
        QTest::addRow("campus midnight") << qint64(1740960000000000) << "2025-03-03T00:00:00.000Z" << qint64(1740960000000);
        // The text has three fraction digits for whole milliseconds and six when microseconds
        // remain. The number has no place for the 250 microseconds and drops them.
        QTest::addRow("microseconds") << qint64(1740960000000250) << "2025-03-03T00:00:00.000250Z" << qint64(1740960000000);
        // Milliseconds round toward the past, not toward zero: -1 microsecond becomes -1
        // millisecond, where plain integer division would give 0.
        QTest::addRow("just before 1970") << qint64(-1) << "1969-12-31T23:59:59.999999Z" << qint64(-1);
        QTest::addRow("year 0") << qint64(-62167219200000000) << "0000-01-01T00:00:00.000Z" << qint64(-62167219200000);
        QTest::addRow("year 9999") << qint64(253402300799999000) << "9999-12-31T23:59:59.999Z" << qint64(253402300799999);
        // Years outside 0 to 9999 are written with a sign and six digits.
        QTest::addRow("year 10000") << qint64(253402300800000000) << "+010000-01-01T00:00:00.000Z" << qint64(253402300800000);
        QTest::addRow("year -1") << qint64(-62198755200000000 + 1500) << "-000001-01-01T00:00:00.001500Z" << qint64(-62198755199999);
        // The two extremes of the 64-bit range must convert without overflow, and the earliest one
        // again rounds down, ending in 776 and not 775.
        QTest::addRow("latest instant") << std::numeric_limits<qint64>::max() << "+294247-01-10T04:00:54.775807Z" << qint64(9223372036854775);
        QTest::addRow("earliest instant") << std::numeric_limits<qint64>::min() << "-290308-12-21T19:59:05.224192Z" << qint64(-9223372036854776);
    }
    // clang-format on

    void instantTexts()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, updatedAt);
        QFETCH(qint64, milliseconds);
        const async::Instant instant {std::chrono::microseconds(micros)};
        WidgetSnapshot snapshot;
        // One instant goes into two members because they are encoded differently: the update time
        // as ISO text, the start as epoch milliseconds.
        snapshot.updatedAt = instant;
        snapshot.startsAt = instant;
        const Json json = snapshot.toJson();
        QCOMPARE(textOf(json.at("updatedAt")), updatedAt);
        QCOMPARE(json.at("startsAt").get<qint64>(), milliseconds);
        QCOMPARE(epochMilliseconds(instant), milliseconds);
    }

    void statusNames()
    {
        // The name written into the document differs from the descriptive text of the same status,
        // so the two must not be interchanged.
        QCOMPARE(wireNameOf(WidgetStatus::inClass), "in_class");
        QCOMPARE(textOf(WidgetStatus::inClass), u"WidgetStatus.inClass"_qs);
        QCOMPARE(textOf(WidgetStatus::done), u"WidgetStatus.done"_qs);
    }
};

QIHE_TEST_GUILESS_MAIN(TestWidgetSnapshotBuilder)
#include "tst_widget_snapshot_builder.moc"
