/*
 * Checks the rules of TopSheetDrag and the sums of TopSheetLayout with plain numbers, without a
 * window or a running animation. A value is the open share of the sheet, from 0 for closed to 1
 * for open, and a negative speed or distance points upward, toward closed. A drag passes through
 * start, update, end and settle; end looks at the speed first and at the open share only when the
 * speed is low. The gesture outlasts the drag, and until it is over no new drag may start.
 */
#include "shared/widgets/motion_curves.h"
#include "shared/widgets/top_sheet.h"
#include "support/test_main.h"

#include <QColor>
#include <QTest>

#include <limits>

using qihe::widgets::Curve;
using qihe::widgets::RouteDrag;
using qihe::widgets::TopSheetDrag;
using qihe::widgets::TopSheetLayout;

// The top sheet's drag rules and layout: when a release closes, how the finger moves the sheet,
// which drags may start, the curve of each frame, and the sheet's sizes and fill.
class TestTopSheet : public QObject
{
    Q_OBJECT

private slots:
    void release_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<RouteDrag::Release>("release");

        // addRow takes a printf format, so a percent sign in a row name is written twice.
        QTest::addRow("slow release 70%% open springs back") << 0.7 << 0.0 << RouteDrag::Restore;
        QTest::addRow("slow release 60%% open closes") << 0.6 << 0.0 << RouteDrag::Close;
        // The limit itself still counts as open enough; only a share below 0.65 closes.
        QTest::addRow("exactly 65%% open springs back") << 0.65 << 0.0 << RouteDrag::Restore;
        // An upward speed above 600 closes whatever the share, here even at 1.0.
        QTest::addRow("fast upward fling closes from fully open") << 1.0 << -601.0 << RouteDrag::Close;
        QTest::addRow("upward at exactly 600 is slow") << 0.9 << -600.0 << RouteDrag::Restore;
        QTest::addRow("upward at 600 below 65%% closes") << 0.5 << -600.0 << RouteDrag::Close;
        // Downward the limit is included, unlike upward: 600 already springs back, while 599
        // leaves the choice to the share.
        QTest::addRow("fast downward fling springs back from 10%%") << 0.1 << 600.0 << RouteDrag::Restore;
        QTest::addRow("downward just under 600 at 10%% closes") << 0.1 << 599.0 << RouteDrag::Close;
        // Comparisons with NaN are false, so it needs a rule of its own: with speed 0 the share
        // decides, and 0.6 is below 0.65.
        QTest::addRow("unknown speed counts as 0")
            << 0.6 << std::numeric_limits<double>::quiet_NaN() << RouteDrag::Close;
    }

    void release()
    {
        QFETCH(double, value);
        QFETCH(double, velocity);
        QFETCH(RouteDrag::Release, release);

        TopSheetDrag drag;
        // Without a started drag, end would return Ignored whatever the speed and share.
        QVERIFY(drag.start(true));
        QCOMPARE(drag.end(velocity, value, true), release);
        QVERIFY(!drag.dragging());
        QVERIFY2(drag.gestureInProgress(), "the gesture lasts until the sheet has settled");
    }

    void update_data()
    {
        QTest::addColumn<bool>("dragging");
        QTest::addColumn<bool>("current");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("expected");

        // The new value is value + dy / height: 1.0 - 100 / 400 = 0.75.
        QTest::addRow("up by a quarter of the height") << true << true << 1.0 << -100.0 << 400.0 << 0.75;
        QTest::addRow("down reopens") << true << true << 0.5 << 40.0 << 400.0 << 0.6;
        // 0.2 - 500 / 400 would be -1.05, which is held at 0.
        QTest::addRow("clamped at closed") << true << true << 0.2 << -500.0 << 400.0 << 0.0;
        QTest::addRow("clamped at open") << true << true << 0.9 << 500.0 << 400.0 << 1.0;
        QTest::addRow("height 1 moves by the points") << true << true << 1.0 << -0.25 << 1.0 << 0.75;
        // A height of 0 cannot be divided by, so the value comes back as it was.
        QTest::addRow("no height leaves it") << true << true << 0.8 << -10.0 << 0.0 << 0.8;
        QTest::addRow("not on top leaves it") << true << false << 0.8 << -10.0 << 400.0 << 0.8;
        QTest::addRow("no drag leaves it") << false << true << 0.8 << -10.0 << 400.0 << 0.8;
    }

    void update()
    {
        QFETCH(bool, dragging);
        QFETCH(bool, current);
        QFETCH(double, value);
        QFETCH(double, dy);
        QFETCH(double, height);
        QFETCH(double, expected);

        TopSheetDrag drag;
        if (dragging)
            QVERIFY(drag.start(true));
        QCOMPARE(drag.update(value, dy, height, current), expected);
    }

    // Which drags start, and what a release does to the gesture.
    void lifecycle()
    {
        TopSheetDrag drag;
        QVERIFY2(!drag.start(false), "a sheet under another route does not drag");
        // The refused start has left no drag behind, so there is nothing to release.
        QCOMPARE(drag.end(0, 0.1, true), RouteDrag::Ignored);

        QVERIFY(drag.start(true));
        QVERIFY(drag.dragging());
        QVERIFY2(!drag.start(true), "one drag at a time");
        QCOMPARE(drag.end(0, 0.9, true), RouteDrag::Restore);
        QVERIFY2(!drag.start(true), "a drag while the sheet springs back is ignored");
        // While the sheet springs back, late moves and releases from the finger must not disturb
        // it: update returns the value it was given and end returns Ignored.
        QCOMPARE(drag.update(0.95, -100, 400, true), 0.95);
        QCOMPARE(drag.end(0, 0.95, true), RouteDrag::Ignored);
        // True only for the call that ends the gesture, so a second settle reports that there was
        // nothing left to end.
        QVERIFY(drag.settle());
        QVERIFY(!drag.settle());

        QVERIFY(drag.start(true));
        // Being off the top outranks the speed: -2000 would close the sheet if it were still
        // current. The gesture ends here without settle, so the next start succeeds at once.
        QCOMPARE(drag.end(-2000, 0.9, false), RouteDrag::Abandoned);
        QVERIFY2(!drag.gestureInProgress(), "a sheet no longer on top stops at once");
        QVERIFY(drag.start(true));
    }

    void eased_data()
    {
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<double>("expected");

        QTest::addRow("while dragging, the value itself") << true << false << 0.3;
        // The gesture outranks closing. A change of curve at the release would map the same 0.3 to
        // another position and make the sheet jump.
        QTest::addRow("settling after a drag, still linear") << true << true << 0.3;
        QTest::addRow("opening, ease-out quintic")
            << false << false << qihe::widgets::ease(Curve::easeOutQuint, 0.3);
        QTest::addRow("closing, ease-out cubic")
            << false << true << qihe::widgets::ease(Curve::easeOutCubic, 0.3);
    }

    void eased()
    {
        QFETCH(bool, gesture);
        QFETCH(bool, closing);
        QFETCH(double, expected);
        QCOMPARE(TopSheetDrag::eased(0.3, gesture, closing), expected);
        // Both ends must stay fixed on every curve, or the sheet would not come to rest fully open
        // or fully closed.
        QCOMPARE(TopSheetDrag::eased(1, gesture, closing), 1.0);
        QCOMPARE(TopSheetDrag::eased(0, gesture, closing), 0.0);
    }

    void sizes()
    {
        QCOMPARE(TopSheetLayout::width(390), 390.0);
        // The width follows the window up to 560 and stays there.
        QCOMPARE(TopSheetLayout::width(1024), 560.0);
        QCOMPARE(TopSheetLayout::maxHeight(800, 0), 752.0);
        // The second argument is taken off the height and 94 % of the rest may be used: (800 -
        // 300) * 0.94 = 470.
        QCOMPARE(TopSheetLayout::maxHeight(800, 300), 470.0);
        // 200 - 300 is negative, so the result is held at 0.
        QCOMPARE(TopSheetLayout::maxHeight(200, 300), 0.0);
    }

    void fill_data()
    {
        QTest::addColumn<QColor>("glass");
        QTest::addColumn<QColor>("surface");
        QTest::addColumn<QColor>("expected");

        // Surface at 35 % = alpha 89; under a half-transparent glass 44 of it remains.
        QTest::addRow("half glass over dark surface")
            << QColor(255, 255, 255, 128) << QColor(0, 0, 0) << QColor(189, 189, 189, 172);
        QTest::addRow("opaque glass hides the surface")
            << QColor(10, 20, 30) << QColor(250, 250, 250) << QColor(10, 20, 30);
        // The surface keeps its full colour and only the alpha drops, as QColor's channels are not
        // multiplied by alpha.
        QTest::addRow("clear glass leaves the surface at 35%%")
            << QColor(0, 0, 0, 0) << QColor(200, 100, 50) << QColor(200, 100, 50, 89);
    }

    void fill()
    {
        QFETCH(QColor, glass);
        QFETCH(QColor, surface);
        QFETCH(QColor, expected);
        QCOMPARE(TopSheetLayout::fill(glass, surface), expected);
    }
};

QIHE_TEST_GUILESS_MAIN(TestTopSheet)
#include "tst_top_sheet.moc"
