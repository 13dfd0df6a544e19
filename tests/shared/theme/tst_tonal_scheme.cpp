/*
 * Pins the colour code to known numbers: stored reference schemes, HCT coordinates, lightness
 * values and contrast ratios. Tests with a _data partner run once for each row that partner adds,
 * and the shared hex() helper turns colours into text so that a failed comparison can be read. The
 * checks go from conversion between sRGB, HCT and lightness, through palettes, contrast and the
 * correction of disliked hues, up to the finished scheme, so a failure low down usually explains
 * one higher up. The scheme rows are read from a JSON file at run time; the other rows are written
 * here.
 */
#include "shared/theme/color_space.h"
#include "shared/theme/contrast.h"
#include "shared/theme/dislike_analyzer.h"
#include "shared/theme/hct.h"
#include "shared/theme/tonal_palette.h"
#include "shared/theme/tonal_scheme.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace qihe::theme;

namespace {

// Pads to eight digits so that a colour with a small or zero alpha keeps its place value:
// 0x00FF0000 does not shrink to 0xFF0000. Only the digits are upper-cased, which keeps the prefix
// as "0x"; paletteEnds() compares with literals in exactly this form.
QString hex(quint32 argb)
{
    return QLatin1String("0x") + QString::number(argb, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

} // namespace

// The colour science behind a skin's theme: HCT, tonal palettes and the scheme of every role.
class TestTonalScheme : public QObject
{
    Q_OBJECT

private slots:
    // Every role of every skin accent, light and dark, exactly as the reference schemes have it.
    void referenceSchemes_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QJsonObject>("expected");

        const QString path = QStringLiteral(QIHE_TESTDATA_DIR "/tonal-fidelity.json");
        QFile file(path);
        // QVERIFY2 returns from the function it stands in, so an unreadable file ends the data
        // function here with the path in the message, before rows are built from nothing.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("no reference schemes at %1").arg(path)));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(document.isArray());
        // An empty array would add no rows, and nothing would then be compared with a reference.
        QVERIFY(!document.array().isEmpty());

        for (const QJsonValue &value : document.array()) {
            const QJsonObject entry = value.toObject();
            const QString seedText = entry.value(QLatin1String("seed")).toString();
            const QString brightness = entry.value(QLatin1String("brightness")).toString();
            bool ok = false;
            // Base 0 lets toUInt read the "0x" prefix and choose base 16 by itself. Text that
            // fails to parse gives 0, which is also a valid number, so ok has to be checked.
            const quint32 seed = seedText.toUInt(&ok, 0);
            QVERIFY2(ok, qPrintable(seedText));
            // Without this check a misspelt brightness would silently count as light, because the
            // row below only asks whether the word is "dark".
            QVERIFY2(brightness == QLatin1String("light") || brightness == QLatin1String("dark"),
                qPrintable(brightness));
            QTest::addRow("%s %s", qPrintable(seedText), qPrintable(brightness))
                << seed << (brightness == QLatin1String("dark"))
                << entry.value(QLatin1String("colors")).toObject();
        }
    }

    void referenceSchemes()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, dark);
        QFETCH(QJsonObject, expected);

        // The keys of a JSON object are unique and each one must name a role below, so an equal
        // count means that no role is left out of the reference.
        QCOMPARE(expected.size(), colorRoleCount);
        const ToneScheme scheme = fidelityScheme(seed, dark);
        // Differences are gathered rather than failing at the first, so one run names each role
        // that is off for this seed. A key or value that can't be read still stops the row at
        // once, since there is nothing to compare.
        QStringList differences;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::optional<ColorRole> role = colorRoleFromName(it.key());
            // The optional must be known to hold a role before it is dereferenced below.
            QVERIFY2(role, qPrintable(it.key()));
            bool ok = false;
            const quint32 want = it.value().toString().toUInt(&ok, 0);
            QVERIFY2(ok, qPrintable(it.key()));
            if (scheme.color(*role) != want)
                differences << QStringLiteral("%1: %2, expected %3")
                                   .arg(it.key(), hex(scheme.color(*role)), hex(want));
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1String("; "))));
    }

    void roleNames()
    {
        // Walks the enum by number, so the roles have to run from 0 to colorRoleCount - 1 without
        // gaps. The round trip also rules out two roles sharing a name, as the lookup could return
        // just one of them.
        for (int i = 0; i < colorRoleCount; ++i) {
            const auto role = ColorRole(i);
            QCOMPARE(colorRoleFromName(QString(colorRoleName(role))), std::optional<ColorRole>(role));
        }
        QCOMPARE(colorRoleName(ColorRole::OnPrimaryContainer), QLatin1String("onPrimaryContainer"));
        // The lookup is case-sensitive and takes whole names: a capital first letter, a word that
        // is no role and an empty text each give nullopt rather than a default role.
        QCOMPARE(colorRoleFromName(u"OnPrimary"), std::nullopt);
        QCOMPARE(colorRoleFromName(u"background"), std::nullopt);
        QCOMPARE(colorRoleFromName(u""), std::nullopt);
    }

    // clang-format off
    void hct_data()
    {
        QTest::addColumn<quint32>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        // Published HCT coordinates of the sRGB corners.
        QTest::addRow("red") << 0xFFFF0000u << 27.408 << 113.358 << 53.233;
        QTest::addRow("green") << 0xFF00FF00u << 142.139 << 108.410 << 87.737;
        QTest::addRow("blue") << 0xFF0000FFu << 282.788 << 87.230 << 32.302;
        // White keeps a small chroma in this model and so has a real hue; it can't be expected to
        // come out as a neutral with both at zero, as black does.
        QTest::addRow("white") << 0xFFFFFFFFu << 209.492 << 2.869 << 100.0;
        QTest::addRow("black") << 0xFF000000u << 0.0 << 0.0 << 0.0;
    }
    // clang-format on

    void hct()
    {
        QFETCH(quint32, argb);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        const Hct color = Hct::fromArgb(argb);
        // The expected values carry three decimals, hence a tolerance of 0.001. The message prints
        // six, to show how far off a failing value is.
        QVERIFY2(qAbs(color.hue() - hue) < 0.001, qPrintable(QString::number(color.hue(), 'f', 6)));
        QVERIFY2(qAbs(color.chroma() - chroma) < 0.001, qPrintable(QString::number(color.chroma(), 'f', 6)));
        QVERIFY2(qAbs(color.tone() - tone) < 0.001, qPrintable(QString::number(color.tone(), 'f', 6)));
    }

    // clang-format off
    void hctRoundTrip_data()
    {
        QTest::addColumn<quint32>("argb");
        QTest::addRow("red") << 0xFFFF0000u;
        QTest::addRow("green") << 0xFF00FF00u;
        QTest::addRow("blue") << 0xFF0000FFu;
        QTest::addRow("yellow") << 0xFFFFFF00u;
        QTest::addRow("magenta") << 0xFFFF00FFu;
        // One step of a single channel away from black, and in the next row from white. A solver
        // that snapped to the ends of the tone scale would lose these.
        QTest::addRow("near black") << 0xFF010000u;
        QTest::addRow("near white") << 0xFFFEFFFFu;
        QTest::addRow("grey") << 0xFF777777u;
        QTest::addRow("dark olive") << 0xFF4F5200u;
        QTest::addRow("accent blue") << 0xFF1D6FD8u;
        QTest::addRow("accent ink") << 0xFF232833u;
    }
    // clang-format on

    // Any sRGB colour solved back from its own hue, chroma and tone is that same colour.
    void hctRoundTrip()
    {
        QFETCH(quint32, argb);
        const Hct color = Hct::fromArgb(argb);
        // Compares the exact colour without a tolerance: an error of one step in one channel
        // fails.
        QCOMPARE(hex(Hct::from(color.hue(), color.chroma(), color.tone()).argb()), hex(argb));
    }

    // clang-format off
    void lstar_data()
    {
        QTest::addColumn<double>("lstar");
        QTest::addColumn<double>("y");
        QTest::addColumn<quint32>("grey");
        QTest::addRow("black") << 0.0 << 0.0 << 0xFF000000u;
        // At a lightness of 8 or less the CIE formula is a straight line: 5 × 2700 / 24389 =
        // 0.553528. Above that it is a cube: for 50, ((50 + 16) / 116)³ × 100 = 18.418651. The two
        // rows cover one branch each.
        QTest::addRow("linear segment") << 5.0 << 0.553528 << 0xFF111111u;
        QTest::addRow("middle grey") << 50.0 << 18.418651 << 0xFF777777u;
        QTest::addRow("white") << 100.0 << 100.0 << 0xFFFFFFFFu;
    }
    // clang-format on

    void lstar()
    {
        QFETCH(double, lstar);
        QFETCH(double, y);
        QFETCH(quint32, grey);
        QVERIFY2(qAbs(yFromLstar(lstar) - y) < 1e-6, qPrintable(QString::number(yFromLstar(lstar), 'f', 8)));
        // The way back gets a wider tolerance because y is rounded to six decimals and the
        // straight part multiplies that error by about 9: 0.0000005 becomes 0.0000045, which is
        // still under 0.00001.
        QVERIFY(qAbs(lstarFromY(y) - lstar) < 1e-5);
        QCOMPARE(hex(argbFromLstar(lstar)), hex(grey));
        // The grey's own tone is within a byte's step of the asked one.
        QVERIFY(qAbs(lstarFromArgb(grey) - lstar) < 0.5);
        // With zero chroma the hue must not matter, so the solver has to land on the same grey as
        // argbFromLstar() whatever hue it is given.
        QCOMPARE(hex(Hct::from(123.0, 0.0, lstar).argb()), hex(grey));
    }

    // clang-format off
    void paletteEnds_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addRow("neutral") << 0.0 << 0.0;
        QTest::addRow("blue") << 260.0 << 48.0;
        QTest::addRow("yellow, out of gamut") << 100.0 << 200.0;
        // 725 is two full turns and 5 degrees, so the palette has to cope with a hue outside 0 to
        // 360.
        QTest::addRow("hue past a turn") << 725.0 << 36.0;
    }
    // clang-format on

    void paletteEnds()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        const TonalPalette palette(hue, chroma);
        QCOMPARE(hex(palette.tone(0)), QStringLiteral("0xFF000000"));
        QCOMPARE(hex(palette.tone(100)), QStringLiteral("0xFFFFFFFF"));
        const Hct middle = palette.hct(50);
        // Tone has to hold even where the chroma asked for can't be shown, as with 200 for yellow.
        // The chroma is what gives way, and it is not checked here.
        QVERIFY2(qAbs(middle.tone() - 50) < 1.0, qPrintable(QString::number(middle.tone())));
    }

    // clang-format off
    void contrast_data()
    {
        QTest::addColumn<double>("tone");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("lighterExists");
        QTest::addColumn<bool>("darkerExists");
        QTest::addRow("mid tone, 3:1 both ways") << 50.0 << 3.0 << true << true;
        // The ratio is (lighter Y + 5) / (darker Y + 5). Tone 50 has Y 18.42, so 4.5:1 needs 23.42
        // × 4.5 - 5 = 100.4 above it, more than white has, but only 23.42 / 4.5 - 5 = 0.2 below
        // it. At 3:1 the lighter side needs 65.3, which exists.
        QTest::addRow("mid tone, 4.5:1 only darker") << 50.0 << 4.5 << false << true;
        QTest::addRow("dark tone, 7:1 only lighter") << 10.0 << 7.0 << true << false;
        QTest::addRow("light tone, 7:1 only darker") << 90.0 << 7.0 << false << true;
        // Black against white is exactly (100 + 5) / (0 + 5) = 21, so nothing is left for the
        // margin and no tone is reported, although the ratio itself can be reached.
        QTest::addRow("black, 21:1 is white but for the margin") << 0.0 << 21.0 << false << false;
        QTest::addRow("out of range") << 101.0 << 1.5 << false << false;
    }
    // clang-format on

    // A tone found for a ratio reaches it; an unreachable one is reported as -1.
    void contrast()
    {
        QFETCH(double, tone);
        QFETCH(double, ratio);
        QFETCH(bool, lighterExists);
        QFETCH(bool, darkerExists);
        const double lighter = Contrast::lighter(tone, ratio);
        const double darker = Contrast::darker(tone, ratio);
        // A found tone is zero or more, so the sign alone tells it from the -1 for none.
        QCOMPARE(lighter >= 0, lighterExists);
        QCOMPARE(darker >= 0, darkerExists);
        if (lighterExists) {
            QVERIFY(lighter > tone);
            QVERIFY2(
                Contrast::ratioOfTones(lighter, tone) >= ratio - 0.04, qPrintable(QString::number(lighter)));
        } else {
            // The Unsafe forms never report failure here: they fall back to the end of the scale,
            // 100 for lighter and 0 for darker, even for the tone of 101.
            QCOMPARE(Contrast::lighterUnsafe(tone, ratio), 100.0);
        }
        if (darkerExists) {
            QVERIFY(darker < tone);
            QVERIFY2(
                Contrast::ratioOfTones(darker, tone) >= ratio - 0.04, qPrintable(QString::number(darker)));
        } else {
            QCOMPARE(Contrast::darkerUnsafe(tone, ratio), 0.0);
        }
        QCOMPARE(Contrast::ratioOfTones(0, 100), 21.0);
        // Tones outside the scale are clamped before the ratio is taken, so -20 and 120 count as 0
        // and 100.
        QCOMPARE(Contrast::ratioOfTones(-20, 120), 21.0);
    }

    // clang-format off
    void dislike_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::addColumn<bool>("disliked");
        QTest::addRow("dark yellow-green") << 100.0 << 40.0 << 40.0 << true;
        QTest::addRow("dark yellow-green near the top of the hue band") << 110.0 << 30.0 << 60.0 << true;
        // From here each row changes one value of the first: tone 70, chroma 10, hue 80, then hue
        // 130. Any one of these must be enough to leave the colour alone.
        QTest::addRow("light yellow-green") << 100.0 << 40.0 << 70.0 << false;
        QTest::addRow("muted yellow-green") << 100.0 << 10.0 << 40.0 << false;
        QTest::addRow("dark yellow") << 80.0 << 40.0 << 40.0 << false;
        QTest::addRow("dark green") << 130.0 << 40.0 << 40.0 << false;
    }
    // clang-format on

    // Disliked colours are lifted to tone 70 and keep their hue; the rest stay as they are.
    void dislike()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        QFETCH(bool, disliked);
        const Hct color = Hct::from(hue, chroma, tone);
        QCOMPARE(DislikeAnalyzer::isDisliked(color), disliked);
        const Hct fixed = DislikeAnalyzer::fixIfDisliked(color);
        if (disliked) {
            QVERIFY2(qAbs(fixed.tone() - 70) < 0.5, qPrintable(QString::number(fixed.tone())));
            // The colour is built anew at another tone and rounded to whole channel steps, so its
            // hue may drift slightly.
            QVERIFY(qAbs(fixed.hue() - color.hue()) < 2.0);
            // The result must pass the same test that condemned the input, so fixing it a second
            // time would change nothing.
            QVERIFY(!DislikeAnalyzer::isDisliked(fixed));
        } else {
            QCOMPARE(fixed.argb(), color.argb());
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated .moc has to be included
// here, after the class.
QIHE_TEST_GUILESS_MAIN(TestTonalScheme)
#include "tst_tonal_scheme.moc"
