/*
 * Checks how the time text of an exam turns into a start and an end instant. A data row pairs a
 * text with the range expected in UTC; the test wraps the text in an Exam, parses it and compares
 * the result as one printed string, so a refused text and a wrong instant fail in the same
 * comparison. The rows cover accepted spellings of date and dash as well as ranges, dates and
 * clock readings that must give no time.
 */
#include "features/campus/domain/exam_occurrence.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;

namespace {

// Qt::UTC makes the ISO text end in "Z", as the expected ranges do; fractions of a second do not
// show in it.
QString utcText(async::Instant t)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

Exam examAt(const QString &time)
{
    Exam::Fields fields;
    fields.courseName = QStringLiteral("数据结构");
    fields.examTime = time;
    fields.examPlace = QStringLiteral("B102");
    return Exam(std::move(fields));
}

} // namespace

// Exam times are the school's campus-time texts; an unreadable one leaves the exam without times.
class TestExamOccurrence : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void times_data()
    {
        QTest::addColumn<QString>("examTime");
        QTest::addColumn<QString>("range"); // "start/end" in UTC, or "none"
        // Campus time is UTC+8, so 14:00-16:00 reads 06:00-08:00 here.
        const QString afternoon = QStringLiteral("2025-06-20T06:00:00Z/2025-06-20T08:00:00Z");
        QTest::addRow("dashes") << "2025-06-20 14:00-16:00" << afternoon;
        QTest::addRow("chinese date, wave dash") << "2025年6月20日 14:00～16:00" << afternoon;
        QTest::addRow("slashes, tilde") << "2025/06/20 14:00~16:00" << afternoon;
        QTest::addRow("em dash with blanks") << "2025-6-20 14:00 — 16:00" << afternoon;
        QTest::addRow("padded") << "\u3000 2025-06-20\u00a014:00-16:00 \n" << afternoon;
        QTest::addRow("one-digit hour") << "2025-06-20 9:00-11:00" << "2025-06-20T01:00:00Z/2025-06-20T03:00:00Z";
        // 07:30 less 8 hours is 23:30 of 19 June, so start and end fall on different UTC dates.
        QTest::addRow("before campus 08:00 is the UTC day before") << "2025-06-20 07:30-09:00" << "2025-06-19T23:30:00Z/2025-06-20T01:00:00Z";
        QTest::addRow("up to 23:59") << "2024-02-29 22:00-23:59" << "2024-02-29T14:00:00Z/2024-02-29T15:59:00Z";
        // The end must lie strictly after the start; a reversed range is not taken as running past
        // midnight.
        QTest::addRow("end before start") << "2025-06-20 16:00-14:00" << "none";
        QTest::addRow("empty range") << "2025-06-20 14:00-14:00" << "none";
        // Impossible dates are refused, not rolled over to 2 March.
        QTest::addRow("30 February") << "2025-02-30 09:00-11:00" << "none";
        QTest::addRow("29 February of a common year") << "2025-02-29 09:00-11:00" << "none";
        QTest::addRow("month 13") << "2025-13-01 09:00-11:00" << "none";
        QTest::addRow("hour 24") << "2025-06-20 23:00-24:00" << "none";
        QTest::addRow("minute 60") << "2025-06-20 14:60-16:00" << "none";
        QTest::addRow("one-digit minute") << "2025-06-20 14:0-16:00" << "none";
        QTest::addRow("no blank before time") << "2025-06-2014:00-16:00" << "none";
        QTest::addRow("chinese date without blank") << "2025年6月20日14:00-16:00" << "none";
        QTest::addRow("mixed separators accepted") << "2025-06月20 14:00-16:00" << afternoon;
        // Digits and colons must be ASCII, although the wave dash between the times may be
        // full-width.
        QTest::addRow("full-width digits") << "２０２５-06-20 14:00-16:00" << "none";
        QTest::addRow("full-width hour") << "2025-06-20 １4:00-16:00" << "none";
        QTest::addRow("full-width colon") << "2025-06-20 14：00-16：00" << "none";
        QTest::addRow("no end") << "2025-06-20 14:00" << "none";
        QTest::addRow("seconds") << "2025-06-20 14:00:00-16:00:00" << "none";
        QTest::addRow("text") << "另行通知" << "none";
        QTest::addRow("empty") << "" << "none";
        QTest::addRow("trailing text") << "2025-06-20 14:00-16:00 (A)" << "none";
    }
    // clang-format on

    void times()
    {
        QFETCH(QString, examTime);
        QFETCH(QString, range);
        const Exam exam = examAt(examTime);
        const ExamOccurrence occurrence = ExamOccurrence::parse(exam);
        // The exam is kept even when its time cannot be read.
        QCOMPARE(occurrence.exam(), exam);
        // Start and end are set together or not at all, which lets the code below dereference both
        // after hasTime().
        QCOMPARE(occurrence.start().has_value(), occurrence.end().has_value());
        QCOMPARE(occurrence.hasTime(), occurrence.start().has_value());
        const QString shown = occurrence.hasTime()
            ? utcText(*occurrence.start()) + u'/' + utcText(*occurrence.end())
            : QStringLiteral("none");
        QCOMPARE(shown, range);
    }
};

QIHE_TEST_GUILESS_MAIN(TestExamOccurrence)
#include "tst_exam_occurrence.moc"
