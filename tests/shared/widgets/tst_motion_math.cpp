/*
 * Checks the animation formulas as plain functions of a progress value, so no animation runs and
 * no time passes. Tables pin single points such as start, end and hand-over, while loops walk
 * through a whole switch and check what must hold at every step. A leaving content is described by
 * a value that runs from 1 down to 0, so the loops pass 1 - time for the old content and time for
 * the new one. The slots share no state and need no order.
 */
#include "shared/widgets/motion_math.h"
#include "support/test_main.h"

#include <QTest>

using qihe::widgets::MotionMath;
using Transition = MotionMath::Transition;

// The motion kit's formulas: content switches, staggered entrances, the error shake, the tab
// stack's fades and the counting figure's text.
class TestMotionMath : public QObject
{
    Q_OBJECT

private slots:
    // What one content of a switch draws at a given (already eased) value.
    void transitionFrame_data()
    {
        QTest::addColumn<Transition>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("leaving");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offset");

        QTest::addRow("fade through, entering at 0")
            << Transition::FadeThrough << 0.0 << false << 0 << 0.0 << 0.985 << 0.0;
        QTest::addRow("fade through, entering at 1")
            << Transition::FadeThrough << 1.0 << false << 0 << 1.0 << 1.0 << 0.0;
        // Leaving at 0 equals entering at 0, because a leaving content ends at 0 where an entering
        // one begins. The scale is 0.985 when hidden and 1 when fully shown.
        QTest::addRow("fade through, leaving at 0")
            << Transition::FadeThrough << 0.0 << true << 0 << 0.0 << 0.985 << 0.0;
        // The new content is still hidden at 0.35 and waits at the full distance of 24, which
        // transitionFrame passes in.
        QTest::addRow("sequential, entering waits at 0.35")
            << Transition::Sequential << 0.35 << false << 1 << 0.0 << 1.0 << 24.0;
        // The sign of the direction picks the side: -1 starts at -24, +1 at 24.
        QTest::addRow("sequential, entering from the left")
            << Transition::Sequential << 0.2 << false << -1 << 0.0 << 1.0 << -24.0;
        QTest::addRow("sequential, entering in place at 1")
            << Transition::Sequential << 1.0 << false << 1 << 1.0 << 1.0 << 0.0;
        // The opacity of -1 is a marker, not a result: it asks for anything strictly between 0 and
        // 1.
        QTest::addRow("sequential, direction 0 never slides")
            << Transition::Sequential << 0.5 << false << 0 << -1.0 << 1.0 << 0.0;
        QTest::addRow("sequential, leaving does not slide")
            << Transition::Sequential << 0.8 << true << 1 << -1.0 << 1.0 << 0.0;
        QTest::addRow("sequential, leaving fully shown at 1")
            << Transition::Sequential << 1.0 << true << 0 << 1.0 << 1.0 << 0.0;
        // Value 0.65 on the way out is 0.35 of the time, the same moment at which the entering row
        // above is still hidden.
        QTest::addRow("sequential, leaving gone at 0.65")
            << Transition::Sequential << 0.65 << true << 0 << 0.0 << 1.0 << 0.0;
        QTest::addRow("handoff, entering shown from the start")
            << Transition::Handoff << 0.0 << false << 0 << 1.0 << 1.0 << 0.0;
        QTest::addRow("handoff, leaving at rest")
            << Transition::Handoff << 1.0 << true << 0 << 1.0 << 1.0 << 0.0;
        // The fade and the shrink to 0.975 both finish at the half; the next row shows that they
        // hold there down to 0.
        QTest::addRow("handoff, leaving gone half-way")
            << Transition::Handoff << 0.5 << true << 0 << 0.0 << 0.975 << 0.0;
        QTest::addRow("handoff, leaving gone at 0")
            << Transition::Handoff << 0.0 << true << 0 << 0.0 << 0.975 << 0.0;
        QTest::addRow("fade scale, at 0") << Transition::FadeScale << 0.0 << false << 0 << 0.0 << 0.92 << 0.0;
        // Opacity equals the value, and the scale covers the 0.08 between 0.92 and 1: 0.92 + 0.08
        // * 0.5 = 0.96. Leaving uses the same figures as entering.
        QTest::addRow("fade scale, half-way")
            << Transition::FadeScale << 0.5 << true << 0 << 0.5 << 0.96 << 0.0;
    }

    void transitionFrame()
    {
        QFETCH(Transition, kind);
        QFETCH(double, value);
        QFETCH(bool, leaving);
        QFETCH(int, direction);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QFETCH(double, offset);

        // An expected opacity of -1 only asks for a partly visible content.
        const double drawn = MotionMath::transitionOpacity(kind, value, leaving);
        // The opacity column's marker is caught first, since no real opacity is negative.
        if (opacity < 0)
            QVERIFY2(drawn > 0 && drawn < 1, qPrintable(QString::number(drawn)));
        else
            QCOMPARE(drawn + 1, opacity + 1);
        QCOMPARE(MotionMath::transitionScale(kind, value, leaving), scale);
        // Adding 1 to both sides gives the relative comparison of doubles something to work with
        // where the expected offset is 0.
        QCOMPARE(MotionMath::transitionOffset(kind, value, leaving, direction, 24) + 1, offset + 1);
    }

    // A fade-through's scale follows its opacity, and the ease-out runs ahead of the time.
    void fadeThroughScaleFollowsOpacity()
    {
        for (double v = 0; v <= 1; v += 0.05) {
            const double opacity = MotionMath::transitionOpacity(Transition::FadeThrough, v, false);
            // The scale is tied to the eased opacity, not to v: at opacity 0.5 it is 0.9925, even
            // though v is smaller by then.
            QCOMPARE(MotionMath::transitionScale(Transition::FadeThrough, v, false), 0.985 + 0.015 * opacity);
            // At 0 and 1 opacity and time meet, so the small allowance absorbs rounding there.
            QVERIFY(opacity >= v - 1e-9);
        }
    }

    // A whole linear switch with direction 0: the old content is gone by 35 % of the time and
    // the new one shows only after 35 %; neither moves sideways.
    void sequentialSwitchHandsOverAtThirtyFivePercent()
    {
        // Counting in whole steps makes the 35 % point come up exactly once; adding 0.01
        // repeatedly would drift past it.
        for (int step = 0; step <= 100; ++step) {
            const double time = step / 100.0;
            // The old content fades over the first 0.35 of the time, so halfway through that, at
            // 0.175, its value is 0.825 and its opacity 0.5, as the last check of this test
            // confirms.
            const double oldOpacity = MotionMath::transitionOpacity(Transition::Sequential, 1 - time, true);
            const double newOpacity = MotionMath::transitionOpacity(Transition::Sequential, time, false);
            // Three cases: before step 35 only the old content shows, after it only the new one,
            // and at 35 itself neither. The old one gets a tolerance at that step because 1 - 0.35
            // need not be exact.
            if (step < 35)
                QVERIFY2(oldOpacity > 0 && newOpacity == 0, qPrintable(QString::number(step)));
            else if (step == 35)
                QVERIFY(oldOpacity < 1e-9 && newOpacity == 0);
            else
                QVERIFY2(oldOpacity == 0 && newOpacity > 0, qPrintable(QString::number(step)));
            QCOMPARE(MotionMath::transitionOffset(Transition::Sequential, time, false, 0, 24), 0.0);
        }
        // The old content fades linearly.
        QCOMPARE(MotionMath::transitionOpacity(Transition::Sequential, 1 - 0.175, true), 0.5);
    }

    // A linear handoff: the leaving content fades and shrinks during the first half only.
    void handoffLeavesWithinHalfTheSwitch()
    {
        // Starts at full opacity, so the first step passes when nothing has faded yet; from then
        // on the opacity may fall or stay but never rise.
        double previous = 1;
        for (int step = 0; step <= 100; ++step) {
            const double time = step / 100.0;
            const double opacity = MotionMath::transitionOpacity(Transition::Handoff, 1 - time, true);
            QVERIFY(opacity <= previous);
            previous = opacity;
            // Step 50 already belongs to the hidden half: at time 0.5 the leaving value is 0.5 and
            // the opacity has reached 0.
            if (step >= 50)
                QCOMPARE(opacity, 0.0);
            else
                QVERIFY(opacity > 0);
            // The entering content is opaque all along, so the old one fades away over something
            // already drawn and no empty moment appears.
            QCOMPARE(MotionMath::transitionOpacity(Transition::Handoff, time, false), 1.0);
        }
    }

    void staggerStart_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("start");

        QTest::addRow("first item at its delay")
            << 0.17142857142857143 << 0 << 0.08 << 0.45 << 0.17142857142857143;
        // delay + index * step: 0.1714 + 4 * 0.08 = 0.4914.
        QTest::addRow("later item one step per index")
            << 0.17142857142857143 << 4 << 0.08 << 0.45 << 0.49142857142857143;
        // The sum would be 0.5714, but the start may be no later than 1 - span = 0.55, or the item
        // could not finish by the end of the run.
        QTest::addRow("start capped at 0.55") << 0.17142857142857143 << 5 << 0.08 << 0.45 << 0.55;
        QTest::addRow("far past the cap") << 0.5 << 20 << 0.1 << 0.45 << 0.55;
        QTest::addRow("negative delay starts at 0") << -0.3 << 0 << 0.05 << 0.45 << 0.0;
        // With a span of 0.2 the cap moves to 0.8, so 0.5 + 3 * 0.1 = 0.8 goes through where a
        // span of 0.45 would hold it at 0.55.
        QTest::addRow("cap follows the span") << 0.5 << 3 << 0.1 << 0.2 << 0.8;
    }

    void staggerStart()
    {
        QFETCH(double, delay);
        QFETCH(int, index);
        QFETCH(double, step);
        QFETCH(double, span);
        QFETCH(double, start);

        QCOMPARE(MotionMath::staggerStart(delay, index, step, span), start);
        // Nothing before the start, complete at start + span and after it.
        QCOMPARE(MotionMath::staggerProgress(start - 0.01, delay, index, step, span), 0.0);
        QCOMPARE(MotionMath::staggerProgress(start, delay, index, step, span), 0.0);
        QCOMPARE(MotionMath::staggerProgress(start + span, delay, index, step, span), 1.0);
        // Follows from the cap on the start: whatever the index, the item is complete when the
        // whole run ends.
        QCOMPARE(MotionMath::staggerProgress(1, delay, index, step, span), 1.0);
        // Progress is eased out, so half of the span must give more than half of the movement.
        const double halfway = MotionMath::staggerProgress(start + span / 2, delay, index, step, span);
        QVERIFY2(halfway > 0.5 && halfway < 1, qPrintable(QString::number(halfway)));
    }

    void staggerWithoutSpanJumps()
    {
        // With no span there is nothing to divide by: progress is 0 before the start and 1 from
        // the start on, whereas with a span the start itself still gives 0.
        QCOMPARE(MotionMath::staggerProgress(0.29, 0.3, 0, 0, 0), 0.0);
        QCOMPARE(MotionMath::staggerProgress(0.3, 0.3, 0, 0, 0), 1.0);
    }

    void shakeOffset_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("offset");

        QTest::addRow("in place at 0") << 0.0 << 0.0;
        QTest::addRow("in place at 1") << 1.0 << 0.0;
        // The rows fit 8 * (1 - value) * sin(6 * pi * value), three full swings that shrink
        // evenly. At 1/12 the sine is 1, which leaves 8 * 11/12; at 0.25 it is -1, giving -6; at
        // 9/12 it is 1 again with only a quarter of the swing left, giving 2.
        QTest::addRow("first swing right") << 1.0 / 12 << 8.0 * 11 / 12;
        QTest::addRow("first swing back left") << 0.25 << -6.0;
        QTest::addRow("through the middle") << 1.0 / 6 << 0.0;
        QTest::addRow("last swing smaller") << 9.0 / 12 << 2.0;
    }

    void shakeOffset()
    {
        QFETCH(double, value);
        QFETCH(double, offset);
        // The tolerance is absolute because a sine at a multiple of pi comes out as a tiny
        // remainder instead of 0, which a relative comparison would reject.
        QVERIFY2(std::abs(MotionMath::shakeOffset(value, 8) - offset) < 1e-9,
            qPrintable(QString::number(MotionMath::shakeOffset(value, 8))));
    }

    // The tab stack's 300 ms run: the old page is gone by 105 ms, the new one starts at 75 ms.
    void tabFades()
    {
        QCOMPARE(MotionMath::tabFadeOut(0), 1.0);
        // 0.3 lies in the overlap from 0.25 to 0.35, where both pages are partly visible; the
        // fade-in is checked at the same point below.
        QVERIFY(MotionMath::tabFadeOut(0.3) > 0);
        QCOMPARE(MotionMath::tabFadeOut(0.35), 0.0);
        QCOMPARE(MotionMath::tabFadeOut(1), 0.0);
        QCOMPARE(MotionMath::tabFadeIn(0), 0.0);
        QCOMPARE(MotionMath::tabFadeIn(0.25), 0.0);
        QVERIFY(MotionMath::tabFadeIn(0.3) > 0);
        QCOMPARE(MotionMath::tabFadeIn(1), 1.0);
        // Ease-in on the way out: slow at first.
        QVERIFY(MotionMath::tabFadeOut(0.175) > 0.5);
    }

    void figureText_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("text");

        QTest::addRow("balance with a currency sign")
            << QStringLiteral("¥") << 12.5 << QString() << QStringLiteral("¥12.50");
        QTest::addRow("zero") << QString() << 0.0 << QString() << QStringLiteral("0.00");
        // The digits stay unseparated, and .891 is cut to two places as .89. The space before the
        // unit belongs to the suffix; none is added.
        QTest::addRow("no grouping") << QString() << 1234567.891 << QStringLiteral(" 元")
                                     << QStringLiteral("1234567.89 元");
        // 12.125 is exact in binary, so this is a true tie. A formatter that rounds ties to the
        // even digit would give 12.12.
        QTest::addRow("half rounds up") << QString() << 12.125 << QString() << QStringLiteral("12.13");
        // The minus sign belongs to the number and so comes after the prefix.
        QTest::addRow("negative") << QStringLiteral("¥") << -3.0 << QString() << QStringLiteral("¥-3.00");
        QTest::addRow("reading with a unit")
            << QString() << 86.4 << QStringLiteral("度") << QStringLiteral("86.40度");
    }

    void figureText()
    {
        QFETCH(QString, prefix);
        QFETCH(double, value);
        QFETCH(QString, suffix);
        QFETCH(QString, text);
        QCOMPARE(MotionMath::figureText(prefix, value, suffix), text);
    }
};

QIHE_TEST_GUILESS_MAIN(TestMotionMath)
#include "tst_motion_math.moc"
