// The class live activity as the system shows it: every presentation made by the loaded plug-in
// from what the host app coded, looked at item by item. The plug-in only draws: a context it
// cannot decode gives no view, and nothing it draws logs a message.

#include "plugin_view_test.h"
#include "support/json_metatype.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace qihe::widgetkit;
using namespace qihe::testing;
using Json = nlohmann::ordered_json;

// Qt Test keeps column values in QVariant, so these two enums have to be known to the meta-type
// system before they can be used in addColumn() and QFETCH.
Q_DECLARE_METATYPE(qihe::widgetkit::ActivityPresentation)
Q_DECLARE_METATYPE(qihe::widgetkit::ColorScheme)

namespace {

const QString kActivityKind = QStringLiteral("CourseLiveActivity");
constexpr qint64 kViewStartsAt = 1741826700000; // 08:45 campus time
constexpr qint64 kAccent = 0xFF1D6FD8;

// A complete set of attributes, spelled as the plug-in decodes it. Tests for bad input take a copy
// and spoil a single key, so the refusal can be put down to that key. The reminder begins 15
// minutes before the start and is dismissed one minute after it.
Json attributesJson(bool isTest = false, const std::string &location = "实验楼A305")
{
    return Json {{"occurrenceID", "occurrence"}, {"title", "高等数学"}, {"location", location}, {"teacher", "王老师"},
        {"showAt", kViewStartsAt - 15 * 60'000}, {"startsAt", kViewStartsAt}, {"dismissAt", kViewStartsAt + 60'000},
        {"isTest", isTest}};
}

// Takes any JSON value, not just a number, so that a test can also pass an accent of the wrong
// type.
Json state(Json accent = kAccent)
{
    return Json {{"accent", std::move(accent)}};
}

Instant at(qint64 milliseconds)
{
    return Instant(std::chrono::milliseconds(milliseconds));
}

// The expected tint, worked out here independently of the plug-in: each byte of the accent over
// 255, and on dark another 32 % of what is missing to white. For red that is 29/255 = 0.1137, or
// 0.3973 on dark. The alpha byte is not read; the result is opaque.
QColor tintOf(bool onDark)
{
    const auto channel = [&](int shift) {
        const double c = double((kAccent >> shift) & 0xFF) / 255.0;
        return onDark ? c + (1 - c) * 0.32 : c;
    };
    return QColor::fromRgbF(float(channel(16)), float(channel(8)), float(channel(0)));
}

} // namespace

// The presentations in a 360 by 200 window; the look-ups pass hidden presentations over.
class TestCourseLiveActivityView : public PluginViewTest
{
    Q_OBJECT

public:
    TestCourseLiveActivityView()
        : PluginViewTest(QSize(360, 200), Lookup::shownItem)
    { }

private:
    // Makes one presentation through the plug-in and hands it to present(). The result is null
    // when no view was made, so callers wrap the call in QVERIFY before they look items up.
    QQuickItem *show(const ActivityViewContext &context, ActivityPresentation presentation,
        ColorScheme scheme = ColorScheme::light)
    {
        // The lambda captures the arguments by reference, so it has to run before show() returns.
        return present([&] {
            return bundle->createActivityView(kActivityKind, context, presentation, {scheme, {17, 0}}, *engine);
        });
    }

    // A missing item gives an invalid colour instead of a crash. Its rgb() reads as black, which
    // neither expected tint is, so the comparison fails as it should.
    QColor colourOf(const QString &name) const
    {
        QQuickItem *item = findItem(name);
        return item ? item->property("color").value<QColor>() : QColor();
    }

private slots:
    // The plug-in is loaded once for all tests; if that fails, the loader's own message is
    // reported and the tests that need the bundle are skipped.
    void initTestCase() { QVERIFY2(loadPlugin(), qPrintable(loader.errorString())); }

    // Qt Test drops this setting after each test function, so it is made anew before every one and
    // every row. The pattern matches any text, which turns each warning into a failure.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void cleanupTestCase() { closeWindow(); }

    // What does not decode is drawn nowhere, and never brings the plug-in down.
    void undecodableDrawsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Json>("attributes");
        QTest::addColumn<Json>("state");

        // Each row spoils one thing and leaves the rest valid.
        Json noTeacher = attributesJson();
        noTeacher.erase("teacher");
        Json textInstant = attributesJson();
        textInstant["startsAt"] = "08:45";
        QTest::addRow("no teacher") << kActivityKind << noTeacher << state();
        QTest::addRow("startsAt as text") << kActivityKind << textInstant << state();
        // The digits are the accent's own value, 0xFF1D6FD8, in decimal: the type alone is wrong,
        // and text must not be converted to a number.
        QTest::addRow("accent as text") << kActivityKind << attributesJson() << state("4280119256");
        // A default Json is null, which stands for a content state that is absent.
        QTest::addRow("no content state") << kActivityKind << attributesJson() << Json();
        QTest::addRow("attributes a list") << kActivityKind << Json::array({attributesJson()}) << state();
        // Both documents are valid here; the kind by itself has to be enough for a refusal.
        QTest::addRow("the home-screen widget's kind") << QStringLiteral("LessonPeek") << attributesJson() << state();
    }

    void undecodableDrawsNothing()
    {
        QFETCH(QString, kind);
        QFETCH(Json, attributes);
        QFETCH(Json, state);
        const ActivityViewContext context {attributes, state, false, at(kViewStartsAt)};
        // No presentation may be more lenient than another, so every row tries all five.
        for (const auto presentation : {ActivityPresentation::lockScreen, ActivityPresentation::expanded,
                 ActivityPresentation::compactLeading, ActivityPresentation::compactTrailing,
                 ActivityPresentation::minimal}) {
            // Calls the bundle directly, since no view is expected and nothing has to be put in a
            // window. The smart pointer frees an item that is made after all when the check below
            // leaves the function.
            std::unique_ptr<QQuickItem> made(
                bundle->createActivityView(kind, context, presentation, {ColorScheme::dark, {17, 0}}, *engine));
            QVERIFY(!made);
        }
    }

    // Every presentation opens the timetable and outlines the island in the lightened accent.
    void presentations_data()
    {
        QTest::addColumn<ActivityPresentation>("presentation");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("symbol");

        // An empty name in the last two columns means that the presentation has no such item, and
        // presentations() then skips the check.
        QTest::addRow("lock screen") << ActivityPresentation::lockScreen << "lessonpeek.activity.countdown"
                                     << "lessonpeek.activity.pin";
        QTest::addRow("expanded") << ActivityPresentation::expanded << "lessonpeek.activity.countdown"
                                  << "lessonpeek.activity.pin";
        QTest::addRow("compact leading") << ActivityPresentation::compactLeading << ""
                                         << "lessonpeek.activity.compactLeading.symbol";
        QTest::addRow("compact trailing") << ActivityPresentation::compactTrailing
                                          << "lessonpeek.activity.compactTrailing.countdown" << "";
        QTest::addRow("minimal") << ActivityPresentation::minimal << "" << "lessonpeek.activity.minimal.symbol";
    }

    void presentations()
    {
        QFETCH(ActivityPresentation, presentation);
        QFETCH(QString, countdown);
        QFETCH(QString, symbol);
        // Ten minutes before the class.
        QVERIFY(show({attributesJson(), state(), false, at(kViewStartsAt - 10 * 60'000)}, presentation));
        // These properties sit on the root item of the presentation, where the system would look
        // for the link and the outline colour.
        QCOMPARE(view->property("url").toUrl(), QUrl(QStringLiteral("zuzazire://schedule")));
        // The view was made with the light scheme, show()'s default, and the outline is still the
        // lightened accent, on the lock screen too.
        QCOMPARE(view->property("keylineTint").value<QColor>().rgb(), tintOf(true).rgb());
        QVERIFY(view->implicitWidth() > 0 && view->implicitHeight() > 0);
        if (!countdown.isEmpty()) {
            QCOMPARE(textOf(countdown), QStringLiteral("10:00"));
            // In the light scheme the lock-screen card uses the plain accent, while each
            // presentation in the island uses the lightened one.
            QCOMPARE(colourOf(countdown).rgb(),
                tintOf(presentation != ActivityPresentation::lockScreen).rgb());
        }
        if (!symbol.isEmpty())
            QVERIFY(visible(symbol));
    }

    // The status row and the details, on the card and in the expanded island.
    void texts_data()
    {
        QTest::addColumn<ActivityPresentation>("presentation");
        QTest::addColumn<bool>("isStale");
        QTest::addColumn<bool>("isTest");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("tag");
        QTest::addColumn<QString>("countdown");

        const auto card = ActivityPresentation::lockScreen;
        const auto island = ActivityPresentation::expanded;
        // The card marks a test with the tag and keeps the ordinary status; the island has no tag
        // and names the test in the status itself. Once stale, both say that the class has begun,
        // and the card keeps its tag.
        QTest::addRow("card") << card << false << false << "即将上课" << false << "5:00";
        QTest::addRow("card, test") << card << false << true << "即将上课" << true << "5:00";
        QTest::addRow("card, stale test") << card << true << true << "已开始上课" << true << "已上课";
        QTest::addRow("island, test") << island << false << true << "课前测试" << false << "5:00";
        QTest::addRow("island, stale test") << island << true << true << "已开始上课" << false << "已上课";
    }

    void texts()
    {
        QFETCH(ActivityPresentation, presentation);
        QFETCH(bool, isStale);
        QFETCH(bool, isTest);
        QFETCH(QString, status);
        QFETCH(bool, tag);
        QFETCH(QString, countdown);
        // Five minutes are left in every row, the stale ones included, so the words in place of
        // 5:00 can come only from the flag and not from the clock.
        QVERIFY(show({attributesJson(isTest), state(), isStale, at(kViewStartsAt - 5 * 60'000)}, presentation));
        QCOMPARE(textOf(QStringLiteral("lessonpeek.activity.status.text")), status);
        QCOMPARE(visible(QStringLiteral("lessonpeek.activity.status.tag")), tag);
        QCOMPARE(textOf(QStringLiteral("lessonpeek.activity.countdown")), countdown);
        // The label meant to be spoken says what the digits count towards; when stale it matches
        // the words on screen.
        QCOMPARE(findItem(QStringLiteral("lessonpeek.activity.countdown"))->property("spokenLabel").toString(),
            isStale ? QStringLiteral("已上课") : QStringLiteral("距离上课"));
        QCOMPARE(textOf(QStringLiteral("lessonpeek.activity.title")), QStringLiteral("高等数学"));
        QCOMPARE(textOf(QStringLiteral("lessonpeek.activity.location")), QStringLiteral("实验楼A305"));
        // The start instant is 00:45 UTC, shown as 08:45 in campus time.
        QCOMPARE(textOf(QStringLiteral("lessonpeek.activity.start")), QStringLiteral("08:45 上课"));
    }

    // The card follows the colour scheme; the island is always dark.
    void tintFollowsTheScheme_data()
    {
        QTest::addColumn<ActivityPresentation>("presentation");
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<bool>("lightened");
        // The island in the light scheme is the telling row: it must be lightened although the
        // scheme asks for light.
        QTest::addRow("card, light") << ActivityPresentation::lockScreen << ColorScheme::light << false;
        QTest::addRow("card, dark") << ActivityPresentation::lockScreen << ColorScheme::dark << true;
        QTest::addRow("island, light") << ActivityPresentation::expanded << ColorScheme::light << true;
    }

    void tintFollowsTheScheme()
    {
        QFETCH(ActivityPresentation, presentation);
        QFETCH(ColorScheme, scheme);
        QFETCH(bool, lightened);
        QVERIFY(show({attributesJson(), state(), false, at(kViewStartsAt)}, presentation, scheme));
        // The status text, its dot and the countdown share one tint, so each is checked on its
        // own; an item with a colour of its own would stand out here.
        for (const char *name : {"lessonpeek.activity.status.text", "lessonpeek.activity.status.dot",
                 "lessonpeek.activity.countdown"})
            QCOMPARE(colourOf(QString::fromLatin1(name)).rgb(), tintOf(lightened).rgb());
    }

    void emptyRoomIsToBeAnnounced()
    {
        // The accent has an alpha byte of 0. The last check compares whole colours and not rgb(),
        // which reports full alpha whatever the colour holds, so a transparent countdown would
        // fail.
        QVERIFY(show({attributesJson(false, ""), state(0x001D6FD8), false, at(kViewStartsAt)}, ActivityPresentation::lockScreen));
        QCOMPARE(textOf(QStringLiteral("lessonpeek.activity.location")), QStringLiteral("教室待定"));
        // The alpha byte is ignored: drawn as the opaque accent.
        QCOMPARE(colourOf(QStringLiteral("lessonpeek.activity.countdown")), tintOf(false));
    }
};

QIHE_TEST_MAIN(TestCourseLiveActivityView)
#include "tst_course_live_activity_view.moc"
