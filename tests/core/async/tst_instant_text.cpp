/*
 * Checks the conversion between instants and ISO 8601 text in both directions, down to the
 * microsecond. The format table prints an instant and parses the text back, while the parse table
 * feeds accepted and refused spellings to the parser alone. Two small helpers wrap and unwrap raw
 * microsecond counts, so the tables hold plain integers and a failed comparison prints numbers.
 */
#include "core/async/instant_text.h"
#include "support/test_main.h"

#include <QTest>

#include <chrono>

using namespace qihe::async;
using namespace std::chrono_literals;

namespace {

// 2027-01-15T08:00:00Z, in microseconds since the epoch.
constexpr qint64 kStart = 1'800'000'000'000'000;

Instant at(qint64 micros)
{
    return Instant(std::chrono::microseconds(micros));
}

// Returns the count in the Instant's own tick, which equals microseconds only while that tick is
// one microsecond. A change of resolution would show up in the tables.
qint64 microsOf(Instant instant)
{
    return instant.time_since_epoch().count();
}

} // namespace

class TestInstantText : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void format_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");

        QTest::addRow("epoch") << qint64(0) << "1970-01-01T00:00:00.000Z";
        QTest::addRow("whole second") << kStart << "2027-01-15T08:00:00.000Z";
        // 123'000 is a whole number of milliseconds, so three digits are enough. The next row's
        // 250 is not a multiple of 1'000 and gets all six, with leading zeros kept.
        QTest::addRow("milliseconds only") << kStart + 123'000 << "2027-01-15T08:00:00.123Z";
        QTest::addRow("microseconds appended") << kStart + 250 << "2027-01-15T08:00:00.000250Z";
        QTest::addRow("one microsecond") << kStart + 1 << "2027-01-15T08:00:00.000001Z";
        QTest::addRow("all six digits") << kStart + 123'456 << "2027-01-15T08:00:00.123456Z";
        // One microsecond more would be 1 March, so rounding up anywhere would change the date as
        // well as the time.
        QTest::addRow("last microsecond of a leap day")
            << qint64(1'709'251'199'999'999) << "2024-02-29T23:59:59.999999Z";
        // Minus 1'000 microseconds is one millisecond before zero: second -1 plus 999 ms. Division
        // that truncates toward zero would give second 0 and a negative fraction.
        QTest::addRow("before the epoch rounds down") << qint64(-1'000) << "1969-12-31T23:59:59.999Z";
    }
    // clang-format on

    void format()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(isoUtcText(at(micros)), text);

        const auto back = parseIsoInstant(text);
        // QVERIFY leaves the function on failure, so the dereference below is reached only with a
        // value.
        QVERIFY(back);
        QCOMPARE(microsOf(*back), micros);
    }

    // clang-format off
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("micros");

        // Accepted forms of the same instant.
        QTest::addRow("Z with milliseconds") << "2027-01-15T08:00:00.000Z" << true << kStart;
        QTest::addRow("Z without a fraction") << "2027-01-15T08:00:00Z" << true << kStart;
        QTest::addRow("lower-case z") << "2027-01-15T08:00:00z" << true << kStart;
        QTest::addRow("without seconds") << "2027-01-15T08:00Z" << true << kStart;
        QTest::addRow("space for T") << "2027-01-15 08:00:00Z" << true << kStart;
        // The offset is subtracted from the written time: 16:00 minus 8 hours is 08:00 UTC.
        QTest::addRow("offset +HH:MM") << "2027-01-15T16:00:00+08:00" << true << kStart;
        QTest::addRow("offset +HHMM") << "2027-01-15T16:00:00+0800" << true << kStart;
        QTest::addRow("offset +HH") << "2027-01-15T16:00:00+08" << true << kStart;
        // The sign applies to the minutes too: 02:30 plus 5 hours 30 is 08:00. Applying it to the
        // hours alone would give 07:00.
        QTest::addRow("negative offset with minutes") << "2027-01-15T02:30:00-05:30" << true << kStart;
        // 23:00 plus 9 hours is 32:00, which is 08:00 on the next day, so the date has to move
        // with the time.
        QTest::addRow("offset across midnight") << "2027-01-14T23:00:00-09:00" << true << kStart;
        QTest::addRow("zero offset") << "2027-01-15T08:00:00-00:00" << true << kStart;
        QTest::addRow("offset without seconds") << "2027-01-15T16:00+08:00" << true << kStart;

        // Fractions.
        QTest::addRow("one digit") << "2027-01-15T08:00:00.5Z" << true << kStart + 500'000;
        // Leading zeros count, so .000250 is 250 microseconds, whereas the .5 above is filled up
        // on the right to 500'000.
        QTest::addRow("microseconds") << "2027-01-15T08:00:00.000250Z" << true << kStart + 250;
        // The seventh digit is dropped; rounding would give 123'457.
        QTest::addRow("seven digits truncated") << "2027-01-15T08:00:00.1234567Z" << true << kStart + 123'456;
        // Ten nines are cut to 999'999. Rounding them would carry into 08:00:01.
        QTest::addRow("nines never carry") << "2027-01-15T08:00:00.9999999999Z" << true << kStart + 999'999;
        QTest::addRow("fraction with offset") << "2027-01-15T16:00:00.250+08:00" << true << kStart + 250'000;
        QTest::addRow("leap day") << "2024-02-29T12:00:00Z" << true << qint64(1'709'208'000'000'000);

        // Refused.
        QTest::addRow("empty") << "" << false << qint64(0);
        // Without a zone the instant is ambiguous, so the text is refused and no local time is
        // assumed.
        QTest::addRow("no zone") << "2027-01-15T08:00:00" << false << qint64(0);
        QTest::addRow("no zone with fraction") << "2027-01-15T08:00:00.000" << false << qint64(0);
        QTest::addRow("date only") << "2027-01-15" << false << qint64(0);
        QTest::addRow("30 February") << "2025-02-30T08:00:00Z" << false << qint64(0);
        // 2025 is not a leap year; the accepted leap day above is the counterpart.
        QTest::addRow("29 February, common year") << "2025-02-29T08:00:00Z" << false << qint64(0);
        QTest::addRow("month 13") << "2025-13-01T08:00:00Z" << false << qint64(0);
        QTest::addRow("month 0") << "2025-00-10T08:00:00Z" << false << qint64(0);
        QTest::addRow("day 0") << "2025-01-00T08:00:00Z" << false << qint64(0);
        // Refused and not rolled over to midnight of the next day. The same goes for minute 60 and
        // second 60 below.
        QTest::addRow("hour 24") << "2027-01-15T24:00:00Z" << false << qint64(0);
        QTest::addRow("minute 60") << "2027-01-15T08:60:00Z" << false << qint64(0);
        QTest::addRow("second 60") << "2027-01-15T08:00:60Z" << false << qint64(0);
        QTest::addRow("offset hour 24") << "2027-01-15T08:00:00+24:00" << false << qint64(0);
        QTest::addRow("offset minute 60") << "2027-01-15T08:00:00+08:60" << false << qint64(0);
        // Offset hours and minutes need two digits each, and a colon has to be followed by
        // minutes.
        QTest::addRow("one-digit offset") << "2027-01-15T08:00:00+8" << false << qint64(0);
        QTest::addRow("offset with one minute digit") << "2027-01-15T08:00:00+08:0" << false << qint64(0);
        QTest::addRow("offset ending in a colon") << "2027-01-15T08:00:00+08:" << false << qint64(0);
        QTest::addRow("empty fraction") << "2027-01-15T08:00:00.Z" << false << qint64(0);
        // The whole text has to match, so anything after the zone is refused, be it junk, a second
        // zone or a space.
        QTest::addRow("trailing text") << "2027-01-15T08:00:00Zjunk" << false << qint64(0);
        QTest::addRow("two zones") << "2027-01-15T08:00:00Z+08:00" << false << qint64(0);
        QTest::addRow("trailing space") << "2027-01-15T08:00:00Z " << false << qint64(0);
        QTest::addRow("leading space") << " 2027-01-15T08:00:00Z" << false << qint64(0);
        QTest::addRow("two spaces for T") << "2027-01-15  08:00:00Z" << false << qint64(0);
        QTest::addRow("other separator") << "2027-01-15X08:00:00Z" << false << qint64(0);
        QTest::addRow("one-digit month") << "2027-1-15T08:00:00Z" << false << qint64(0);
        QTest::addRow("one-digit hour") << "2027-01-15T8:00:00Z" << false << qint64(0);
        // Unicode classes these characters as digits, so a general digit test would let them
        // through. Only ASCII digits may count.
        QTest::addRow("full-width digits") << "２０２７-01-15T08:00:00Z" << false << qint64(0);
    }
    // clang-format on

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, micros);
        const auto parsed = parseIsoInstant(text);
        QCOMPARE(parsed.has_value(), valid);
        // Refused rows carry 0 just to fill the column, and there is no value to dereference.
        if (valid)
            QCOMPARE(microsOf(*parsed), micros);
    }
};

QIHE_TEST_GUILESS_MAIN(TestInstantText)
#include "tst_instant_text.moc"
