// The texts the service-operations pages write from numbers and instants: package sizes on the
// update sheet and the forced-update page (two different rules), download percentages, and the
// device-local time of announcements.

#include "features/ops/presentation/ops_format.h"
#include "support/test_main.h"

#include <QTest>

#include <chrono>

using namespace qihe;
using namespace qihe::ops;
using namespace std::chrono;

namespace {

// Pins the rules for package sizes, download percentages and local times with tables of inputs and
// expected texts, calling the format functions directly without a controller. The instants of the
// time table are put together here from a UTC day, hours and minutes, with `extra` for anything
// finer.
async::Instant utc(year_month_day day, hours h, minutes m, microseconds extra = microseconds(0))
{
    return time_point_cast<microseconds>(sys_days(day) + h + m) + extra;
}

} // namespace

class TestOpsFormat : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("page");

        // The two rules differ only below 1024 bytes: the sheet writes tenths of a KB from zero
        // on, the page whole bytes.
        QTest::addRow("zero") << qint64(0) << "0.0 KB"
                              << "0 B";
        QTest::addRow("500 bytes") << qint64(500) << "0.5 KB"
                                   << "500 B";
        QTest::addRow("900 bytes") << qint64(900) << "0.9 KB"
                                   << "900 B";
        // 1023 / 1024 is 0.999, which the sheet rounds to 1.0 KB.
        QTest::addRow("last byte count") << qint64(1023) << "1.0 KB"
                                         << "1023 B";
        QTest::addRow("one kibibyte") << qint64(1024) << "1.0 KB"
                                      << "1.0 KB";
        QTest::addRow("1536 bytes") << qint64(1536) << "1.5 KB"
                                    << "1.5 KB";
        // The unit is chosen before rounding: 1048575 bytes are still KB, and 1023.999 is written
        // as 1024.0 KB, not 1.00 MB.
        QTest::addRow("just under a mebibyte") << qint64(1048575) << "1024.0 KB"
                                               << "1024.0 KB";
        QTest::addRow("one mebibyte") << qint64(1048576) << "1.00 MB"
                                      << "1.00 MB";
        QTest::addRow("rounded up") << qint64(1048576 + 10486) << "1.01 MB"
                                    << "1.01 MB";
        // 5200 / 1048576 is 0.00496, just under the half hundredth that would give 1.01.
        QTest::addRow("rounded down") << qint64(1048576 + 5200) << "1.00 MB"
                                      << "1.00 MB";
        QTest::addRow("large package") << qint64(157286400) << "150.00 MB"
                                       << "150.00 MB";
    }

    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, sheet);
        QFETCH(QString, page);
        QCOMPARE(fmtSize(bytes), sheet);
        QCOMPARE(formatBytes(bytes), page);
    }

    void percentages_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<qint64>("percent");

        QTest::addRow("nothing") << 0.0 << qint64(0);
        QTest::addRow("just below a half") << 0.00499 << qint64(0);
        // 0.125 is exact in binary, so this is a true tie at 12.5; rounding half to even would
        // give 12.
        QTest::addRow("a half rounds away from zero") << 0.125 << qint64(13);
        QTest::addRow("a third") << 1.0 / 3.0 << qint64(33);
        QTest::addRow("two thirds") << 2.0 / 3.0 << qint64(67);
        QTest::addRow("done") << 1.0 << qint64(100);
    }

    void percentages()
    {
        QFETCH(double, progress);
        QFETCH(qint64, percent);
        QCOMPARE(roundedPercent(progress), percent);
    }

    void localTimes_data()
    {
        QTest::addColumn<async::Instant>("instant");
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QString>("text");

        const auto march7 = year(2025) / 3 / 7;
        QTest::addRow("east of UTC") << utc(march7, 1h, 5min) << 8 * 3600 << "2025-03-07 09:05";
        // 01:05 less five hours is 20:05 of the day before, so the offset has to be applied before
        // the date is taken.
        QTest::addRow("west of UTC, the day before")
            << utc(march7, 1h, 5min) << -5 * 3600 << "2025-03-06 20:05";
        QTest::addRow("across the year")
            << utc(year(2024) / 12 / 31, 20h, 0min) << 8 * 3600 << "2025-01-01 04:00";
        QTest::addRow("seconds do not round") << utc(march7, 1h, 5min, 59s) << 0 << "2025-03-07 01:05";
        QTest::addRow("year not padded") << utc(year(999) / 1 / 2, 3h, 4min) << 0 << "999-01-02 03:04";
        // One microsecond before the epoch belongs to the minute before it. Cutting towards zero
        // would give 1970-01-01 00:00.
        QTest::addRow("before the epoch") << async::Instant(microseconds(-1)) << 0 << "1969-12-31 23:59";
    }

    void localTimes()
    {
        QFETCH(async::Instant, instant);
        QFETCH(int, offsetSeconds);
        QFETCH(QString, text);
        // A zone made from an offset in seconds has no daylight saving and does not depend on the
        // machine's own zone.
        QCOMPARE(fmtTime(instant, QTimeZone(offsetSeconds)), text);
    }
};

QIHE_TEST_GUILESS_MAIN(TestOpsFormat)
#include "tst_ops_format.moc"
