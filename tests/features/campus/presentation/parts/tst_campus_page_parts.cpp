// The rules of the shared campus page parts: the frosting top bar, side padding, the near-end
// load, the detail sheet's rows, and the memory of the last signed-in view.
#include "features/campus/presentation/parts/campus_page_rules.h"
#include "features/campus/presentation/parts/signed_in_memo.h"
#include "support/test_main.h"

#include <QTest>

#include <vector>

using qihe::campus::CampusPageRules;
using qihe::campus::SignedInMemo;
using namespace Qt::StringLiterals;

class CampusPagePartsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void glassProgressFollowsTheScroll_data()
    {
        // Each row lists scroll offsets in the order they arrive, since the result depends on the
        // progress stored before, not only on the last offset.
        QTest::addColumn<std::vector<double>>("scrolls");
        QTest::addColumn<double>("progress");
        QTest::addRow("half way at 14") << std::vector<double>{14} << 0.5;
        QTest::addRow("fully frosted at 28") << std::vector<double>{28} << 1.0;
        QTest::addRow("and beyond") << std::vector<double>{400} << 1.0;
        QTest::addRow("overscroll above the top") << std::vector<double>{-30} << 0.0;
        // 14.5 / 28 is 0.518, only 0.018 from the stored 0.5. Steps under 0.02 keep the old value,
        // which spares updates nobody would see.
        QTest::addRow("a step of 0.5 points is skipped") << std::vector<double>{14, 14.5} << 0.5;
        // 15 / 28 is 0.536, a step of 0.036, so it is taken.
        QTest::addRow("a step of 1 point is taken") << std::vector<double>{14, 15} << 15.0 / 28;
        // 27.9 points is 0.996, less than 0.02 from 0.982 (27.5), yet 28 settles at exactly 1.
        QTest::addRow("settles at exactly 1") << std::vector<double>{27.5, 27.9, 28} << 1.0;
        // 0.3 / 28 is 0.011. The last step to 0 is just as small, but the ends are exempt from the
        // skipping; otherwise a trace of frosting would remain at the top.
        QTest::addRow("back to exactly 0 after a small last step")
            << std::vector<double>{14, 0.3, 0} << 0.0;
        QTest::addRow("a small step above 0 is skipped") << std::vector<double>{0.3} << 0.0;
    }

    void glassProgressFollowsTheScroll()
    {
        QFETCH(std::vector<double>, scrolls);
        QFETCH(double, progress);
        // Feeding each result back in plays the part of the page, which holds the progress between
        // two scroll events.
        double stored = 0;
        for (const double pixels : scrolls)
            stored = CampusPageRules::glassProgress(stored, pixels);
        QCOMPARE(stored, progress);
    }

    void sidePadding_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("padding");
        // Below a width of 360 the padding is 16, from 360 on at least 24.
        QTest::addRow("359") << 359.0 << 16.0;
        QTest::addRow("360") << 360.0 << 24.0;
        // 648 - 2 * 24 = 600 is where the content reaches its greatest width. Beyond it the
        // padding takes the rest: (700 - 600) / 2 = 50.
        QTest::addRow("648: content 600") << 648.0 << 24.0;
        QTest::addRow("700: content 600, centred") << 700.0 << 50.0;
        QTest::addRow("1000") << 1000.0 << 200.0;
    }

    void sidePadding()
    {
        QFETCH(double, width);
        QFETCH(double, padding);
        QCOMPARE(CampusPageRules::sidePadding(width), padding);
    }

    void nearEnd_data()
    {
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("pixels");
        QTest::addColumn<bool>("near");
        // The distance left is maxExtent minus pixels and must be strictly below 480: 479 loads,
        // 480 does not.
        QTest::addRow("479 from the end") << 1479.0 << 1000.0 << true;
        QTest::addRow("480 from the end") << 1480.0 << 1000.0 << false;
        // A page too short to scroll has a distance of 0 and counts as near its end without any
        // scrolling.
        QTest::addRow("a short page at the top") << 0.0 << 0.0 << true;
        QTest::addRow("past the end") << 1000.0 << 1100.0 << true;
    }

    void nearEnd()
    {
        QFETCH(double, maxExtent);
        QFETCH(double, pixels);
        QFETCH(bool, near);
        QCOMPARE(CampusPageRules::nearEnd(maxExtent, pixels), near);
    }

    void detailRowsLeaveBlankValuesOut()
    {
        const auto row = [](const char *label, const QString &value) {
            return QVariantMap{{QStringLiteral("label"), QString::fromUtf8(label)}, {QStringLiteral("value"), value}};
        };
        const QVariantList rows{row("课程", QStringLiteral("高等数学")), row("教师", QStringLiteral(" \u3000")),
            row("地点", QString()), row("学分", QStringLiteral(" 4 "))};
        // Only blank values remove a row. The others keep their order and their text, so the
        // padded credit value returns with its spaces.
        QCOMPARE(CampusPageRules::detailRows(rows), (QVariantList{rows.at(0), rows.at(3)}));
    }

    void unbrokenRanges_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // U+2060, the word joiner, is invisible and forbids a line break at its place, so a range
        // does not wrap after its dash.
        const QString joiner(QChar(0x2060));
        QTest::addRow("time range") << u"08:00–09:40"_s << u"08:00–"_s + joiner + u"09:40"_s;
        // The middle figure ends one range and starts the next, so a match must not use it up, or
        // the second dash would be missed.
        QTest::addRow("chained ranges") << u"1–2–3"_s << u"1–"_s + joiner + u"2–"_s + joiner + u"3"_s;
        QTest::addRow("spaces around the dash") << u"8 – 9"_s << u"8 – 9"_s;
        QTest::addRow("hyphen is not a dash") << u"1-16"_s << u"1-16"_s;
        QTest::addRow("dash at the ends") << u"–1–"_s << u"–1–"_s;
        QTest::addRow("other digits are not figures") << u"١–٢"_s << u"١–٢"_s;
        QTest::addRow("empty") << QString() << QString();
    }

    void unbrokenRanges()
    {
        QFETCH(QString, value);
        QTEST(CampusPageRules::unbrokenRanges(value), "expected");
    }

    void accentStartsNearerWhite()
    {
        // Each channel moves about 14 percent of its way to 255: red goes from 29 to 29 + 0.14 *
        // 226 = 60.6, rounded to 61, which is 3d.
        QCOMPARE(CampusPageRules::accentStart(QColor(0x1d, 0x6f, 0xd8)).name(), QStringLiteral("#3d83dd"));
    }

    void comingSoonMessage()
    {
        QCOMPARE(CampusPageRules::comingSoonMessage(QStringLiteral("毕业情况")),
            QStringLiteral("「毕业情况」即将上线，敬请期待。"));
    }

    void signedInMemo()
    {
        SignedInMemo<QString> memo;
        int computed = 0;
        // The returned closure counts its own runs, which tells a remembered value from one
        // computed again. It copies value, because the argument may be gone by the time it runs.
        const auto compute = [&computed](const QString &value) {
            return [&computed, value] {
                ++computed;
                return value;
            };
        };
        // Signed out with nothing remembered: computes once and remembers.
        QCOMPARE(memo.read(compute(QStringLiteral("empty")), false), QStringLiteral("empty"));
        QCOMPARE(computed, 1);
        // The supplier for the second value is never run: signed out, a remembered view wins over
        // computing.
        QCOMPARE(memo.read(compute(QStringLiteral("other")), false), QStringLiteral("empty"));
        QCOMPARE(computed, 1);
        // Signed in: always fresh.
        QCOMPARE(memo.read(compute(QStringLiteral("fresh")), true), QStringLiteral("fresh"));
        QCOMPARE(memo.read(compute(QStringLiteral("fresher")), true), QStringLiteral("fresher"));
        // One run from the first signed-out read plus one for each of the two signed-in reads.
        QCOMPARE(computed, 3);
        // Signing out keeps the last signed-in view instead of the reset state.
        QCOMPARE(memo.read(compute(QStringLiteral("reset")), false), QStringLiteral("fresher"));
        QCOMPARE(computed, 3);
        QCOMPARE(memo.remembered(), std::optional(QStringLiteral("fresher")));
    }
};

QIHE_TEST_GUILESS_MAIN(CampusPagePartsTest)
#include "tst_campus_page_parts.moc"
