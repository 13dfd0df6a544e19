/*
 * Checks the speed VelocityTracker works out from positions sampled in milliseconds, given in
 * units per second and negative for upward. Each row's samples are added in order, the speed is
 * asked for at a given time, and a reset must then bring it to 0.
 */
#include "shared/widgets/route_drag.h"
#include "support/test_main.h"

#include <QTest>

#include <utility>
#include <vector>

using qihe::widgets::VelocityTracker;

using Samples = std::vector<std::pair<qint64, double>>;
// Lets the alias be a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(Samples)

// The finger's speed at the end of a drag.
class TestRouteDrag : public QObject
{
    Q_OBJECT

private slots:
    void velocity_data()
    {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<double>("velocity");

        // 40 units up in 20 ms is -2000 per second.
        QTest::addRow("steady upward move")
            << Samples {{0, 500}, {10, 480}, {20, 460}} << qint64(25) << -2000.0;
        // The same samples, but 41 ms have passed since the last one.
        QTest::addRow("a rest before lifting is slow")
            << Samples {{0, 500}, {10, 480}, {20, 460}} << qint64(61) << 0.0;
        // At 150 the sample from 30 is too old; the one from 60 is the first that counts.
        QTest::addRow("only the last 100 ms count") << Samples {{0, 0}, {30, 300}, {60, 310}, {90, 320},
            {120, 330}, {150, 340}} << qint64(150) << (340.0 - 310.0) / 0.09;
        // After the gap of 70 ms only the last two samples count: 10 units in 10 ms.
        QTest::addRow("a pause inside the drag starts it anew")
            << Samples {{0, 0}, {10, 100}, {80, 100}, {90, 110}} << qint64(90) << 1000.0;
        QTest::addRow("one sample has no speed") << Samples {{0, 10}} << qint64(0) << 0.0;
        QTest::addRow("no samples") << Samples {} << qint64(0) << 0.0;
    }

    void velocity()
    {
        QFETCH(Samples, samples);
        QFETCH(qint64, now);
        QFETCH(double, velocity);

        VelocityTracker tracker;
        for (const auto &[time, position] : samples)
            tracker.add(time, position);
        QCOMPARE(tracker.velocity(now), velocity);
        tracker.reset();
        QCOMPARE(tracker.velocity(now), 0.0);
    }
};

QIHE_TEST_GUILESS_MAIN(TestRouteDrag)
#include "tst_route_drag.moc"
