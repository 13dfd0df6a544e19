/*
 * Checks the numbers behind a card that grows into a full page and is dragged back again.
 * ExpandMorph turns a progress from 0 to 1 into a frame of rectangle, fades and lift, and
 * remembers the card's last usable place. ExpandDrag turns finger movement into a new progress and
 * decides on release whether the page closes or is restored. A drag goes through start, update and
 * end, and settle must follow a normal end before the next one can start. Most checks are plain
 * arithmetic; measure() alone builds real items in a window.
 */
#include "shared/widgets/expand_route.h"
#include "shared/widgets/motion_curves.h"
#include "support/test_main.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <numbers>

using qihe::widgets::Curve;
using qihe::widgets::ExpandDrag;
using qihe::widgets::ExpandFrame;
using qihe::widgets::ExpandMorph;
using qihe::widgets::RouteDrag;

namespace {

const QSizeF kScreen(400, 800);
const QRectF kCard(20, 300, 160, 100);

} // namespace

// The expanding route: the morph's frames, where it grows from, and the back-drag's rules.
class TestExpandRoute : public QObject
{
    Q_OBJECT

private slots:
    void frame_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<bool>("reversing");
        QTest::addColumn<double>("eased");
        QTest::addColumn<double>("cardFade");
        QTest::addColumn<double>("pageFade");

        // Taken from the curve functions themselves, so the rows check which curve is chosen and
        // not the shape of the curve.
        const double emphasized = qihe::widgets::ease(Curve::emphasized, 0.3);
        const double flipped = qihe::widgets::easeFlipped(Curve::emphasized, 0.3);
        QTest::addRow("closed") << 0.0 << false << false << 0.0 << 0.0 << 0.0;
        QTest::addRow("open") << 1.0 << false << false << 1.0 << 1.0 << 1.0;
        // The page fades in between 12% and 55% of t, so at 0.3 it is (0.30 - 0.12) / (0.55 -
        // 0.12) = 0.18 / 0.43 of the way. This row and the next two share that value although
        // their eased values differ: the fades follow the raw t.
        QTest::addRow("opening on the emphasized curve")
            << 0.3 << false << false << emphasized << 1.0 << qihe::widgets::ease(Curve::easeOut, 0.18 / 0.43);
        QTest::addRow("closing on the flipped curve")
            << 0.3 << false << true << flipped << 1.0 << qihe::widgets::ease(Curve::easeOut, 0.18 / 0.43);
        // A gesture wins over reversing and turns the curve off, so the page keeps pace with the
        // finger.
        QTest::addRow("dragged: linear")
            << 0.3 << true << true << 0.3 << 1.0 << qihe::widgets::ease(Curve::easeOut, 0.18 / 0.43);
        // The card's face fades out over the first 22% of t: 0.11 / 0.22 = 0.5, and 12 / 22 in the
        // next row. The percent sign is doubled because addRow reads its first argument as a
        // printf format.
        QTest::addRow("face half gone at 11%%") << 0.11 << true << false << 0.11 << 0.5 << 0.0;
        QTest::addRow("page still hidden at 12%%") << 0.12 << true << false << 0.12 << 12.0 / 22.0 << 0.0;
        QTest::addRow("page shown from 55%%") << 0.55 << true << false << 0.55 << 1.0 << 1.0;
    }

    void frame()
    {
        QFETCH(double, t);
        QFETCH(bool, gesture);
        QFETCH(bool, reversing);
        QFETCH(double, eased);
        QFETCH(double, cardFade);
        QFETCH(double, pageFade);

        const ExpandFrame frame = ExpandMorph::frameAt(t, gesture, reversing, kCard, kScreen, 20);
        QCOMPARE(frame.eased, eased);
        const QRectF expected(kCard.x() * (1 - eased), kCard.y() * (1 - eased),
            kCard.width() + (kScreen.width() - kCard.width()) * eased,
            kCard.height() + (kScreen.height() - kCard.height()) * eased);
        QCOMPARE(frame.rect, expected);
        QCOMPARE(frame.cornerRadius, 20 * (1 - eased));
        QCOMPARE(frame.cardFade, cardFade);
        QCOMPARE(frame.pageFade, pageFade);
        // QCOMPARE on doubles allows a relative error, which means almost nothing near zero, and
        // the sine of pi is not exactly 0 in floating point. Adding 1 to both sides gives the
        // comparison a usable scale.
        QCOMPARE(frame.lift + 1, std::sin(eased * std::numbers::pi) + 1);
        QCOMPARE(frame.pageScale, expected.width() / kScreen.width());
    }

    void liftPeaksHalfWay()
    {
        ExpandMorph morph;
        morph.setScreenSize(kScreen);
        // With a gesture running the progress is not eased, so 0.5 stays 0.5 and the lift is
        // sin(pi / 2) = 1. The shadow values below are therefore at their peak, while the dimming
        // is half of its final 0.16.
        morph.setGestureInProgress(true);
        morph.setProgress(0.5);
        QCOMPARE(morph.shadowOpacity(), 0.18);
        QCOMPARE(morph.shadowOffset(), 14.0);
        QCOMPARE(morph.dimOpacity(), 0.08);
        QVERIFY(!morph.fullyOpen());
        morph.setProgress(1);
        QVERIFY(morph.fullyOpen());
        QCOMPARE(morph.dimOpacity(), 0.16);
    }

    void bodyColourTurnsIntoTheSurface()
    {
        ExpandMorph morph;
        morph.setScreenSize(kScreen);
        morph.setGestureInProgress(true);
        morph.setColor(QColor(200, 0, 100));
        // Fully transparent on purpose: the channels are mixed one by one, alpha included. Half
        // way, red is (200 + 0) / 2 = 100 and alpha 127.5 rounds to 128. Mixing weighted by alpha
        // would have kept red at 200.
        morph.setSurfaceColor(QColor(0, 200, 100, 0));
        QCOMPARE(morph.bodyColor(), QColor(200, 0, 100));
        morph.setProgress(0.5);
        QCOMPARE(morph.bodyColor().red(), 100);
        QCOMPARE(morph.bodyColor().alpha(), 128);
        morph.setProgress(1);
        QCOMPARE(morph.bodyColor().green(), 200);
    }

    // Where the page grows from and shrinks into as the card's measurements come and go.
    void currentSource()
    {
        ExpandMorph morph;
        morph.setScreenSize(kScreen);
        QVERIFY(!morph.rememberedSource());
        // With nothing measured yet the source is a centred rectangle of 60% by 40% of the screen:
        // 400 × 0.6 = 240 wide and 800 × 0.4 = 320 high, which leaves 80 and 240 at the sides.
        QCOMPARE(morph.currentSource({}), QRectF(80, 240, 240, 320));
        QCOMPARE(morph.currentSource(QRectF(10, 10, 0, 50)), QRectF(80, 240, 240, 320));
        QCOMPARE(morph.currentSource(kCard), kCard);
        // The call before this one stored the card, so the order of these lines matters. An empty
        // measurement, or one with a negative side, now returns the last good rectangle and does
        // not overwrite it.
        QCOMPARE(morph.currentSource({}), kCard);
        const QRectF scrolled = kCard.translated(0, -120);
        QCOMPARE(morph.currentSource(scrolled), scrolled);
        QCOMPARE(morph.currentSource(QRectF(5, 5, 10, -3)), scrolled);
    }

    void measure()
    {
        // Declared first so that it is destroyed last. The items are children of its content item,
        // or of one another, and a parent that went first would delete objects living on the
        // stack.
        QQuickWindow window;
        window.resize(400, 800);
        QQuickItem navigator(window.contentItem());
        navigator.setPosition({0, 40});
        QQuickItem list(window.contentItem());
        list.setPosition({10, 100});
        QQuickItem card(&list);
        card.setPosition({5, 200});

        QCOMPARE(ExpandMorph::measure(&card, &navigator), QRectF());
        card.setSize({160, 100});
        // In the window the card is at (10 + 5, 100 + 200) = (15, 300); less the navigator's (0,
        // 40) that is (15, 260).
        QCOMPARE(ExpandMorph::measure(&card, &navigator), QRectF(15, 260, 160, 100));
        QCOMPARE(ExpandMorph::measure(&card, nullptr), QRectF());
        QCOMPARE(ExpandMorph::measure(nullptr, &navigator), QRectF());
        // Without a parent item the card is in no window, so it has no place relative to the
        // navigator, even though it still has a size.
        card.setParentItem(nullptr);
        QCOMPARE(ExpandMorph::measure(&card, &navigator), QRectF());
    }

    void release_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("widthsPerSecond");
        QTest::addColumn<RouteDrag::Release>("release");

        QTest::addRow("fling back left keeps open even near closed") << 0.2 << -0.9 << RouteDrag::Restore;
        QTest::addRow("slow at 70%% keeps open") << 0.7 << 0.0 << RouteDrag::Restore;
        QTest::addRow("slow at 50%% closes") << 0.5 << 0.0 << RouteDrag::Close;
        // The limit is strict: a slow release has to be above 0.6 to keep the page open.
        QTest::addRow("slow at exactly 60%% closes") << 0.6 << 0.0 << RouteDrag::Close;
        QTest::addRow("fling right closes even when nearly open") << 0.95 << 0.81 << RouteDrag::Close;
        // At exactly -0.8 the release is too fast for the slow rule, which would have kept 0.9
        // open, and not fast enough for a fling to the left, so it falls through to closing.
        QTest::addRow("exactly 0.8 to the left is neither rule") << 0.9 << -0.8 << RouteDrag::Close;
    }

    void release()
    {
        QFETCH(double, value);
        QFETCH(double, widthsPerSecond);
        QFETCH(RouteDrag::Release, release);

        ExpandDrag drag;
        QVERIFY(drag.start(true));
        // The speed is passed in the same unit as the width, so widths per second are multiplied
        // by 400: 0.81 becomes 324.
        QCOMPARE(drag.end(widthsPerSecond * 400, 400, value, true), release);
        QVERIFY(drag.gestureInProgress());
    }

    void dragFollowsTheFinger()
    {
        ExpandDrag drag;
        // Before start() an update hands the value back unchanged. Once started, 40 of 400 takes
        // off 0.1, and the result is clamped to between 0 and 1.
        QCOMPARE(drag.update(1, 40, 400, true), 1.0);
        QVERIFY(drag.start(true));
        QCOMPARE(drag.update(1, 40, 400, true), 0.9);
        QCOMPARE(drag.update(0.95, -40, 400, true), 1.0);
        QCOMPARE(drag.update(0.05, 40, 400, true), 0.0);
        QCOMPARE(drag.update(0.5, 40, 400, false), 0.5);
        QCOMPARE(drag.end(0, 400, 0.9, true), RouteDrag::Restore);
        // The gesture outlives end(), so a new start is refused and updates have no effect until
        // settle() is called.
        QVERIFY2(!drag.start(true), "a drag while the last one settles is ignored");
        QCOMPARE(drag.update(0.95, 40, 400, true), 0.95);
        QVERIFY(drag.settle());
        QVERIFY(drag.start(true));
        // With the last argument false the speed and the value no longer count, and the gesture
        // ends at once without a settle().
        QCOMPARE(drag.end(5000, 400, 0.9, false), RouteDrag::Abandoned);
        QVERIFY(!drag.gestureInProgress());
    }

    void edgeStrip_data()
    {
        QTest::addColumn<bool>("platform");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("fullyOpen");
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<bool>("shown");

        QTest::addRow("open on iOS") << true << false << true << false << true;
        // A drag lowers the progress below fully open, so the strip has to stay for the gesture's
        // sake or the first movement would hide it.
        QTest::addRow("dragging on iOS") << true << false << false << true << true;
        QTest::addRow("opening on iOS") << true << false << false << false << false;
        QTest::addRow("reduced motion") << true << true << true << false << false;
        QTest::addRow("other platforms") << false << false << true << false << false;
    }

    void edgeStrip()
    {
        QFETCH(bool, platform);
        QFETCH(bool, reduced);
        QFETCH(bool, fullyOpen);
        QFETCH(bool, gesture);
        QFETCH(bool, shown);
        QCOMPARE(ExpandDrag::stripShown(platform, reduced, fullyOpen, gesture), shown);
    }
};

// measure() creates a QQuickWindow, which needs a GUI application to be running.
QIHE_TEST_MAIN(TestExpandRoute)
#include "tst_expand_route.moc"
