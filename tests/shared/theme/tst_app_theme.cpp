/*
 * Checks how a theme's colours are derived from one accent, how they blend during a theme change,
 * and how the soft input border measures and paints itself. Expected values come from the tone
 * scheme built from the same accent, from the fixed light and dark status sets, or from arithmetic
 * written out in the check. The theme and geometry tests compare values, while the painting test
 * draws into an in-memory image and inspects its pixels. Each test builds its own objects, so the
 * tests share no state and can run in any order.
 */
#include "shared/theme/app_theme.h"
#include "shared/theme/color_blend.h"
#include "shared/theme/soft_input_border.h"
#include "shared/theme/theme_skin.h"
#include "support/test_main.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace qihe::theme;

class AppThemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The light theme's primary is the accent itself; every other role, and the dark theme's
    // primary, come from the derived scheme.
    void primaryOfEachSkin()
    {
        // The cast to ThemeSkin relies on the skins being numbered from 0 without gaps. A failed
        // comparison leaves the whole test, so later skins go unchecked in that run.
        for (int i = 0; i < themeSkinCount; ++i) {
            const quint32 accent = skinLook(ThemeSkin(i)).accent;
            const auto light = AppTheme::light(accent);
            const auto dark = AppTheme::dark(accent);
            const ToneScheme lightScheme = fidelityScheme(accent, false);
            const ToneScheme darkScheme = fidelityScheme(accent, true);
            QCOMPARE(light->primary().rgba(), accent);
            QCOMPARE(light->onPrimary().rgba(), lightScheme.onPrimary);
            QCOMPARE(light->surfaceContainerHigh().rgba(), lightScheme.surfaceContainerHigh);
            QCOMPARE(dark->primary().rgba(), darkScheme.primary);
            QCOMPARE(dark->surface().rgba(), darkScheme.surface);
            QVERIFY(!light->dark());
            QVERIFY(dark->dark());
            QCOMPARE(light->statusColors(), StatusColors::lightSet());
            QCOMPARE(dark->statusColors(), StatusColors::darkSet());
        }
    }

    void glassColours()
    {
        const auto light = AppTheme::light(0xFF1D6FD8);
        const auto dark = AppTheme::dark(0xFF1D6FD8);
        QCOMPARE(light->glassFill().rgb(), light->surfaceContainerLowest().rgb());
        // The factor passed to glassFill() multiplies the base opacity before it becomes a byte:
        // 0.68 gives 173, 0.68 * 1.3 = 0.884 gives 225, and 0.68 * 2 = 1.36 is held at 255. The
        // colour itself is compared through rgb(), which leaves alpha out.
        QCOMPARE(light->glassFill().alpha(), qRound(0.68 * 255));
        QCOMPARE(light->glassFill(1.3).alpha(), qRound(0.884 * 255));
        QCOMPARE(light->glassFill(2).alpha(), 255); // clamped
        // The dark fill rests on a different surface role from the light one, and the dark edge is
        // faint white (0.08 * 255, so 20) instead of the outline colour.
        QCOMPARE(dark->glassFill().rgb(), dark->surfaceContainerLow().rgb());
        QCOMPARE(dark->glassFill().alpha(), qRound(0.62 * 255));
        QCOMPARE(light->glassEdge().rgb(), light->outlineVariant().rgb());
        QCOMPARE(light->glassEdge().alpha(), qRound(0.55 * 255));
        QCOMPARE(dark->glassEdge().rgb(), QColor(Qt::white).rgb());
        QCOMPARE(dark->glassEdge().alpha(), qRound(0.08 * 255));
    }

    void statusColoursOfAndLerp()
    {
        const auto dark = AppTheme::dark(0xFF1D6FD8);
        QCOMPARE(StatusColors::of(dark.get()), StatusColors::darkSet());
        // Without a theme the flag alone picks the set; with one, the set follows the theme.
        QCOMPARE(StatusColors::of(nullptr, true), StatusColors::darkSet());
        QCOMPARE(StatusColors::of(nullptr, false), StatusColors::lightSet());

        const StatusColors half = StatusColors::lightSet().lerp(StatusColors::darkSet(), 0.5);
        // Halfway between white and 0xFF462B00.
        QCOMPARE(half.onWarning,
            QColor(qRound((255 + 0x46) / 2.0), qRound((255 + 0x2B) / 2.0), qRound(255 / 2.0)));
        // Blending towards nothing keeps the set unchanged at 0.5; it does not fade out.
        QCOMPARE(StatusColors::lightSet().lerp(std::nullopt, 0.5), StatusColors::lightSet());
        QCOMPARE(StatusColors::lightSet().lerp(StatusColors::darkSet(), 1), StatusColors::darkSet());
    }

    // The frames of a theme change: exact ends, every role blended, the brightness switching at
    // the half-way point, a different skin's accent blended too.
    void lerpBetweenThemes()
    {
        const auto light = AppTheme::light(0xFF1D6FD8);
        const auto dark = AppTheme::dark(0xFF2E8B57);
        const auto start = AppTheme::lerp(*light, *dark, 0);
        const auto end = AppTheme::lerp(*light, *dark, 1);
        QCOMPARE(start->scheme(), light->scheme());
        QCOMPARE(start->statusColors(), light->statusColors());
        QCOMPARE(start->accent(), light->accent());
        QVERIFY(!start->dark());
        QCOMPARE(end->scheme(), dark->scheme());
        QCOMPARE(end->statusColors(), dark->statusColors());
        QCOMPARE(end->accent(), dark->accent());
        QVERIFY(end->dark());

        // Brightness cannot be blended, so it flips: 0.49 still reports light and 0.5 already
        // reports dark.
        QVERIFY(!AppTheme::lerp(*light, *dark, 0.49)->dark());
        QVERIFY(AppTheme::lerp(*light, *dark, 0.5)->dark());
        const auto half = AppTheme::lerp(*light, *dark, 0.5);
        for (int i = 0; i < colorRoleCount; ++i) {
            const auto role = ColorRole(i);
            // fromRgba keeps the alpha byte, which the plain QColor constructor would replace with
            // full opacity. The blended colour must match lerpColor() to the last bit in each
            // role.
            QCOMPARE(half->scheme().color(role),
                lerpColor(QColor::fromRgba(light->scheme().color(role)),
                    QColor::fromRgba(dark->scheme().color(role)), 0.5)
                    .rgba());
        }
        QCOMPARE(half->statusColors(), light->statusColors().lerp(dark->statusColors(), 0.5));
        // The frosted colours follow the frame's own surfaces and brightness.
        QCOMPARE(half->glassFill().rgb(), half->surfaceContainerLow().rgb());
    }

    void inputBorderGeometry()
    {
        const SoftInputBorder focused({QColor(0xFF1D6FD8), 1.6, true, -1}, CornerRadii::all(14));
        QCOMPARE(focused.dimensions(), QMarginsF(1.6, 1.6, 1.6, 1.6));
        QCOMPARE(focused.scale(0.5).borderSide().width, 0.8);
        QCOMPARE(focused.scale(0.5).borderRadius(), CornerRadii::all(7));
        // A missing start means growing from nothing, so half way gives the same border as
        // scale(0.5): width 0.8 and radius 7.
        QCOMPARE(focused.lerpFrom(std::nullopt, 0.5), focused.scale(0.5));
        QCOMPARE(focused.copyWith(), focused);
        // Only the side is replaced. The insets drop to zero with it, while the corner radii stay.
        const SoftInputBorder plain = focused.copyWith(BorderSide::none());
        QCOMPARE(plain.dimensions(), QMarginsF());
        QCOMPARE(plain.borderRadius(), focused.borderRadius());
        QVERIFY(!(plain == focused));

        const SoftInputBorder wide({QColor(0xFF000000), 2, true, -1}, CornerRadii::all(4));
        // Width and radius are blended separately: (1.6 + 2) / 2 = 1.8 and (14 + 4) / 2 = 9.
        // Blending from either end must give the same border.
        const SoftInputBorder mid = focused.lerpTo(wide, 0.5);
        QCOMPARE(mid.borderSide().width, 1.8);
        QCOMPARE(mid.borderRadius(), CornerRadii::all(9));
        QCOMPARE(wide.lerpFrom(focused, 0.5), mid);
        QCOMPARE(focused.outerPath(QRectF(0, 0, 100, 40)).boundingRect(), QRectF(0, 0, 100, 40));
    }

    void inputBorderPaint()
    {
        const auto paint = [](const SoftInputBorder &border) {
            QImage image(60, 40, QImage::Format_ARGB32);
            // A new QImage holds uninitialised pixels; without this fill the comparisons with the
            // empty image would be meaningless.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            border.paint(painter, QRectF(0, 0, 60, 40));
            return image;
        };
        // No width: nothing at all.
        const QImage none = paint(SoftInputBorder({QColor(0xFFFF0000), 0, true, -1}, CornerRadii::all(14)));
        QImage empty(60, 40, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        QCOMPARE(none, empty);
        QCOMPARE(paint(SoftInputBorder(BorderSide::none(), CornerRadii::all(14))), empty);

        // An inside side stays within the rectangle: the outermost pixels of the straight edges
        // are clear, the stroke is just inside them.
        const QImage inside = paint(SoftInputBorder({QColor(0xFFFF0000), 2, true, -1}, CornerRadii::all(14)));
        // With radius 14 the top edge is straight from x = 14 to 46, so x = 30 is clear of the
        // corners. Row 20 is the middle of the image and shows that the border strokes without
        // filling.
        QCOMPARE(qAlpha(inside.pixel(30, 0)), 0);
        QVERIFY(qAlpha(inside.pixel(30, 2)) > 0);
        QCOMPARE(qAlpha(inside.pixel(30, 20)), 0);
    }
};

// The painting goes to a QImage, so no window is needed. The moc include has to follow the class,
// because Q_OBJECT is used in a source file.
QIHE_TEST_GUILESS_MAIN(AppThemeTest)
#include "tst_app_theme.moc"
