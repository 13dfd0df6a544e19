/*
 * Checks parseIsoDateTime with a table of texts and the UTC instant expected for each. Qt Test
 * runs parse once per row of parse_data; the outcome is turned back into text with isoUtcText, or
 * into "none" when the optional is empty, so one column covers both accepted and refused texts.
 * The class sets no zone itself, so the rows without an offset hold only while the run supplies
 * the zone named below.
 */
#include "core/async/instant_text.h"
#include "features/ops/domain/iso_date_time.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe;
using namespace qihe::ops;

// Backend times in ISO form. Runs with the device zone at America/New_York, so that texts without
// an offset meet both clock changes: 2025-03-09 02:00 EST jumps to 03:00 EDT, 2025-11-02 02:00 EDT
// falls back to 01:00 EST.
class TestOpsIsoDateTime : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("instant"); // UTC, or "none"

        // A date alone means midnight in the device zone, so its instant depends on the season:
        // New York is at UTC-5 on 1 March, giving 05:00Z, and at UTC-4 on 1 July, giving 04:00Z.
        QTest::addRow("date: local midnight, winter") << "2025-03-01" << "2025-03-01T05:00:00.000Z";
        QTest::addRow("date: local midnight, summer") << "2025-07-01" << "2025-07-01T04:00:00.000Z";
        QTest::addRow("basic date") << "20250701" << "2025-07-01T04:00:00.000Z";
        QTest::addRow("local minutes") << "2025-07-01T08:30" << "2025-07-01T12:30:00.000Z";
        QTest::addRow("local hour only") << "2025-07-01T08" << "2025-07-01T12:00:00.000Z";
        QTest::addRow("space, comma fraction") << "2025-07-01 08:30:15,5" << "2025-07-01T12:30:15.500Z";
        // Digits past the sixth are cut, not refused: .123456789 becomes .123456. The expected
        // text has six decimals here and three where the instant is a whole number of
        // milliseconds.
        QTest::addRow("fraction past microseconds dropped") << "2025-07-01T08:30:15.123456789" << "2025-07-01T12:30:15.123456Z";
        QTest::addRow("basic date-time") << "20250701T083015" << "2025-07-01T12:30:15.000Z";
        QTest::addRow("lower-case t and z") << "2025-07-01t08:30:15z" << "2025-07-01T08:30:15.000Z";
        QTest::addRow("Z") << "2025-07-01T08:30:00Z" << "2025-07-01T08:30:00.000Z";
        QTest::addRow("offset") << "2025-07-01T08:30:00+08:00" << "2025-07-01T00:30:00.000Z";
        QTest::addRow("basic offset") << "2025-07-01T08:30:00+0800" << "2025-07-01T00:30:00.000Z";
        QTest::addRow("hour offset") << "2025-07-01T08:30+08" << "2025-07-01T00:30:00.000Z";
        // A negative offset lies behind UTC, and its minutes carry the same sign: 08:30 plus 3:30
        // is 12:00Z.
        QTest::addRow("negative half-hour offset") << "2025-07-01T08:30:00-03:30" << "2025-07-01T12:00:00.000Z";
        QTest::addRow("offset ignores the device zone") << "2025-03-09T02:30:00-05:00" << "2025-03-09T07:30:00.000Z";
        // 02:30 does not exist on this day. It is read with the offset in force before the jump,
        // 02:30 + 5:00 = 07:30Z, which a New York clock shows as 03:30.
        QTest::addRow("skipped wall time moves on by the jump") << "2025-03-09T02:30" << "2025-03-09T07:30:00.000Z";
        QTest::addRow("last minute before the jump") << "2025-03-09T01:59" << "2025-03-09T06:59:00.000Z";
        // 01:30 comes twice, at 05:30Z in summer time and at 06:30Z in winter time; the earlier
        // instant must win.
        QTest::addRow("repeated wall time: first occurrence") << "2025-11-02T01:30" << "2025-11-02T05:30:00.000Z";
        QTest::addRow("after the repeated hour") << "2025-11-02T02:00" << "2025-11-02T07:00:00.000Z";
        QTest::addRow("leap day") << "2024-02-29T12:00Z" << "2024-02-29T12:00:00.000Z";
        QTest::addRow("year 0") << "0000-01-01T00:00Z" << "0000-01-01T00:00:00.000Z";
        QTest::addRow("end of 9999") << "9999-12-31T23:59:59Z" << "9999-12-31T23:59:59.000Z";

        // From here on the text must be refused outright: an impossible field is not rolled over
        // into the next day, month or hour, and nothing around the text is trimmed.
        QTest::addRow("29 February of a common year") << "2025-02-29" << "none";
        QTest::addRow("30 February") << "2024-02-30" << "none";
        QTest::addRow("month 13") << "2025-13-01" << "none";
        QTest::addRow("day 0") << "2025-07-00" << "none";
        QTest::addRow("hour 24") << "2025-07-01T24:00" << "none";
        QTest::addRow("minute 60") << "2025-07-01T12:60" << "none";
        QTest::addRow("leap second") << "2025-06-30T23:59:60Z" << "none";
        QTest::addRow("one-digit month and day") << "2025-7-1" << "none";
        QTest::addRow("two-digit year") << "25-07-01" << "none";
        QTest::addRow("expanded year") << "+002025-07-01" << "none";
        QTest::addRow("mixed date separators") << "2025-0701" << "none";
        QTest::addRow("slashes") << "2025/07/01" << "none";
        QTest::addRow("one-digit hour") << "2025-07-01T8:30" << "none";
        QTest::addRow("separator without time") << "2025-07-01T" << "none";
        QTest::addRow("trailing blank") << "2025-07-01 " << "none";
        QTest::addRow("leading blank") << " 2025-07-01" << "none";
        QTest::addRow("zone on a date") << "2025-07-01Z" << "none";
        QTest::addRow("empty fraction") << "2025-07-01T08:30:15.Z" << "none";
        QTest::addRow("fraction without seconds") << "2025-07-01T08:30.5" << "none";
        QTest::addRow("offset hour 24") << "2025-07-01T08:30+24:00" << "none";
        QTest::addRow("offset minute 60") << "2025-07-01T08:30+08:60" << "none";
        QTest::addRow("text after the zone") << "2025-07-01T08:30Z (UTC)" << "none";
        // QChar::isDigit accepts these characters, so the row requires the reader to take ASCII
        // digits only.
        QTest::addRow("full-width digits") << "２０２５-07-01" << "none";
        QTest::addRow("empty") << "" << "none";
    }
    // clang-format on

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, instant);
        const auto read = parseIsoDateTime(text);
        QCOMPARE(read ? async::isoUtcText(*read) : QStringLiteral("none"), instant);
    }
};

QIHE_TEST_GUILESS_MAIN(TestOpsIsoDateTime)
#include "tst_ops_iso_date_time.moc"
