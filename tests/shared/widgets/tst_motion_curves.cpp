// The easing curves by name: values of the cubic Béziers, the two-part emphasised curve, the
// flipped forms, and the Bézier lists Qt Quick draws with.
#include "shared/widgets/motion_curves.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::widgets;

class MotionCurvesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void values_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("expected");
        // Reference values from an independent bisection of the same control points.
        QTest::addRow("ease-out at 0.5") << "easeOut" << 0.5 << 0.684643;
        QTest::addRow("ease-out at 0.25") << "easeOut" << 0.25 << 0.378138;
        QTest::addRow("ease-out cubic at 0.5") << "easeOutCubic" << 0.5 << 0.875094;
        QTest::addRow("ease-in cubic at 0.25") << "easeInCubic" << 0.25 << 0.038683;
        QTest::addRow("ease-out back overshoots") << "easeOutBack" << 0.5 << 1.067553;
        QTest::addRow("emphasised at the joint") << "emphasized" << 0.166666 << 0.4;
        QTest::addRow("unknown name is linear") << "bounce" << 0.3 << 0.3;
        QTest::addRow("before the start") << "easeOutCubic" << -0.5 << 0.0;
        QTest::addRow("after the end") << "easeOutBack" << 1.5 << 1.0;
    }

    void values()
    {
        QFETCH(QString, name);
        QFETCH(double, t);
        QFETCH(double, expected);
        QVERIFY2(std::abs(ease(curveFromName(name), t) - expected) < 1e-5,
            qPrintable(QString::number(ease(curveFromName(name), t), 'f', 6)));
    }

    void emphasizedIsContinuousAndRising()
    {
        double previous = 0;
        for (int i = 1; i <= 1000; ++i) {
            const double value = ease(Curve::emphasized, i / 1000.0);
            QVERIFY(value >= previous - 1e-9);
            QVERIFY(value - previous < 0.02); // no jump at the joint
            previous = value;
        }
        QCOMPARE(previous, 1.0);
    }

    void flippedForm()
    {
        for (double t : {0.1, 0.35, 0.5, 0.8})
            QVERIFY(std::abs(easeFlipped(Curve::easeOutCubic, t) - (1 - ease(Curve::easeOutCubic, 1 - t))) < 1e-12);
    }

    // Qt Quick's list: control points and end of each segment; the flipped list mirrors them.
    void bezierLists()
    {
        QCOMPARE(bezierList(Curve::easeOut), QVariantList({0.0, 0.0, 0.58, 1.0, 1.0, 1.0}));
        QCOMPARE(bezierList(Curve::emphasized).size(), 12);
        const QVariantList flipped = bezierList(Curve::easeOut, true);
        const QList<double> expected{0.42, 0.0, 1.0, 1.0, 1.0, 1.0};
        QCOMPARE(flipped.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY(std::abs(flipped[i].toDouble() - expected[i]) < 1e-12);
    }
};

QIHE_TEST_GUILESS_MAIN(MotionCurvesTest)
#include "tst_motion_curves.moc"
