// The LessonPeek plug-in as the widget host sees it: what the bundle offers, and the widget's
// view of an entry, made by the loaded plug-in and looked at item by item.

#include "plugin_view_test.h"
#include "support/test_main.h"

#include "support/request_listener.h"
#include "widget_extension/widget_snapshot.h"

#include <QFontMetricsF>

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace qihe;
using namespace qihe::lessonpeek;
using namespace qihe::widgetkit;
using namespace qihe::testing;

namespace {

// The tests ask the bundle for placeholders and views under this name, and bundleWidgets() expects
// it to come first in the offered kinds.
const QString kKind = QStringLiteral("LessonPeek");

// The visible text items under `root` whose text holds `part`.
void textsHolding(QQuickItem *root, const QString &part, QList<QQuickItem *> &found)
{
    // Qt Quick reports an item as invisible when any ancestor is hidden, so nothing below a hidden
    // item could count and the walk can stop here.
    if (!root->isVisible())
        return;
    // The class is matched by name, which needs no private Qt header. inherits() also accepts a
    // Text that QML has extended with properties of its own.
    if (root->inherits("QQuickText") && root->property("text").toString().contains(part))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        textsHolding(child, part, found);
}

// Walks the tree parent first, children in childItems() order, and appends what follows `prefix`
// in each visible item's object name. The order of `names` therefore follows the item tree, which
// rows() relies on when it compares whole lists. `root` is dereferenced at once and must not be
// null.
void collect(QQuickItem *root, const QString &prefix, QStringList &names)
{
    if (root->objectName().startsWith(prefix) && root->isVisible())
        names.append(root->objectName().mid(prefix.size()));
    for (QQuickItem *child : root->childItems())
        collect(child, prefix, names);
}

// Sets the two members that decide the layout and its words. Everything else keeps the struct's
// defaults, so a test adds just the members it is about.
WidgetSnapshot snapshotWith(WidgetSnapshot::Status status, const QString &title)
{
    WidgetSnapshot snapshot;
    snapshot.status = status;
    snapshot.title = title;
    return snapshot;
}

} // namespace

// The data tables store this optional in a QVariant and QFETCH takes it out again, both through
// the meta type. The macro specialises a template of Qt's global namespace, so it stands outside
// the unnamed namespace and spells the type in full.
Q_DECLARE_METATYPE(std::optional<qihe::lessonpeek::WidgetSnapshot>)

class TestLessonPeekView : public PluginViewTest
{
    Q_OBJECT

public:
    // The width given here is a number the tests count on: progress() expects a track of 338 less
    // two margins of 16, that is 306. Changing the size means changing that sum and checking the
    // lengths in title_data().
    TestLessonPeekView()
        : PluginViewTest(QSize(338, 158), Lookup::anyItem)
    { }

private:
    // Shows the view of an entry holding `snapshot` in a widget-sized window.
    QQuickItem *show(
        const std::optional<WidgetSnapshot> &snapshot, ColorScheme scheme = ColorScheme::light, int systemMajor = 17)
    {
        // Without a snapshot the entry carries an invalid QVariant, not a default-made
        // WidgetSnapshot. That is how the "no snapshot" row differs from the "idle" one, though
        // both end in the same words.
        const TimelineEntry entry {Instant {}, snapshot ? QVariant::fromValue(*snapshot) : QVariant()};
        // The minor version is fixed at 0, so `systemMajor` alone moves the view across the
        // boundary at 17. Callers wrap the result in QVERIFY before they look at any item.
        return present([&] { return bundle->createView(kKind, entry, {scheme, {systemMajor, 0}}, *engine); });
    }

private slots:
    // When this check fails Qt Test runs none of the test slots, so they may use `bundle` and
    // `engine` without checking them.
    void initTestCase() { QVERIFY2(loadPlugin(), qPrintable(loader.errorString())); }

    // The plug-in reports and logs nothing: any message while it draws fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void cleanupTestCase() { closeWindow(); }

    // Texts of the App Group file that look like markup (a course the school named so) are drawn
    // as written, and the picture an image tag names is never fetched: the listener stands for
    // the outside host.
    void markupIsDrawnAsWritten()
    {
        // The listener is up before any text is drawn, so even a fetch started while the view is
        // being built would be counted.
        RequestListener listener;
        // Builds one image tag and one bold run around the same word, so each member gets a text
        // of its own that can be searched for whole. The two-argument arg() fills both marks in
        // one pass, so a percent sign in the url is not mistaken for a mark.
        const auto markup = [&listener](const QString &what) {
            return QStringLiteral("<img src=\"%1\"> <b>%2</b>").arg(listener.url(what), what);
        };
        WidgetSnapshot snapshot = snapshotWith(WidgetSnapshot::Status::upcoming, markup(QStringLiteral("title")));
        snapshot.subtitle = markup(QStringLiteral("subtitle"));
        snapshot.timeRange = QStringLiteral("10:00-11:40");
        snapshot.room = markup(QStringLiteral("room"));
        snapshot.teacher = markup(QStringLiteral("teacher"));
        snapshot.label = markup(QStringLiteral("label"));
        snapshot.trailing = markup(QStringLiteral("trailing"));
        snapshot.minutes = 20;
        QVERIFY(show(snapshot));

        // Subtitle and teacher carry markup as well but are not looked for here; the location row
        // prefers the room to the subtitle. A fetch caused by either would still show in the
        // listener's counts below.
        for (const QString &part : {QStringLiteral("title"), QStringLiteral("room"), QStringLiteral("label"),
                 QStringLiteral("trailing")}) {
            QList<QQuickItem *> items;
            textsHolding(view.get(), markup(part), items);
            // Without this check a text that is not drawn at all would pass, since the loop below
            // would have nothing to run over.
            QVERIFY2(!items.isEmpty(), qPrintable(part));
            for (QQuickItem *item : std::as_const(items)) {
                // Laid out as the characters it holds: the tag's text is there to see.
                const QString text = item->property("text").toString();
                // Measures the raw characters, tags included, in the item's own font. Had the text
                // been read as rich text, the tags would take no room and the implicit width would
                // fall far short of this; the tolerance of 2 only absorbs rounding.
                const qreal written = QFontMetricsF(item->property("font").value<QFont>()).horizontalAdvance(text);
                QVERIFY2(std::abs(item->implicitWidth() - written) < 2,
                    qPrintable(QStringLiteral("%1: %2 wide, written %3").arg(part).arg(item->implicitWidth()).arg(written)));
            }
        }
        // A fetch would have reached the listener by now.
        QTest::qWait(300);
        // The wait above keeps the event loop turning for 300 ms. Without it a pending fetch would
        // have had no chance to start, and empty lists would prove little.
        QCOMPARE(listener.requests(), QStringList());
        // Counted apart from the requests, so a connection that was opened without a request being
        // sent is noticed too.
        QCOMPARE(listener.connections(), 0);
    }

    // The medium widget everywhere; the live activity joins from 16.2 on.
    void bundleWidgets_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("kinds");

        QTest::addRow("15.0") << 15 << 0 << QStringList {kKind};
        QTest::addRow("16.1") << 16 << 1 << QStringList {kKind};
        // 16.1 and 16.2 pin the boundary from both sides. The 17.0 row guards against comparing
        // the parts separately: its minor number 0 is below 2, yet the live activity must be
        // there.
        QTest::addRow("16.2") << 16 << 2 << QStringList {kKind, QStringLiteral("CourseLiveActivity")};
        QTest::addRow("17.0") << 17 << 0 << QStringList {kKind, QStringLiteral("CourseLiveActivity")};
    }

    void bundleWidgets()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QStringList, kinds);
        const QList<WidgetConfiguration> widgets = bundle->widgets({major, minor});
        QStringList actual;
        for (const WidgetConfiguration &widget : widgets)
            actual.append(widget.kind);
        // Comparing the whole list fixes the order as well as the content. It also protects the
        // next line: every row expects at least one kind, so an empty list fails here and first()
        // is not reached.
        QCOMPARE(actual, kinds);
        const WidgetConfiguration &widget = widgets.first();
        QCOMPARE(widget.type, ConfigurationType::staticWidget);
        QCOMPARE(widget.displayName, QStringLiteral("栖禾课表"));
        QCOMPARE(widget.description, QStringLiteral("显示正在上的课和下一节课。"));
        QCOMPARE(widget.supportedFamilies, QList<WidgetFamily> {WidgetFamily::systemMedium});
        // The rows for 15.0 and 16.1 hold a single widget, where index 1 would be out of range.
        if (widgets.size() > 1)
            QCOMPARE(widgets[1].type, ConfigurationType::liveActivity);
    }

    // The title alone chooses the layout; without one, the status picks the empty state's words.
    // Every state opens the timetable when tapped.
    void layout_data()
    {
        using S = WidgetSnapshot::Status;
        QTest::addColumn<std::optional<WidgetSnapshot>>("snapshot");
        QTest::addColumn<QStringList>("texts"); // pill and title, or the two empty lines

        // Four rows share these words. An in-class or upcoming status without a title has nothing
        // to show, so it reads as not synced, just like no snapshot at all.
        const QStringList notSynced {QStringLiteral("课表还没同步"), QStringLiteral("打开栖禾Duvu 看一眼课表")};
        QTest::addRow("no snapshot") << std::optional<WidgetSnapshot>() << notSynced;
        QTest::addRow("idle") << std::optional(snapshotWith(S::idle, QString())) << notSynced;
        QTest::addRow("in class without a title") << std::optional(snapshotWith(S::inClass, QString())) << notSynced;
        QTest::addRow("upcoming without a title") << std::optional(snapshotWith(S::upcoming, QString()))
                                                  << notSynced;
        QTest::addRow("free") << std::optional(snapshotWith(S::free, QString()))
                              << QStringList {QStringLiteral("今天没有课程"), QStringLiteral("好好享受课余时光")};
        QTest::addRow("done") << std::optional(snapshotWith(S::done, QString()))
                              << QStringList {QStringLiteral("今天的课都上完啦"), QStringLiteral("好好享受课余时光")};
        // The label is unset here, so the pill falls back on the words for the status, while the
        // title moves the view to the full layout even though the day is done.
        QTest::addRow("done with a title") << std::optional(snapshotWith(S::done, QStringLiteral("高等数学")))
                                           << QStringList {QStringLiteral("今日课程已结束"), QStringLiteral("高等数学")};
        WidgetSnapshot labelled = snapshotWith(S::inClass, QStringLiteral("大学英语"));
        labelled.label = QStringLiteral("正在上课");
        QTest::addRow("in class") << std::optional(labelled)
                                  << QStringList {QStringLiteral("正在上课"), QStringLiteral("大学英语")};
        // A single blank is a title, because the choice rests on isEmpty() without trimming. With
        // trimming this row would show the empty state of a free day instead.
        QTest::addRow("free with a blank title") << std::optional(snapshotWith(S::free, QStringLiteral(" ")))
                                                 << QStringList {QStringLiteral("今天没课"), QStringLiteral(" ")};
    }

    void layout()
    {
        QFETCH(std::optional<WidgetSnapshot>, snapshot);
        QFETCH(QStringList, texts);
        QVERIFY(show(snapshot));
        QCOMPARE(view->property("widgetUrl").toUrl(), QUrl(QStringLiteral("zuzazire://schedule")));
        // States the rule for the expected layout on its own: a snapshot must exist and its title
        // must not be empty. The order of the two tests keeps an absent snapshot from being
        // dereferenced.
        const bool full = snapshot && !snapshot->title.isEmpty();
        QCOMPARE(visible(QStringLiteral("lessonpeek.full")), full);
        // Both halves are checked, so a view that showed the two layouts at once, or neither,
        // would fail.
        QCOMPARE(visible(QStringLiteral("lessonpeek.empty")), !full);
        if (full) {
            QCOMPARE(QStringList({textOf(QStringLiteral("lessonpeek.pill.label")),
                         textOf(QStringLiteral("lessonpeek.title"))}),
                texts);
        } else {
            QCOMPARE(QStringList({textOf(QStringLiteral("lessonpeek.empty.title")),
                         textOf(QStringLiteral("lessonpeek.empty.subtitle"))}),
                texts);
        }
    }

    // The title keeps one line: it shrinks down to 80 % of its 21 points, and only then is cut.
    void title_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("cut");

        // Counted at one em a character, 4 characters take 84 of the 306 points the progress track
        // spans. The 15 of the next row take 315 at size 21 but 255 at 17, so shrinking is enough;
        // the 24 of the last take 408 even at 17, so the text is cut as well.
        QTest::addRow("short") << QStringLiteral("高等数学") << false << false;
        QTest::addRow("a little too long") << QStringLiteral("马克思主义基本原理概论专题研究") << true << false;
        QTest::addRow("far too long") << QStringLiteral("马克思主义基本原理概论与当代中国社会发展专题研究") << true
                                      << true;
    }

    void title()
    {
        QFETCH(QString, title);
        QFETCH(bool, shrunk);
        QFETCH(bool, cut);
        QVERIFY(show(snapshotWith(WidgetSnapshot::Status::inClass, title)));
        QQuickItem *item = findItem(QStringLiteral("lessonpeek.title"));
        // fontInfo tells the size really used after the text was fitted, while `font` may still
        // give the size asked for. A missing value becomes 0, which fails both branches below.
        const int size = item->property("fontInfo").toMap().value(QStringLiteral("pixelSize")).toInt();
        // 80 % of 21 is 16.8, so 17 is the smallest whole size allowed. The upper bound is strict
        // because a shrunk title must have left 21.
        if (shrunk)
            QVERIFY2(size >= 17 && size < 21, qPrintable(QString::number(size)));
        else
            QCOMPARE(size, 21);
        QCOMPARE(item->property("truncated").toBool(), cut);
        // Checked on every row: a long title that wrapped onto a second line would need neither
        // shrinking nor cutting.
        QCOMPARE(item->property("lineCount").toInt(), 1);
    }

    // The placeholder shows the sample: the pill "下一节", its title, the subtitle as location,
    // no meta row and no bar.
    void placeholder()
    {
        // The entry comes from the bundle itself, so this slot cannot go through show(), which
        // builds an entry from a snapshot.
        const TimelineEntry entry = bundle->placeholder(kKind, {}, Instant {});
        view.reset(bundle->createView(kKind, entry, {}, *engine));
        QVERIFY(view);
        // This sets the visual parent only. `view` goes on owning the item, and the window must
        // already exist.
        view->setParentItem(window->contentItem());
        // The picture is thrown away. Grabbing makes the scene render, with its pending layout
        // done, before texts and visibility are read.
        window->grabWindow();
        QCOMPARE(textOf(QStringLiteral("lessonpeek.pill.label")), QStringLiteral("下一节"));
        QCOMPARE(textOf(QStringLiteral("lessonpeek.title")), QStringLiteral("高等数学"));
        QCOMPARE(textOf(QStringLiteral("lessonpeek.location.text")), QStringLiteral("实验楼A305 · 王老师"));
        QVERIFY(!visible(QStringLiteral("lessonpeek.meta")));
        QVERIFY(!visible(QStringLiteral("lessonpeek.progress")));
        QVERIFY(!visible(QStringLiteral("lessonpeek.trailing")));
    }

    // One item per meta text, a person only where the icon at its place says so; the location
    // row shows the room, else the subtitle, else nothing; the trailing text only when not empty.
    void rows_data()
    {
        QTest::addColumn<std::optional<QStringList>>("icons");
        QTest::addColumn<std::optional<QStringList>>("texts");
        QTest::addColumn<std::optional<QString>>("room");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<std::optional<QString>>("trailing");
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<QString>("location");

        // Returns an optional rather than a plain list, because Qt Test wants the type of each
        // streamed value to match its column exactly. For the same reason `none` below is a typed
        // empty optional and not std::nullopt.
        const auto list = [](std::initializer_list<const char *> items) {
            QStringList texts;
            for (const char *item : items)
                texts.append(QString::fromUtf8(item));
            return std::optional(texts);
        };
        const std::optional<QString> none;
        // The plain case: "schedule" draws a clock, "person" a person, and the room is preferred
        // to the longer subtitle.
        QTest::addRow("schedule and person")
            << list({"schedule", "person"}) << list({"08:00–09:40", "王建国"}) << std::optional(u"主楼 · A101"_qs)
            << u"主楼 · A101 · 王建国"_qs << std::optional(u"还剩 50 分钟"_qs) << QStringList {u"clock"_qs, u"person"_qs}
            << u"主楼 · A101"_qs;
        // The second text has no icon at its place and gets the clock. Room and trailing are
        // present but empty here: the room gives way to the subtitle, and the trailing text is
        // hidden.
        QTest::addRow("one icon for two texts")
            << list({"person"}) << list({"王建国", "08:00"}) << std::optional(QString()) << u"实验楼A305 · 王老师"_qs
            << std::optional(QString()) << QStringList {u"person"_qs, u"clock"_qs} << u"实验楼A305 · 王老师"_qs;
        // The texts set the count, so two of the three icons are dropped. With neither room nor
        // subtitle the location row disappears.
        QTest::addRow("more icons than texts")
            << list({"person", "person", "person"}) << list({"王建国"}) << none << QString() << none
            << QStringList {u"person"_qs} << QString();
        QTest::addRow("no icons, unknown words")
            << std::optional<QStringList>() << list({"a", "b"}) << none << u"s"_qs << none
            << QStringList {u"clock"_qs, u"clock"_qs} << u"s"_qs;
        // Icons alone draw nothing, and the meta row is hidden. The room of two blanks is not
        // empty, so it wins over the subtitle "s" and is shown untrimmed.
        QTest::addRow("icons without texts")
            << list({"person"}) << std::optional<QStringList>() << std::optional(u"  "_qs) << u"s"_qs << none
            << QStringList() << u"  "_qs;
    }

    void rows()
    {
        QFETCH(std::optional<QStringList>, icons);
        QFETCH(std::optional<QStringList>, texts);
        QFETCH(std::optional<QString>, room);
        QFETCH(QString, subtitle);
        QFETCH(std::optional<QString>, trailing);
        QFETCH(QStringList, symbols);
        QFETCH(QString, location);
        WidgetSnapshot snapshot = snapshotWith(WidgetSnapshot::Status::inClass, QStringLiteral("高等数学"));
        snapshot.metaIcons = icons;
        snapshot.metaTexts = texts;
        snapshot.room = room;
        snapshot.subtitle = subtitle;
        snapshot.trailing = trailing;
        QVERIFY(show(snapshot));

        QStringList drawn;
        // The walk starts at the meta row, which keeps symbols elsewhere in the view, such as the
        // "mappin.and.ellipse" that sizes() measures, out of the list.
        collect(findItem(QStringLiteral("lessonpeek.meta")), QStringLiteral("lessonpeek.symbol."), drawn);
        QCOMPARE(drawn, symbols);
        QCOMPARE(visible(QStringLiteral("lessonpeek.meta")), !symbols.isEmpty());
        QCOMPARE(visible(QStringLiteral("lessonpeek.location")), !location.isEmpty());
        if (!location.isEmpty())
            QCOMPARE(textOf(QStringLiteral("lessonpeek.location.text")), location);
        // An absent trailing text and an empty one are folded together, since both must leave the
        // item hidden; textOf() then answers "<hidden>".
        const QString shownTrailing = trailing.value_or(QString());
        QCOMPARE(textOf(QStringLiteral("lessonpeek.trailing")),
            shownTrailing.isEmpty() ? QStringLiteral("<hidden>") : shownTrailing);
    }

    // Every text and symbol at its size in points, fractions included (a point is a logical
    // pixel; Qt's own point is 4/3 of one).
    void sizes()
    {
        // Fills every part of the full layout, so that each key looked up below has an item to
        // measure.
        WidgetSnapshot full = snapshotWith(WidgetSnapshot::Status::inClass, QStringLiteral("高等数学"));
        full.label = QStringLiteral("上课中");
        full.trailing = QStringLiteral("还剩 25 分钟");
        full.metaTexts = QStringList {QStringLiteral("08:00–09:40"), QStringLiteral("王老师")};
        full.metaIcons = QStringList {QStringLiteral("schedule"), QStringLiteral("person")};
        full.room = QStringLiteral("实验楼A305");
        full.progress = 0.5;
        WidgetSnapshot done = snapshotWith(WidgetSnapshot::Status::done, QString());

        // A font holds its size either in whole pixels or in Qt points, and pixelSize() is not
        // positive in the second case. A size of 12.5 can only be kept as points: 9.375 × 96 / 72
        // gives 12.5 back.
        const auto points = [&](const QString &key) {
            const QFont font = findItem(key)->property("font").value<QFont>();
            return font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF() * 96 / 72;
        };
        // Like `points`, this looks the item up at the moment of the call, so it reads whichever
        // view was shown last and must follow a show().
        const auto symbol = [&](const QString &name) {
            return findItem(QStringLiteral("lessonpeek.symbol.") + name)->implicitWidth();
        };
        QVERIFY(show(full));
        const QList<std::pair<QString, qreal>> texts {
            {QStringLiteral("lessonpeek.pill.label"), 12},
            {QStringLiteral("lessonpeek.trailing"), 12.5},
            {QStringLiteral("lessonpeek.meta.text"), 12.5},
            {QStringLiteral("lessonpeek.location.text"), 13},
        };
        for (const auto &[key, size] : texts)
            QVERIFY2(qFuzzyCompare(points(key), size), qPrintable(key + u' ' + QString::number(points(key))));
        QCOMPARE(symbol(QStringLiteral("clock")), 11.0);
        QCOMPARE(symbol(QStringLiteral("mappin.and.ellipse")), 11.5);

        // The empty layout's texts are measured in a second view, because one snapshot shows one
        // of the two layouts.
        QVERIFY(show(done));
        QCOMPARE(points(QStringLiteral("lessonpeek.empty.title")), 18.0);
        QVERIFY(qFuzzyCompare(points(QStringLiteral("lessonpeek.empty.subtitle")), 12.5));
    }

    // The bar's fill: the share of the track, between 6 points and the whole width.
    void progress_data()
    {
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<double>("share"); // of the track; -1: no bar; 0: the 6-point least

        QTest::addRow("absent") << std::optional<double>() << -1.0;
        QTest::addRow("0") << std::optional(0.0) << 0.0;
        QTest::addRow("negative") << std::optional(-0.5) << 0.0;
        // NaN answers false to every ordering comparison, so a simple range check can let it
        // through. It has to end at the least width, not in a bar of undefined length.
        QTest::addRow("not a number") << std::optional(std::numeric_limits<double>::quiet_NaN()) << 0.0;
        QTest::addRow("half") << std::optional(0.5) << 0.5;
        QTest::addRow("1") << std::optional(1.0) << 1.0;
        QTest::addRow("1.7") << std::optional(1.7) << 1.0;
        QTest::addRow("infinite") << std::optional(std::numeric_limits<double>::infinity()) << 1.0;
    }

    void progress()
    {
        QFETCH(std::optional<double>, progress);
        QFETCH(double, share);
        WidgetSnapshot snapshot = snapshotWith(WidgetSnapshot::Status::inClass, QStringLiteral("高等数学"));
        snapshot.progress = progress;
        QVERIFY(show(snapshot));
        // An absent progress hides the bar, whereas a progress of 0 still shows it; hence -1 and 0
        // are kept apart in the table.
        QCOMPARE(visible(QStringLiteral("lessonpeek.progress")), share >= 0);
        if (share < 0)
            return;
        QQuickItem *track = findItem(QStringLiteral("lessonpeek.progress.track"));
        QQuickItem *fill = findItem(QStringLiteral("lessonpeek.progress.fill"));
        QCOMPARE(track->height(), 4.0);
        // 338 is the widget's width from the constructor and 16 the margin on each side, which
        // leaves 306.
        QCOMPARE(track->width(), 338.0 - 2 * 16);
        // Half of the track is 153 points. A share of 0 stands for the least fill of 6 points, so
        // that the bar is visible from the start of a class.
        QCOMPARE(fill->width(), share == 0 ? 6.0 : track->width() * share);
    }

    // The accent is drawn opaque whatever its alpha byte; the default when there is no snapshot.
    void accent_data()
    {
        QTest::addColumn<std::optional<WidgetSnapshot>>("snapshot");
        QTest::addColumn<QColor>("accent");

        WidgetSnapshot clear = snapshotWith(WidgetSnapshot::Status::upcoming, QStringLiteral("高等数学"));
        clear.accent = 0x0000A86B;
        WidgetSnapshot opaque = clear;
        opaque.accent = 0xFF00A86B;
        // The low 32 bits are FF00A86B, with 7FFFFF above them. Just the lowest three bytes may
        // reach the colour, which is why all three rows expect the same one.
        WidgetSnapshot wide = clear;
        wide.accent = 0x7FFFFFFF00A86B;
        QTest::addRow("alpha byte 0") << std::optional(clear) << QColor(0x00, 0xA8, 0x6B);
        QTest::addRow("alpha byte FF") << std::optional(opaque) << QColor(0x00, 0xA8, 0x6B);
        QTest::addRow("bits above 32") << std::optional(wide) << QColor(0x00, 0xA8, 0x6B);
    }

    void accent()
    {
        QFETCH(std::optional<WidgetSnapshot>, snapshot);
        QFETCH(QColor, accent);
        // The accent comes from the snapshot and is not adapted to the scheme, so light and dark
        // must give the identical colour.
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            QVERIFY(show(snapshot, scheme));
            QCOMPARE(findItem(QStringLiteral("lessonpeek.pill.dot"))->property("color").value<QColor>(),
                accent);
            QCOMPARE(findItem(QStringLiteral("lessonpeek.pill.label"))->property("color").value<QColor>(),
                accent);
        }
    }

    // Light and dark draw the system's own text colours.
    void appearance()
    {
        // A free day without a title selects the empty layout, whose title is the item read below.
        const std::optional<WidgetSnapshot> snapshot = snapshotWith(WidgetSnapshot::Status::free, QString());
        QVERIFY(show(snapshot, ColorScheme::light));
        QCOMPARE(findItem(QStringLiteral("lessonpeek.empty.title"))->property("color").value<QColor>(),
            QColor(Qt::black));
        QVERIFY(show(snapshot, ColorScheme::dark));
        QCOMPARE(findItem(QStringLiteral("lessonpeek.empty.title"))->property("color").value<QColor>(),
            QColor(Qt::white));
    }

    // Before system 17 the widget lies on the system background itself; from 17 on, on the
    // container's tertiary fill laid over it.
    void background_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("major");
        // True where the drawn colour must equal the plain system background, false where it must
        // differ from it.
        QTest::addColumn<bool>("plain");
        QTest::addRow("light, 16") << false << 16 << true;
        QTest::addRow("dark, 16") << true << 16 << true;
        QTest::addRow("light, 17") << false << 17 << false;
        QTest::addRow("dark, 18") << true << 18 << false;
    }

    void background()
    {
        QFETCH(bool, dark);
        QFETCH(int, major);
        QFETCH(bool, plain);
        // The local `view` hides the member of the same name. No snapshot is needed, since the
        // background is drawn for the not-synced state as well.
        QQuickItem *view = show(std::nullopt, dark ? ColorScheme::dark : ColorScheme::light, major);
        QVERIFY(view);
        const QColor systemBackground = dark ? QColor(Qt::black) : QColor(Qt::white);
        const QColor drawn = findItem(QStringLiteral("lessonpeek.view"))->property("color").value<QColor>();
        // From 17 on the test only asks that the colour differ from black or white; it does not
        // fix the mixed value.
        QCOMPARE(drawn == systemBackground, plain);
        // The fill has to be blended into an opaque colour; a translucent one would also differ
        // from the system background and pass the line above.
        QCOMPARE(drawn.alpha(), 255);
    }

    // The live activity is drawn by views of its own; the widget's views have none for it.
    void otherKindsHaveNoView()
    {
        const TimelineEntry entry {Instant {}, QVariant()};
        // Held by a unique_ptr, so that a view made against expectation is freed when the check
        // below leaves the slot.
        std::unique_ptr<QQuickItem> none(bundle->createView(QStringLiteral("CourseLiveActivity"), entry, {}, *engine));
        QVERIFY(!none);
        QVERIFY(bundle->describe(QStringLiteral("CourseLiveActivity"), entry).is_null());
    }
};

QIHE_TEST_MAIN(TestLessonPeekView)
#include "tst_lessonpeek_view.moc"
