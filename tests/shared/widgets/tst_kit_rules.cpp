/*
 * Checks the sizes and colour choices behind the widget kit by calling KitMetrics, KitLooks and
 * inputBorder directly, without building a widget. The size tests feed a row's inputs to a
 * function and compare the number that comes back. Most colour tests build a light or dark theme
 * from one seed, ask for a look and compare it with that theme's own roles, so they pin which role
 * is used rather than its shade. The slots share no state, so each can run alone and in any order.
 */
#include "shared/theme/app_theme.h"
#include "shared/widgets/input_outline.h"
#include "shared/widgets/kit_looks.h"
#include "shared/widgets/kit_metrics.h"
#include "support/test_main.h"

#include <QImage>
#include <QTest>

using namespace qihe::widgets;
using qihe::theme::AppTheme;

namespace {

// Seed of each theme built here, light and dark. The leading FF makes it fully opaque.
constexpr quint32 kCampusBlue = 0xFF1D6FD8;

// Expected translucent colours go through the theme's own helper, so they carry its rounding. RGB
// colours compare exactly, and an alpha rounded differently would fail even when it looks the
// same.
QColor withAlpha(const QColor &color, double opacity)
{
    return AppTheme::alpha(color, opacity);
}

} // namespace

// The components' rules: page and panel geometry, the button's shadow and colours, the tones of
// banners and panels, the segmented control and the page background, light and dark.
class TestKitRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with pageMargins by the _data suffix and runs it first. Renaming one
    // without the other would leave QFETCH with no columns to read.
    void pageMargins_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("content");

        // Half of the space beyond 440 is added to the base margin: (1000 - 440) / 2 = 280, plus
        // 24 gives 304 a side. That leaves 1000 - 608 = 392 for the content.
        QTest::addRow("wide screen: centred 440 column") << 1000.0 << 304.0 << 392.0;
        QTest::addRow("phone") << 400.0 << 24.0 << 352.0;
        QTest::addRow("narrow phone") << 320.0 << 16.0 << 288.0;
        QTest::addRow("just under 360") << 359.0 << 16.0 << 327.0;
        // 360 is the first width with the 24 margin; 359 in the row above still gets 16. The
        // content therefore shrinks from 327 to 312 as the screen grows by one.
        QTest::addRow("at 360") << 360.0 << 24.0 << 312.0;
        // At 440 there is no spare width to share, so the margin is the plain 24, and 440 - 48
        // already gives the full 392.
        QTest::addRow("exactly the cap") << 440.0 << 24.0 << 392.0;
        // The 20 beyond the cap is split into 10 a side, so 24 + 10 = 34 and the content stays at
        // 392.
        QTest::addRow("just over the cap") << 460.0 << 34.0 << 392.0;
    }

    void pageMargins()
    {
        QFETCH(double, width);
        QFETCH(double, margin);
        QFETCH(double, content);
        QCOMPARE(KitMetrics::pageSideMargin(width), margin);
        // Ties the two expected columns together: a new row must satisfy content = width - 2 *
        // margin, as in 400 - 48 = 352.
        QCOMPARE(width - 2 * KitMetrics::pageSideMargin(width), content);
        // State panels use the base margin alone.
        QCOMPARE(KitMetrics::baseMargin(width), width < 360 ? 16.0 : 24.0);
    }

    // The logo ships in the module's resources as a full-size opaque square.
    void logoAsset()
    {
        // The path points into the compiled-in Qt resources, so it resolves only when the module's
        // resources are linked into the test. A missing or undecodable file gives a null image,
        // which is checked before its size.
        const QImage logo(
            QStringLiteral(":/qt/qml/Qihe/Widgets/assets/branding/qihe_duvu_app_icon_1024.png"));
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.size(), QSize(1024, 1024));
        // Looks at the image format, not at each pixel: a 32-bit PNG with an alpha channel fails
        // here even if every pixel is opaque.
        QVERIFY(!logo.hasAlphaChannel());
    }

    void leastHeights()
    {
        // The page gives up 40 of the available height and the panel 48. When less than that is
        // available the result stops at 0: 30 - 40 would be -10, and 40 - 48 would be -8.
        QCOMPARE(KitMetrics::pageMinContentHeight(700), 660.0);
        QCOMPARE(KitMetrics::pageMinContentHeight(30), 0.0);
        QCOMPARE(KitMetrics::panelMinContentHeight(700), 652.0);
        QCOMPARE(KitMetrics::panelMinContentHeight(40), 0.0);
    }

    void decodeWidth_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("pixels");

        QTest::addRow("header logo at 3x") << 56.0 << 3.0 << 168;
        // 56 * 1.1 is 61.6, which becomes 62 whole pixels.
        QTest::addRow("fractional ratio rounds up") << 56.0 << 1.1 << 62;
        // 40 * 1.75 is exactly 70, also in binary floating point, so rounding must not add a
        // pixel.
        QTest::addRow("exact product stays") << 40.0 << 1.75 << 70;
        QTest::addRow("fractional size") << 20.5 << 2.0 << 41;
    }

    void decodeWidth()
    {
        QFETCH(double, size);
        QFETCH(double, ratio);
        QFETCH(int, pixels);
        QCOMPARE(KitMetrics::decodeWidth(size, ratio), pixels);
    }

    void buttonShadow_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<double>("opacity");

        // A shadow needs a filled button that has an action or is loading; pressing lowers it from
        // 0.26 to 0.18. The outlined rows stay at 0 whatever the other flags say.
        QTest::addRow("filled with an action") << true << true << false << false << 0.26;
        QTest::addRow("filled, pressed") << true << true << false << true << 0.18;
        QTest::addRow("filled, loading keeps its shadow") << true << true << true << false << 0.26;
        QTest::addRow("filled, loading without action") << true << false << true << false << 0.26;
        QTest::addRow("filled without action") << true << false << false << false << 0.0;
        QTest::addRow("outlined never") << false << true << false << false << 0.0;
        QTest::addRow("outlined loading never") << false << true << true << false << 0.0;
    }

    void buttonShadow()
    {
        QFETCH(bool, filled);
        QFETCH(bool, hasAction);
        QFETCH(bool, loading);
        QFETCH(bool, pressed);
        QFETCH(double, opacity);
        // Doubles are compared with a relative tolerance, which shrinks to nothing around 0.
        // Adding 1 to both sides keeps the rows that expect 0.0 from failing on a tiny rounding
        // remainder.
        QCOMPARE(KitMetrics::buttonShadowOpacity(filled, hasAction, loading, pressed) + 1, opacity + 1);
        // Offset and blur depend on the press alone, so they are checked for every row, including
        // those whose shadow is invisible.
        QCOMPARE(KitMetrics::buttonShadowOffset(pressed), pressed ? 3.0 : 6.0);
        QCOMPARE(KitMetrics::buttonShadowBlur(pressed), pressed ? 10.0 : 18.0);
    }

    void buttonLook_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("loading");
        // Background, foreground, border and spinner, each a theme role with an optional opacity.
        QTest::addColumn<QStringList>("colours");

        const int filled = AppButtonVariant::Filled;
        const int outlined = AppButtonVariant::Outlined;
        using L = QStringList;
        QTest::addRow("filled") << false << filled << false << true << false
                                << L {"primary", "onPrimary", "none", "onPrimary"};
        QTest::addRow("filled destructive")
            << false << filled << true << true << false << L {"error", "onError", "none", "onError"};
        // Loading fades the background only; label and spinner keep full strength so they stay
        // readable on it.
        QTest::addRow("filled loading keeps its colour at 0.78")
            << false << filled << false << true << true
            << L {"primary@0.78", "onPrimary", "none", "onPrimary"};
        QTest::addRow("filled destructive loading")
            << false << filled << true << true << true << L {"error@0.78", "onError", "none", "onError"};
        // Without an action both background and label turn to shades of onSurface, while the
        // spinner colour is still reported as onPrimary.
        QTest::addRow("filled without action greys out")
            << false << filled << false << false << false
            << L {"onSurface@0.12", "onSurface@0.38", "none", "onPrimary"};
        QTest::addRow("filled dark") << true << filled << false << true << false
                                     << L {"primary", "onPrimary", "none", "onPrimary"};
        QTest::addRow("outlined light")
            << false << outlined << false << true << false
            << L {"surfaceContainerLowest", "onSurface", "outlineVariant", "primary"};
        // The dark theme differs from the light one in the surface role only: surfaceContainerLow
        // in place of surfaceContainerLowest.
        QTest::addRow("outlined dark") << true << outlined << false << true << false
                                       << L {"surfaceContainerLow", "onSurface", "outlineVariant", "primary"};
        // Destructive moves label, border and spinner to the error role, with the border at half
        // strength; the surface stays as it was.
        QTest::addRow("outlined destructive") << false << outlined << true << true << false
                                              << L {"surfaceContainerLowest", "error", "error@0.5", "error"};
        QTest::addRow("outlined loading in the main colour")
            << false << outlined << false << true << true
            << L {"surfaceContainerLowest", "primary", "outlineVariant", "primary"};
        // Only the label greys out here. Border and spinner still follow the destructive flag.
        QTest::addRow("outlined without action")
            << false << outlined << true << false << false
            << L {"surfaceContainerLowest", "onSurface@0.38", "error@0.5", "error"};
    }

    void buttonLook()
    {
        QFETCH(bool, dark);
        QFETCH(int, variant);
        QFETCH(bool, destructive);
        QFETCH(bool, hasAction);
        QFETCH(bool, loading);
        QFETCH(QStringList, colours);

        const auto theme = dark ? AppTheme::dark(kCampusBlue) : AppTheme::light(kCampusBlue);
        const auto role = [&](const QString &spec) {
            // A missing border is transparent black, which is a valid colour. A default QColor()
            // is invalid and would not compare equal to it.
            if (spec == QLatin1String("none"))
                return QColor(0, 0, 0, 0);
            const QStringList parts = spec.split(QLatin1Char('@'));
            // The role is read by name as a Qt property. A misspelt name yields an invalid colour,
            // so the row fails against any valid one. The temporary byte array lives until the
            // whole expression ends, which keeps its pointer good during the call.
            const QColor color = theme->property(parts.at(0).toLatin1().constData()).value<QColor>();
            return parts.size() == 2 ? withAlpha(color, parts.at(1).toDouble()) : color;
        };
        const ButtonLook look = KitLooks::button(theme.get(), variant, destructive, hasAction, loading);
        QCOMPARE(look.background, role(colours.at(0)));
        QCOMPARE(look.foreground, role(colours.at(1)));
        QCOMPARE(look.border, role(colours.at(2)));
        QCOMPARE(look.spinner, role(colours.at(3)));
        // The shadow colour follows the destructive flag alone, also for outlined buttons; whether
        // it shows is decided by the opacity tested in buttonShadow.
        QCOMPARE(look.shadow, role(destructive ? QStringLiteral("error") : QStringLiteral("primary")));
        // No icon colour is passed in these rows, so the icon has to fall back to the label's
        // colour.
        QCOMPARE(look.icon, look.foreground);
    }

    // The icon takes the given colour only while the button has an action.
    void buttonIconColour()
    {
        const auto theme = AppTheme::light(kCampusBlue);
        const QColor success = theme->statusColors().success;
        const QVariant given = QVariant::fromValue(success);
        QCOMPARE(KitLooks::button(theme.get(), AppButtonVariant::Outlined, false, true, false, given).icon,
            success);
        // Loading does not take the given colour away; only a missing action does, as the next
        // check shows.
        QCOMPARE(KitLooks::button(theme.get(), AppButtonVariant::Outlined, false, true, true, given).icon,
            success);
        QCOMPARE(KitLooks::button(theme.get(), AppButtonVariant::Outlined, false, false, false, given).icon,
            withAlpha(theme->onSurface(), 0.38));
        // An invalid QVariant means that no colour was given, so the icon uses the label colour of
        // a filled button.
        QCOMPARE(KitLooks::button(theme.get(), AppButtonVariant::Filled, false, true, false, QVariant()).icon,
            theme->onPrimary());
        // The colour may also arrive as text: "#1b7f4b" must come out as the red, green and blue
        // parts 1b, 7f and 4b.
        QCOMPARE(KitLooks::button(theme.get(), AppButtonVariant::Filled, false, true, false,
                     QVariant(QStringLiteral("#1b7f4b")))
                     .icon,
            QColor(0x1b, 0x7f, 0x4b));
    }

    void tones()
    {
        // Both schemes must use the same roles; only the colours behind them differ. The theme
        // lives for one pass, so nothing taken from it by reference may be kept beyond that.
        for (const bool dark : {false, true}) {
            const auto theme = dark ? AppTheme::dark(kCampusBlue) : AppTheme::light(kCampusBlue);
            const auto &status = theme->statusColors();
            const ToneLook error = KitLooks::banner(theme.get(), StatusTone::Error);
            QCOMPARE(error.background, theme->errorContainer());
            QCOMPARE(error.foreground, theme->onErrorContainer());
            QCOMPARE(error.icon, QStringLiteral("error"));
            const ToneLook warning = KitLooks::banner(theme.get(), StatusTone::Warning);
            QCOMPARE(warning.background, status.warningContainer);
            QCOMPARE(warning.foreground, status.onWarningContainer);
            // The icons are compared as names, so renaming one in the look breaks this test. A
            // warning uses the offline icon rather than a general warning sign.
            QCOMPARE(warning.icon, QStringLiteral("wifiOff"));
            const ToneLook info = KitLooks::banner(theme.get(), StatusTone::Info);
            QCOMPARE(info.background, theme->surfaceContainerHigh());
            QCOMPARE(info.foreground, theme->onSurfaceVariant());
            QCOMPARE(info.icon, QStringLiteral("info"));

            // A neutral panel takes the primary container pair, unlike the info banner with its
            // plain surface. The error panel shares its pair with the error banner.
            QCOMPARE(KitLooks::panel(theme.get(), PanelTone::Neutral).background, theme->primaryContainer());
            QCOMPARE(
                KitLooks::panel(theme.get(), PanelTone::Neutral).foreground, theme->onPrimaryContainer());
            QCOMPARE(KitLooks::panel(theme.get(), PanelTone::Error).background, theme->errorContainer());
            QCOMPARE(KitLooks::panel(theme.get(), PanelTone::Error).foreground, theme->onErrorContainer());
        }
    }

    void segmented()
    {
        const auto light = AppTheme::light(kCampusBlue);
        const SegmentedLook day = KitLooks::segmented(light.get());
        // The light track is translucent at 0.85, while the dark one below uses the same role at
        // full strength.
        QCOMPARE(day.track, withAlpha(light->surfaceContainerHigh(), 0.85));
        QCOMPARE(day.thumb, light->surface());
        QCOMPARE(day.thumbShadow, withAlpha(Qt::black, 0.08));
        QCOMPARE(day.selectedLabel, light->onSurface());
        QCOMPARE(day.label, light->onSurfaceVariant());

        const auto dark = AppTheme::dark(kCampusBlue);
        const SegmentedLook night = KitLooks::segmented(dark.get());
        QCOMPARE(night.track, dark->surfaceContainerHigh());
        QCOMPARE(night.thumb, dark->surfaceContainerHighest());
        // The dark theme needs a much stronger black shadow than the 0.08 of the light one.
        QCOMPARE(night.thumbShadow, withAlpha(Qt::black, 0.3));
    }

    // The text field's border in each state, light and dark: the side only where the state
    // calls for one, always inside the edge with radius 14.
    void inputBorder_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("color"); // "none", "primary", "error" or "error70"
        QTest::addColumn<qreal>("width");
        for (const bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            // addRow takes a printf-style format, so the loop yields four distinctly named rows
            // for each theme. The colour literals are stored as QString by Qt Test, which matches
            // the column's type.
            QTest::addRow("%s at rest", theme) << dark << false << false << "none" << 0.0;
            QTest::addRow("%s focused", theme) << dark << true << false << "primary" << 1.6;
            QTest::addRow("%s in error", theme) << dark << false << true << "error70" << 1.2;
            // Focus decides the width and error decides the hue: together they give 1.6 with the
            // error colour at full strength, not the 1.2 and 0.7 of an unfocused error.
            QTest::addRow("%s focused in error", theme) << dark << true << true << "error" << 1.6;
        }
    }

    void inputBorder()
    {
        QFETCH(bool, dark);
        QFETCH(bool, focused);
        QFETCH(bool, error);
        QFETCH(QString, color);
        QFETCH(qreal, width);
        const auto theme = dark ? AppTheme::dark(kCampusBlue) : AppTheme::light(kCampusBlue);
        const qihe::theme::SoftInputBorder border = qihe::widgets::inputBorder(*theme, focused, error);
        // Checked before the early return below, since the radius must hold even where no side is
        // drawn.
        QCOMPARE(border.borderRadius(), qihe::theme::CornerRadii::all(14));
        // At rest the border must also take up no room, hence the empty margins. The return ends
        // this row only; colour and width mean nothing without a side.
        if (color == QLatin1String("none")) {
            QVERIFY(!border.borderSide().drawn);
            QCOMPARE(border.dimensions(), QMarginsF());
            return;
        }
        // The last branch stands for "error70", and any unknown colour name in a row would land
        // there too.
        const QColor expected = color == QLatin1String("primary") ? theme->primary()
                                : color == QLatin1String("error") ? theme->error()
                                                                  : withAlpha(theme->error(), 0.7);
        QVERIFY(border.borderSide().drawn);
        QCOMPARE(border.borderSide().color, expected);
        QCOMPARE(border.borderSide().width, width);
        QCOMPARE(border.borderSide().strokeAlign, -1.0);
    }

    void backdrop()
    {
        const QColor accent(0x3c, 0x8b, 0xf0);
        // No theme is involved: all three layers are the accent itself at different opacities, and
        // the flag for dark raises each of them, for example the wash from 0.11 to 0.14.
        const BackdropLook light = KitLooks::backdrop(accent, false);
        QCOMPARE(light.wash, withAlpha(accent, 0.11));
        QCOMPARE(light.largeGlow, withAlpha(accent, 0.16));
        QCOMPARE(light.smallGlow, withAlpha(accent, 0.06));
        const BackdropLook dark = KitLooks::backdrop(accent, true);
        QCOMPARE(dark.wash, withAlpha(accent, 0.14));
        QCOMPARE(dark.largeGlow, withAlpha(accent, 0.20));
        QCOMPARE(dark.smallGlow, withAlpha(accent, 0.08));
    }
};

QIHE_TEST_GUILESS_MAIN(TestKitRules)
#include "tst_kit_rules.moc"
