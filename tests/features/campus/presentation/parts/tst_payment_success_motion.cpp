// The payment confirmation's timing and figure: each part's band of the controller value, the
// two haptics (the light one once, past 0.42), reduced motion showing the final state at once,
// the rings, rays and disc at a given burst, the detail shown and the glow's blur.

#include "features/campus/presentation/parts/payment_burst.h"
#include "features/campus/presentation/parts/payment_success_motion.h"
#include "shared/widgets/motion_curves.h"
#include "support/test_main.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace qihe::campus;
using namespace Qt::StringLiterals;

class PaymentSuccessMotionTest : public QObject
{
    Q_OBJECT

private:
    static double bandOf(const PaymentSuccessMotion &motion, const QString &name)
    {
        if (name == u"disc")
            return motion.disc();
        if (name == u"check")
            return motion.check();
        if (name == u"burst")
            return motion.burst();
        if (name == u"title")
            return motion.title();
        if (name == u"amount")
            return motion.amount();
        if (name == u"detail")
            return motion.detail();
        return motion.button();
    }

private slots:
    void bands_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");

        // Each band is 0 up to its begin and 1 from its end on.
        const struct { const char *name; double begin; double end; } bands[] = {{"disc", 0, 0.32},
            {"check", 0.22, 0.48}, {"burst", 0.12, 0.62}, {"title", 0.40, 0.62}, {"amount", 0.48, 0.92},
            {"detail", 0.64, 0.88}, {"button", 0.74, 1.0}};
        for (const auto &band : bands) {
            QTest::addRow("%s at its begin", band.name) << QString::fromLatin1(band.name) << band.begin << 0.0;
            QTest::addRow("%s at its end", band.name) << QString::fromLatin1(band.name) << band.end << 1.0;
        }
        // The curves in between: the check eases in and out, the title and the burst ease out
        // cubically, the amount quartically.
        using qihe::widgets::Curve;
        QTest::addRow("check half way") << "check" << 0.35 << qihe::widgets::ease(Curve::easeInOutCubic, 0.5);
        QTest::addRow("title half way") << "title" << 0.51 << qihe::widgets::ease(Curve::easeOutCubic, 0.5);
        QTest::addRow("amount half way") << "amount" << 0.70 << qihe::widgets::ease(Curve::easeOutQuart, 0.5);
        QTest::addRow("burst a fifth in") << "burst" << 0.22 << qihe::widgets::ease(Curve::easeOutCubic, 0.2);
        QTest::addRow("detail before it starts") << "detail" << 0.5 << 0.0;
    }

    void bands()
    {
        QFETCH(QString, band);
        QFETCH(double, value);
        QFETCH(double, expected);
        PaymentSuccessMotion motion;
        motion.setValue(value);
        QVERIFY2(std::abs(bandOf(motion, band) - expected) < 1e-3,
            qPrintable(u"%1 is %2"_s.arg(band).arg(bandOf(motion, band))));
    }

    void discOvershoots()
    {
        PaymentSuccessMotion motion;
        double highest = 0;
        for (int i = 0; i <= 32; ++i) {
            motion.setValue(i / 100.0);
            highest = std::max(highest, motion.disc());
        }
        QVERIFY(highest > 1.05);
    }

    void hapticsOnce()
    {
        PaymentSuccessMotion motion;
        QSignalSpy heavy(&motion, &PaymentSuccessMotion::heavyHaptic);
        QSignalSpy light(&motion, &PaymentSuccessMotion::lightHaptic);
        motion.start(false);
        QCOMPARE(heavy.count(), 1);
        motion.setValue(0.42);
        QCOMPARE(light.count(), 0);
        motion.setValue(0.4201);
        QCOMPARE(light.count(), 1);
        for (const double value : {0.9, 0.2, 0.5, 1.0})
            motion.setValue(value);
        QCOMPARE(light.count(), 1);
        // A later start (a theme change) replays nothing.
        motion.start(false);
        QCOMPARE(heavy.count(), 1);
    }

    void reducedMotionShowsTheEnd()
    {
        PaymentSuccessMotion motion;
        QSignalSpy heavy(&motion, &PaymentSuccessMotion::heavyHaptic);
        QSignalSpy light(&motion, &PaymentSuccessMotion::lightHaptic);
        motion.start(true);
        QCOMPARE(motion.value(), 1.0);
        QCOMPARE(heavy.count(), 1);
        QCOMPARE(light.count(), 1);
        for (const double band : {motion.disc(), motion.check(), motion.burst(), motion.title(), motion.amount(),
                 motion.detail(), motion.button()})
            QCOMPARE(band, 1.0);
        const BurstFigure figure = BurstFigure::at(motion.disc(), motion.check(), motion.burst());
        QVERIFY(figure.rings.isEmpty());
        QVERIFY(figure.rays.isEmpty());
        QCOMPARE(figure.discRadius, 34.0);
        QCOMPARE(figure.check, 1.0);
        QCOMPARE(PaymentSuccessMotion::amountText(u"-¥"_s, 8.5, motion.amount()), u"-¥8.50"_s);
    }

    void figureMidBurst()
    {
        const BurstFigure figure = BurstFigure::at(0.5, 0, 0.5);
        QCOMPARE(figure.rings.size(), 2);
        QCOMPARE(figure.rings[0].radius, 49.0);
        QCOMPARE(figure.rings[0].width, 1.25);
        QCOMPARE(figure.rings[0].opacity, 0.25);
        QCOMPARE(figure.rings[1].radius, 34 + 30.0 / 3);
        QCOMPARE(figure.rings[1].opacity, 0.3 * 2 / 3);
        QCOMPARE(figure.rays.size(), 12);
        QCOMPARE(figure.rays[0].line.p1(), QPointF(51, 0));
        QCOMPARE(figure.rays[0].line.p2(), QPointF(54.5, 0));
        QCOMPARE(figure.rays[0].width, 1.5);
        QCOMPARE(figure.rays[0].opacity, 0.45);
        // Odd rays are turned a little further and reach less far.
        const double angle = std::numbers::pi / 6 + 0.18;
        const double inner = 40 + 22 * 0.5 * 0.78;
        QVERIFY(std::abs(figure.rays[1].line.p1().x() - inner * std::cos(angle)) < 1e-9);
        QVERIFY(std::abs(figure.rays[1].line.length() - 3.5) < 1e-9);
        QCOMPARE(figure.discRadius, 17.0);
        QCOMPARE(figure.glowRadius, 23.0);
        QCOMPARE(figure.glowOpacity, 0.08);
        QCOMPARE(figure.check, 0.0);

        // Before the burst and after it: no rings, no rays.
        QVERIFY(BurstFigure::at(0, 0, 0).rays.isEmpty());
        QVERIFY(BurstFigure::at(0, 0, 0).rings.isEmpty());
        QCOMPARE(BurstFigure::at(0, 0, 0).discRadius, 0.0);
        // The overshooting disc grows past its radius; its glow's opacity stops at full.
        QCOMPARE(BurstFigure::at(1.3, 0, 1).discRadius, 34 * 1.2);
        QCOMPARE(BurstFigure::at(1.3, 0, 1).glowOpacity, 0.16);
    }

    void texts()
    {
        QCOMPARE(PaymentSuccessMotion::defaultDetail(QString(), 12.3), u"余额 ¥12.30"_s);
        QCOMPARE(PaymentSuccessMotion::defaultDetail(u"一食堂"_s, 12.3), u"一食堂 · 余额 ¥12.30"_s);
        QCOMPARE(PaymentSuccessMotion::amountText(u"+¥"_s, 50, 0), u"+¥0.00"_s);
        QCOMPARE(PaymentSuccessMotion::spokenLabel(u"充值完成"_s, 50, QString()), u"充值完成，金额 50.00 元"_s);
        QCOMPARE(PaymentSuccessMotion::spokenLabel(u"支付成功"_s, 8.5, u"一食堂"_s), u"支付成功，金额 8.50 元，一食堂"_s);
    }

    void detailShown_data()
    {
        QTest::addColumn<QVariant>("detail");
        QTest::addColumn<QString>("merchant");
        QTest::addColumn<QString>("shown");
        QTest::addRow("none") << QVariant() << QString() << u"余额 ¥12.30"_s;
        QTest::addRow("null") << QVariant::fromValue(nullptr) << u"一食堂"_s << u"一食堂 · 余额 ¥12.30"_s;
        QTest::addRow("empty") << QVariant(QString()) << u"一食堂"_s << QString();
        QTest::addRow("given") << QVariant(u"宿舍剩余 43.56 度"_s) << u"一食堂"_s << u"宿舍剩余 43.56 度"_s;
    }

    // The recharge sheet always gives its detail, an empty one included; the payment-code sheet
    // gives none and shows the merchant and the balance after.
    void detailShown()
    {
        QFETCH(QVariant, detail);
        QFETCH(QString, merchant);
        QFETCH(QString, shown);
        QCOMPARE(PaymentSuccessMotion::detailText(detail, merchant, 12.3), shown);
    }

    // The glow keeps its blur of sigma 10 while the disc pops in: half-way (a disc of 17, its
    // glow of 23 at opacity 0.08) it fades out as a disc of 23 blurred by 10 does, not as the
    // full glow shrunk with the disc.
    void glowKeepsItsBlurWhileTheDiscGrows()
    {
        PaymentBurst burst;
        burst.setSize(QSizeF(132, 132));
        burst.setColor(Qt::black);
        burst.setDisc(0.5);
        QImage drawn(132, 132, QImage::Format_RGBA64_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            burst.paint(&painter);
        }
        // A disc of 23 blurred with sigma 10 is 0.393 at 23.5 from its centre, and a sigma and
        // two sigmas further out 0.277 and 0.035 of that (shrunk to sigma 5.75: 0.064, 0.0003).
        const auto alphaAt = [&](int dx) { return drawn.pixelColor(66 + dx, 66).alphaF(); };
        const double edge = alphaAt(23);
        QVERIFY2(std::abs(edge / 0.08 - 0.393) < 0.05, qPrintable(QString::number(edge)));
        QVERIFY2(std::abs(alphaAt(33) / edge - 0.277) < 0.03, qPrintable(QString::number(alphaAt(33) / edge)));
        QVERIFY2(std::abs(alphaAt(43) / edge - 0.035) < 0.01, qPrintable(QString::number(alphaAt(43) / edge)));
    }

    void glowIsBlurred()
    {
        // A disc of 40 blurred with sigma 10: solid at its centre, a little under half at its edge
        // (the edge curves away), still visible a sigma outside it and gone three sigmas out.
        const QImage glow = blurredDisc(40, 10, 1);
        const int c = glow.width() / 2;
        const auto alphaAt = [&](int dx) { return qAlpha(glow.pixel(c + dx, c)); };
        QVERIFY(alphaAt(0) > 250);
        QVERIFY(alphaAt(40) > 90);
        QVERIFY(alphaAt(40) < 140);
        QVERIFY(alphaAt(50) > 15);
        QVERIFY(alphaAt(50) < 60);
        QVERIFY(alphaAt(69) < 3);
    }
};

QIHE_TEST_MAIN(PaymentSuccessMotionTest)

#include "tst_payment_success_motion.moc"
