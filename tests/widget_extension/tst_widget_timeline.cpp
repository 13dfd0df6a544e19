// The widget's reader of the stored timeline document: the strict document, the lenient
// entries, the entry shown at an instant, and the App Group preferences it is found in.

#include "app_documents.h"
#include "support/test_main.h"

#include "app_group_preferences.h"
#include "widget_extension/widget_snapshot_store.h"
#include "widget_extension/widget_timeline.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace qihe;
using namespace qihe::lessonpeek;
using namespace qihe::testing;

namespace {

using Instant = WidgetTimeline::Instant;

// "status|title|progress" of what is shown, or "none".
QString line(const std::optional<WidgetSnapshot> &snapshot)
{
    // Kept apart from a snapshot with an empty title, which prints as "done||-", for example.
    if (!snapshot)
        return QStringLiteral("none");
    // QString::number() writes the shortest form within six digits, so a quarter reads "0.25" and
    // the ends of the range "0" and "1". A dash means the snapshot has no progress at all.
    return QStringList {WidgetSnapshot::wireText(snapshot->status), snapshot->title,
        snapshot->progress ? QString::number(*snapshot->progress) : QStringLiteral("-")}
        .join(u'|');
}

std::optional<WidgetTimeline> read(const std::string &text)
{
    return WidgetTimeline::fromText(text);
}

// Stores `text` as the document (none: no key at all) in a fresh App Group folder and reads it
// back through the store.
std::optional<WidgetTimeline> stored(const std::optional<QString> &text)
{
    // The folder is deleted when this function returns, so the timeline handed back must not
    // depend on the file any more.
    QTemporaryDir folder;
    app_group::AppGroupPreferences preferences(folder.path());
    // The unrelated key is written in every case, so without `text` the file exists and merely
    // lacks the document. qFatal() is used because QVERIFY returns nothing and cannot stand in a
    // function that has a result.
    if (!preferences.setValue(QStringLiteral("other"), QStringLiteral("kept"))
        || (text && !preferences.setValue(QString::fromUtf16(app_group::kWidgetSnapshotKey), *text)))
        qFatal("the App Group preferences could not be written");
    return WidgetSnapshotStore::loadTimeline(folder.path());
}

// A document of version 2 expiring far ahead with these entries.
std::string withEntries(const std::string &entries, const std::string &expiresAt = "1e13")
{
    // Both arguments are pasted in as raw JSON, so a row can choose the spelling of a number or
    // put something malformed among the entries. The default expiry of 1e13 ms lies in the year
    // 2286, past every instant the rows ask about.
    return R"({"v":2,"expiresAt":)" + expiresAt + R"(,"entries":[)" + entries + "]}";
}

// Balanced and therefore valid JSON; its depth is all that speaks against it. A reader that
// recursed once per bracket could run out of stack here.
const std::string kDeep = std::string(100'000, '[') + std::string(100'000, ']');

} // namespace

// Bodies that hold raw string literals live outside the test class, which moc would skip.
void loadTimelineRows()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<int>("entries"); // -1: no timeline

    // The text column is an optional because a missing key and an empty stored text are separate
    // cases, though both give no timeline.
    QTest::addRow("no stored text") << std::optional<QString>() << -1;
    QTest::addRow("empty text") << std::optional(QString()) << -1;
    QTest::addRow("null") << std::optional(QStringLiteral("null")) << -1;
    QTest::addRow("not JSON") << std::optional(QStringLiteral("{\"v\":2,")) << -1;
    QTest::addRow("a list") << std::optional(QStringLiteral("[]")) << -1;
    // A missing list is a breach of the shape, while an empty one is accepted: the "v 2.0 decodes"
    // row expects 0 entries, not -1.
    QTest::addRow("no entries") << std::optional(QStringLiteral(R"({"v":2,"expiresAt":1})")) << -1;
    QTest::addRow("entries null")
        << std::optional(QStringLiteral(R"({"v":2,"expiresAt":1,"entries":null})")) << -1;
    QTest::addRow("no v") << std::optional(QStringLiteral(R"({"expiresAt":1,"entries":[]})")) << -1;
    QTest::addRow("v as text")
        << std::optional(QStringLiteral(R"({"v":"2","expiresAt":1,"entries":[]})")) << -1;
    QTest::addRow("v 2.5") << std::optional(QStringLiteral(R"({"v":2.5,"expiresAt":1,"entries":[]})")) << -1;
    // This number is 2^64 − 1. It fits an unsigned 64-bit integer but not a signed one, so a
    // reader that converted it without a check would wrap it to -1.
    QTest::addRow("v beyond 64 bits")
        << std::optional(QStringLiteral(R"({"v":18446744073709551615,"expiresAt":1,"entries":[]})")) << -1;
    QTest::addRow("expiresAt as text")
        << std::optional(QStringLiteral(R"({"v":2,"expiresAt":"1","entries":[]})")) << -1;
    // Two good entries surround the number, and still the result is no timeline rather than a list
    // of two.
    QTest::addRow("one entry a number")
        << std::optional(QString::fromStdString(withEntries(R"({"at":0},7,{"at":1})"))) << -1;
    QTest::addRow("one entry null")
        << std::optional(QString::fromStdString(withEntries(R"({"at":0},null)"))) << -1;
    QTest::addRow("nested 100,000 deep")
        << std::optional(QString::fromStdString(withEntries(R"({"metaTexts":)" + kDeep + "}"))) << -1;
    // Twenty lists are harmless to the stack but deeper than any document goes. The member is an
    // unknown one, so being ignored does not spare it from the depth limit.
    QTest::addRow("an entry nested deeper than a document")
        << std::optional(QString::fromStdString(
               withEntries(R"({"x":)" + std::string(20, '[') + std::string(20, ']') + "}")))
        << -1;
    // Reading accepts another version; it is snapshot() that shows nothing for it, as the "v 3
    // never yields" row in snapshotAtRows() tells.
    QTest::addRow("v 3 decodes") << std::optional(QStringLiteral(R"({"v":3,"expiresAt":1,"entries":[{}]})"))
                                 << 1;
    // A version written with a fraction of zero counts as the whole number 2, unlike the 2.5
    // above.
    QTest::addRow("v 2.0 decodes")
        << std::optional(QStringLiteral(R"({"v":2.0,"expiresAt":1,"entries":[]})")) << 0;
    QTest::addRow("unknown members ignored")
        << std::optional(QStringLiteral(R"({"v":2,"extra":{"a":[1]},"expiresAt":1,"entries":[{},{}]})")) << 2;
    // Past the size a document can have, a text is refused before it is read.
    const std::string shell = withEntries(R"({"title":""})");
    // The shell is the same document with an empty title, so the bound less its size is the number
    // of one-byte characters that fills the text exactly to the bound.
    const std::string fits = withEntries(R"({"title":")" + std::string(WidgetTimeline::kMaxTextBytes - shell.size(), 'x') + R"("})");
    QTest::addRow("text at the size bound") << std::optional(QString::fromStdString(fits)) << 1;
    // A trailing space is legal JSON, so the length is the only reason left to refuse this text.
    QTest::addRow("text a byte longer") << std::optional(QString::fromStdString(fits + " ")) << -1;
    const std::string app = compactJson(appDocument(campusInstant(QStringLiteral("2025-03-13 07:00"))));
    // Ties the reader to what the app really writes: the document made at 07:00 must be read with
    // all of its 11 entries.
    QTest::addRow("the app's document") << std::optional(QString::fromStdString(app)) << 11;
}

void checkUnreadablePreferences()
{
    QTemporaryDir root;
    // This path was not created, so there is neither a folder nor a file to open.
    QVERIFY(!WidgetSnapshotStore::loadTimeline(root.filePath(QStringLiteral("missing"))));
    app_group::AppGroupPreferences preferences(root.path());
    QFile file(preferences.filePath());
    // The file is written by hand, past the preferences class, since setValue() would store the
    // brackets as a text and not as nested lists.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"qihe.widget.snapshot":)" + QByteArray::fromStdString(kDeep) + "}");
    // The QFile stays in scope, so without closing it here its buffered bytes might not be on disk
    // when the store reads.
    file.close();
    QVERIFY(!WidgetSnapshotStore::loadTimeline(root.path()));
}

// A file far larger than any document needs is refused by its size, before it is read: the same
// small document reads beside padding that fills the file to the bound, and not a byte past it.
void checkOversizedPreferences()
{
    // One round puts the file exactly on the bound and the next a single byte past it, so an
    // off-by-one in the comparison fails one of them.
    for (const qint64 over : {0, 1}) {
        QTemporaryDir folder;
        app_group::AppGroupPreferences preferences(folder.path());
        const QString key = QString::fromUtf16(app_group::kWidgetSnapshotKey);
        QVERIFY(preferences.setValue(key, QString::fromStdString(withEntries("{},{}"))));
        // The key is stored with an empty text first, so that its name, quotes and separators are
        // already part of the file size measured next.
        QVERIFY(preferences.setValue(QStringLiteral("padding"), QString()));
        // What is missing up to the bound, plus the extra byte of the second round. Each 'x' adds
        // one byte to the file, since it needs no escaping.
        const qint64 padding = WidgetSnapshotStore::kMaxFileBytes - QFileInfo(preferences.filePath()).size() + over;
        QVERIFY(preferences.setValue(QStringLiteral("padding"), QString(padding, u'x')));
        // Confirms that the arithmetic above hit its mark; otherwise the answer below could be
        // right for the wrong reason.
        QCOMPARE(QFileInfo(preferences.filePath()).size(), WidgetSnapshotStore::kMaxFileBytes + over);
        const std::optional<WidgetTimeline> read = WidgetSnapshotStore::loadTimeline(folder.path());
        QCOMPARE(read.has_value(), over == 0);
        // The preferences themselves still hold the document.
        QVERIFY(preferences.value(key));
    }
}

void entryMembersRows()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("readBack");

    // The three texts that are written even when empty. They stand between the status and the
    // accent because toJson() keeps a fixed order and the result is compared as text.
    const QString defaults = QStringLiteral(R"("title":"","subtitle":"","timeRange":"",)");
    // 4280119256 is 0xFF1D6FD8, the accent an entry gets when it names none; countdown() hands the
    // app's builder the same value.
    QTest::addRow("empty entry") << "{}"
                                 << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    // The reader drops "v" and "updatedAt" and leaves the blanks around the title alone. Times are
    // held as floating-point numbers, so "startsAt":1 comes back as 1.0.
    QTest::addRow("every member")
        << R"({"v":2,"updatedAt":"x","status":"in_class","title":" 高等数学 ","subtitle":"s","timeRange":"08:00 - 09:40",)"
           R"("teacher":"王","progress":0.5,"minutes":50,"week":3,"accent":4280119256,"at":1.5,)"
           R"("startsAt":1,"endsAt":2,"label":"正在上课","trailing":"还剩 50 分钟",)"
           R"("metaIcons":["schedule","person"],"metaTexts":["08:00–09:40","王"],"where":"A101"})"
        << R"({"status":"in_class","title":" 高等数学 ","subtitle":"s","timeRange":"08:00 - 09:40",)"
           R"("teacher":"王","progress":0.5,"minutes":50,"week":3,"accent":4280119256,"at":1.5,)"
           R"("startsAt":1.0,"endsAt":2.0,"label":"正在上课","trailing":"还剩 50 分钟",)"
           R"("metaIcons":["schedule","person"],"metaTexts":["08:00–09:40","王"],"where":"A101"})";
    // A status the reader does not know becomes idle rather than spoiling the entry.
    QTest::addRow("unknown status") << R"({"status":"later"})"
                                    << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    QTest::addRow("status a number") << R"({"status":2})"
                                     << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    // The title, subtitle and time range fall back to empty texts, while the optional members of a
    // wrong type are treated as absent and not written back.
    QTest::addRow("texts of other types")
        << R"({"title":1,"subtitle":null,"timeRange":[],"teacher":{},"label":true,"trailing":2,"where":null})"
        << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    QTest::addRow("accent null") << R"({"accent":null})"
                                 << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    // The digits are right but the type is not: a number inside a text is not converted.
    QTest::addRow("accent text") << R"({"accent":"4280119256"})"
                                 << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    QTest::addRow("accent 1.5") << R"({"accent":1.5})"
                                << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    QTest::addRow("accent beyond 64 bits")
        << R"({"accent":18446744073709551615})" << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    // Whole numbers written with a fraction are taken as integers and come back without it. An
    // accent of 2 has an alpha byte of 0 and is kept so; making it opaque is left to the view.
    QTest::addRow("accent 2.0 and alpha 0")
        << R"({"accent":2.0,"minutes":29022648.0})"
        << R"({"status":"idle",)" + defaults + R"("minutes":29022648,"accent":2})";
    // 9.3e18 is whole but above the signed 64-bit limit of about 9.22e18, so the week is dropped
    // like the minutes of 2.5.
    QTest::addRow("integers that are not whole or not in range")
        << R"({"minutes":2.5,"week":9.3e18,"at":"5","progress":"0.5"})"
        << R"({"status":"idle",)" + defaults + R"("accent":4280119256})";
    // One wrong item drops the whole list, because losing just that item would shift the later
    // texts against their icons. The icons are a member of their own and stay.
    QTest::addRow("a number among the meta texts")
        << R"({"metaTexts":["08:00",3],"metaIcons":["person"]})"
        << R"({"status":"idle",)" + defaults + R"("accent":4280119256,"metaIcons":["person"]})";
    // The reader checks types, not meaning: a negative week and an enormous progress pass through.
    // Limiting the bar's width is up to the view.
    QTest::addRow("negative and huge numbers")
        << R"({"week":-1,"at":-5,"progress":1e308})"
        << R"({"status":"idle",)" + defaults + R"("progress":1e+308,"week":-1,"accent":4280119256,"at":-5.0})";
}

void snapshotAtRows()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<double>("nowMs");
    QTest::addColumn<QString>("shown");

    const auto doc = [](const std::string &text) { return QString::fromStdString(text); };
    // The entries are out of time order on purpose: C begins at 1000 but stands after B, which
    // begins at 2000.
    const std::string abc = R"({"at":0,"title":"A"},{"at":2000,"title":"B"},{"at":1000,"title":"C"})";
    QTest::addRow("v 3 never yields")
        << doc(R"({"v":3,"expiresAt":1e13,"entries":[{"at":0,"title":"A"}]})") << 500.0 << "none";
    QTest::addRow("v 2.0 yields")
        << doc(R"({"v":2.0,"expiresAt":1e13,"entries":[{"at":0,"title":"A"}]})") << 500.0 << "idle|A|-";
    // The expiry is exclusive: at 5000 the document is already void, and the next row, expiring at
    // 5001, still answers.
    QTest::addRow("expiresAt equal to now") << doc(withEntries(R"({"at":0,"title":"A"})", "5000")) << 5000.0
                                            << "none";
    QTest::addRow("expiresAt 1 ms later") << doc(withEntries(R"({"at":0,"title":"A"})", "5001")) << 5000.0
                                          << "idle|A|-";
    QTest::addRow("no entries") << doc(withEntries("")) << 5000.0 << "none";
    QTest::addRow("before every at") << doc(withEntries(abc)) << -1.0 << "none";
    // At 2500 all three have begun. The last one in the document wins, so C is shown although B
    // has the later time.
    QTest::addRow("out of order: last begun in document order") << doc(withEntries(abc)) << 2500.0
                                                                << "idle|C|-";
    // B is not due until 2000, so the search passes over it and must not stop there. C stands last
    // and has begun.
    QTest::addRow("out of order: the later at not yet begun") << doc(withEntries(abc)) << 1500.0
                                                              << "idle|C|-";
    QTest::addRow("out of order: only the first begun") << doc(withEntries(abc)) << 999.0 << "idle|A|-";
    QTest::addRow("same at: the later one wins")
        << doc(withEntries(R"({"at":0,"title":"A"},{"at":0,"title":"B"})")) << 0.0 << "idle|B|-";
    // An entry without a usable time cannot be placed, so it is passed over. Read as 1, the text
    // "1" would have made C the answer at 10.
    QTest::addRow("missing or textual at skipped")
        << doc(withEntries(R"({"at":0,"title":"A"},{"title":"B"},{"at":"1","title":"C"})")) << 10.0
        << "idle|A|-";
    // Times keep their fractions: rounding 1000.25 down would start B a quarter of a millisecond
    // early.
    QTest::addRow("fractional at not yet begun")
        << doc(withEntries(R"({"at":0,"title":"A"},{"at":1000.25,"title":"B"})")) << 1000.0 << "idle|A|-";
    QTest::addRow("fractional at just begun")
        << doc(withEntries(R"({"at":0,"title":"A"},{"at":1000.25,"title":"B"})")) << 1000.25 << "idle|B|-";
    QTest::addRow("fractional expiry not reached")
        << doc(withEntries(R"({"at":0,"title":"A"})", "5000.5")) << 5000.25 << "idle|A|-";
    QTest::addRow("fractional expiry reached")
        << doc(withEntries(R"({"at":0,"title":"A"})", "5000.5")) << 5000.5 << "none";
    // (1250.5 − 1000.5) / (2000.5 − 1000.5) is 0.25, worked out without rounding either bound.
    QTest::addRow("class with fractional bounds")
        << doc(withEntries(R"({"at":0,"status":"in_class","title":"A","startsAt":1000.5,"endsAt":2000.5})"))
        << 1250.5 << "in_class|A|0.25";
    // The stored 0.9 differs from every expected answer, so a row passes only if the progress is
    // worked out from the times.
    const std::string inClass
        = R"({"at":0,"status":"in_class","title":"A","startsAt":1000000,"endsAt":1600000,"progress":0.9})";
    // The plain quotient would be negative here; it is held at 0, just as it is held at 1 once the
    // class is over.
    QTest::addRow("class before its start") << doc(withEntries(inClass)) << 900'000.0 << "in_class|A|0";
    // 150,000 of 600,000 ms have passed, which gives 0.25.
    QTest::addRow("class a quarter through") << doc(withEntries(inClass)) << 1'150'000.0
                                             << "in_class|A|0.25";
    QTest::addRow("class after its end") << doc(withEntries(inClass)) << 2'000'000.0 << "in_class|A|1";
    // Start and end coincide, so there is no length to divide by and the stored value stands.
    QTest::addRow("class of no length keeps its progress")
        << doc(withEntries(R"({"at":0,"status":"in_class","title":"A","startsAt":5,"endsAt":5,"progress":0.9})"))
        << 10.0 << "in_class|A|0.9";
    QTest::addRow("class without an end keeps no progress")
        << doc(withEntries(R"({"at":0,"status":"in_class","title":"A","startsAt":5})")) << 10.0
        << "in_class|A|-";
    // Half of the span has passed, yet 0.7 remains: the progress is worked out for a running class
    // and for no other status.
    QTest::addRow("upcoming keeps the document's progress")
        << doc(withEntries(R"({"at":0,"status":"upcoming","title":"A","startsAt":0,"endsAt":100,"progress":0.7})"))
        << 50.0 << "upcoming|A|0.7";
    // End less start is 3.4e308, beyond what a double can hold, so the length becomes infinite.
    // Dividing by it gives 0, and the result must be that rather than NaN.
    QTest::addRow("class of unbounded length")
        << doc(withEntries(R"({"at":0,"status":"in_class","title":"A","startsAt":-1.7e308,"endsAt":1.7e308})"))
        << 50.0 << "in_class|A|0";

    // The app's own document, written at 07:00 on Thursday.
    const QString app = doc(compactJson(appDocument(campusInstant(QStringLiteral("2025-03-13 07:00")))));
    const auto ms = [](const char *wall) { return epochMilliseconds(campusInstant(QLatin1String(wall))); };
    QTest::addRow("app: before the document") << app << ms("2025-03-13 06:59") << "none";
    QTest::addRow("app: before the first class") << app << ms("2025-03-13 07:30") << "upcoming|高等数学|-";
    // The class runs from 08:00 to 09:40, so 25 of its 100 minutes have passed.
    QTest::addRow("app: in the first class") << app << ms("2025-03-13 08:25") << "in_class|高等数学|0.25";
    QTest::addRow("app: between classes") << app << ms("2025-03-13 09:50") << "upcoming|大学英语|-";
    QTest::addRow("app: after the last class") << app << ms("2025-03-13 12:00") << "done||-";
    QTest::addRow("app: the next day") << app << ms("2025-03-14 09:00") << "free||-";
    // The document expires at the seventh midnight after the day it was written, and that very
    // instant is already too late.
    QTest::addRow("app: at the expiry") << app << ms("2025-03-20 00:00") << "none";
}

void checkSnapshotsAgreeWithSnapshot()
{
    // A fixed seed gives the same entries on every run, so a mismatch can be repeated.
    std::mt19937 random(7);
    std::string entries;
    for (int i = 0; i < 200; ++i) {
        if (i > 0)
            entries += ',';
        // 200 entries share at most 50 different times between 0 and 4900, so many begin together
        // and document order has to decide. Some begin only after the document has expired.
        const int at = int(random() % 50) * 100;
        // About one entry in ten has no time and must be passed over by both ways of asking.
        entries += random() % 10 == 0 ? R"({"title":"x)" + std::to_string(i) + R"("})"
                                      : R"({"at":)" + std::to_string(at) + R"(,"title":"x)" + std::to_string(i)
                + R"(","status":"in_class","startsAt":0,"endsAt":4000})";
    }
    const std::optional<WidgetTimeline> timeline = read(withEntries(entries, "4500"));
    QVERIFY(timeline);
    QList<Instant> instants;
    // Steps of 50 hit the entries' times and the points halfway between them. The range starts
    // before the first possible entry and runs past both the end of the classes at 4000 and the
    // expiry at 4500.
    for (int ms = -100; ms <= 5000; ms += 50)
        instants.append(atMs(ms));
    const QList<std::optional<WidgetSnapshot>> batch = timeline->snapshots(instants);
    // Whole optionals are compared, so the two must agree on when there is nothing to show as well
    // as on every member of what is shown.
    for (qsizetype i = 0; i < instants.size(); ++i)
        QCOMPARE(batch[i], timeline->snapshot(instants[i]));
}

void pillLabelRows()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("pill");

    // An empty label counts as none, and the status supplies the words; a null label in a later
    // row does the same.
    QTest::addRow("idle, empty label") << R"({"status":"idle","label":""})" << "课表待同步";
    QTest::addRow("in class, no label") << R"({"status":"in_class"})" << "正在上课";
    QTest::addRow("upcoming, label null") << R"({"status":"upcoming","label":null})" << "下一节";
    QTest::addRow("free, empty label") << R"({"status":"free","label":""})" << "今天没课";
    QTest::addRow("done, empty label") << R"({"status":"done","label":""})" << "今日课程已结束";
    // A label with text wins whatever the status, which is tried here for all five.
    for (const char *status : {"idle", "in_class", "upcoming", "free", "done"}) {
        QTest::addRow("%s with a label", status)
            << QStringLiteral(R"({"status":"%1","label":"自习"})").arg(QLatin1String(status)) << "自习";
    }
}

void countdownRows()
{
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("trailing");

    // The document written at 00:30 holds entries at 00:30, 08:00, 09:40, 10:00 and 11:40 only:
    // its stored countdowns are those of these instants.
    QTest::addRow("start clock while far") << "2025-03-13 04:30" << "08:00 开始";
    // Exactly three hours ahead the text turns from the start's clock time into a countdown; at
    // 04:30, three and a half hours ahead, it still names 08:00.
    QTest::addRow("three hours to the start") << "2025-03-13 05:00" << "还有 3 小时";
    QTest::addRow("twenty minutes to the start") << "2025-03-13 07:40" << "还有 20 分钟";
    // From the start on, the text counts to the end of the class: 08:00 to 09:40 is 1 hour 40
    // minutes.
    QTest::addRow("class begun") << "2025-03-13 08:00" << "还剩 1 小时 40 分钟";
    QTest::addRow("mid-class") << "2025-03-13 08:25" << "还剩 1 小时 15 分钟";
    QTest::addRow("last minute of the class") << "2025-03-13 09:39" << "还剩 1 分钟";
    QTest::addRow("between the classes") << "2025-03-13 09:50" << "还有 10 分钟";
    QTest::addRow("second class") << "2025-03-13 11:00" << "还剩 40 分钟";
    // The text is present but empty; a missing one would read "<absent>".
    QTest::addRow("after the last class") << "2025-03-13 12:00" << "";
}

void storedCountdownRows()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<double>("nowMs");
    QTest::addColumn<QString>("trailing"); // "<absent>": none

    // 7,200,000 − 1,800,000 leaves 5,400,000 ms, which is 90 minutes, so the stored two hours are
    // replaced.
    QTest::addRow("class in progress")
        << R"({"at":0,"status":"in_class","title":"A","trailing":"还剩 2 小时","endsAt":7200000})" << 1800000.0
        << "还剩 1 小时 30 分钟";
    QTest::addRow("class without an end")
        << R"({"at":0,"status":"in_class","title":"A","trailing":"还剩 2 小时"})" << 1800000.0 << "还剩 2 小时";
    // 1e300 ms cannot be turned into an instant, so the stored text stays rather than a countdown
    // from an overflowed number.
    QTest::addRow("class with an end out of reach")
        << R"({"at":0,"status":"in_class","title":"A","trailing":"x","endsAt":1e300})" << 10.0 << "x";
    QTest::addRow("start out of reach")
        << R"({"at":0,"status":"upcoming","title":"A","trailing":"x","startsAt":-1e300})" << 10.0 << "x";
    // The end is known and a countdown could be worked out, but an entry that shows none must not
    // gain one.
    QTest::addRow("empty trailing stays empty")
        << R"({"at":0,"status":"in_class","title":"A","trailing":"","endsAt":7200000})" << 10.0 << "";
    QTest::addRow("no trailing stays none")
        << R"({"at":0,"status":"upcoming","title":"A","startsAt":7200000})" << 10.0 << "<absent>";
    // Only a class or an upcoming lesson counts down. On a free day even a start time leaves the
    // text alone.
    QTest::addRow("a free day keeps its text")
        << R"({"at":0,"status":"free","title":"A","trailing":"自习","startsAt":7200000})" << 10.0 << "自习";
}

class TestWidgetTimeline : public QObject
{
    Q_OBJECT

private slots:
    // Which stored texts give a timeline at all: a breach of the document's shape gives none,
    // never a shorter one.
    void loadTimeline_data() { loadTimelineRows(); }

    void loadTimeline()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(int, entries);
        const std::optional<WidgetTimeline> timeline = stored(text);
        // -1 stands for no timeline and 0 for one without entries, so the two cannot be confused.
        QCOMPARE(timeline ? int(timeline->entries.size()) : -1, entries);
    }

    // The App Group folder missing altogether, or a preferences file that is not one, reads as
    // no timeline.
    void unreadablePreferences() { checkUnreadablePreferences(); }
    void oversizedPreferences() { checkOversizedPreferences(); }

    // Each member of an entry falls back on its own; the entry is written back under the same
    // keys, in the reader's order, absent members left out.
    void entryMembers_data() { entryMembersRows(); }

    void entryMembers()
    {
        QFETCH(QString, entry);
        QFETCH(QString, readBack);
        const std::optional<WidgetTimeline> timeline = read(withEntries(entry.toStdString()));
        QVERIFY(timeline);
        // Compared as text, so the order of the keys and the spelling of numbers count too: 1 and
        // 1.0 would differ.
        QCOMPARE(QString::fromStdString(timeline->entries.at(0).toJson().dump()), readBack);
        // Written back and read again, the entry is the same.
        const auto again = read(withEntries(timeline->entries.at(0).toJson().dump()));
        QVERIFY(again);
        // The first reading filled in the defaults and dropped what it did not know. Writing and
        // reading again must change nothing further.
        QCOMPARE(again->entries.at(0), timeline->entries.at(0));
    }

    // The state at an instant: the version, the expiry, the document order of the entries and a
    // class's progress at that instant.
    void snapshotAt_data() { snapshotAtRows(); }

    void snapshotAt()
    {
        QFETCH(QString, document);
        QFETCH(double, nowMs);
        QFETCH(QString, shown);
        const std::optional<WidgetTimeline> timeline = read(document.toStdString());
        QVERIFY(timeline);
        QCOMPARE(line(timeline->snapshot(atMs(nowMs))), shown);
        // The batch answer is the same.
        QCOMPARE(line(timeline->snapshots({atMs(nowMs)}).at(0)), shown);
    }

    // The batch answer agrees with the one-by-one answer at every instant, whatever the order of
    // the entries and however many share an instant.
    void snapshotsAgreeWithSnapshot() { checkSnapshotsAgreeWithSnapshot(); }

    // A document of as many entries as fit under the size bound reads in linear time (a
    // builder that rescanned the list after each entry took hours here).
    void longListReadsInLinearTime()
    {
        // Each entry costs three bytes, "{}" and a comma. The 64 bytes set aside hold the rest of
        // the document, which takes fewer than that, so the text stays under the bound.
        const std::size_t count = (WidgetTimeline::kMaxTextBytes - 64) / 3;
        std::string entries;
        entries.reserve(count * 3);
        for (std::size_t i = 0; i < count; ++i)
            entries += i == 0 ? "{}" : ",{}";
        QElapsedTimer timer;
        timer.start();
        const std::optional<WidgetTimeline> timeline = read(withEntries(entries));
        QVERIFY(timeline);
        // Makes sure that the time was spent on reading every entry and not on an early refusal.
        QCOMPARE(std::size_t(timeline->entries.size()), count);
        // The limit is generous because it tells linear from quadratic growth, even on a slow
        // machine; it is no measure of speed.
        QVERIFY2(timer.elapsed() < 20'000, qPrintable(QString::number(timer.elapsed())));
    }

    // The header's countdown at each instant of a timeline, not only at the document's own: in
    // the app's wording, as the app would write it at that instant; every other text as stored.
    void countdown_data() { countdownRows(); }

    void countdown()
    {
        QFETCH(QString, wall);
        QFETCH(QString, trailing);
        const Instant written = campusInstant(QStringLiteral("2025-03-13 00:30"));
        const std::optional<WidgetTimeline> timeline = read(compactJson(appDocument(written)));
        QVERIFY(timeline);
        const Instant at = campusInstant(wall);
        const std::optional<WidgetSnapshot> shown = timeline->snapshot(at);
        QVERIFY(shown);
        QCOMPARE(shown->trailing.value_or(QStringLiteral("<absent>")), trailing);
        const campus::Schedule schedule = thursdaySchedule();
        // Checks the table itself against the app: its builder, asked at the same instant, must
        // give the wording the row expects. A change of wording on one side then shows up here.
        QCOMPARE(trailing,
            campus::WidgetSnapshotBuilder(0xFF1D6FD8).build(schedule.calendar(), at, schedule).trailing);
        QCOMPARE(timeline->snapshots({at}).at(0), shown);

        // Nothing else moved from the entry that applies.
        const double nowMs = WidgetTimeline::millisecondsOf(at);
        auto entry = timeline->entries.crbegin();
        // Finds the applying entry independently, from the back of the document, passing over
        // entries without a time. The loop has no end test and relies on `shown` having been
        // verified, which means that some entry has begun.
        while (!(entry->at && *entry->at <= nowMs))
            ++entry;
        // The trailing text and the progress are the two members that may differ from the stored
        // entry. With both put back, the comparison covers everything else.
        WidgetSnapshot rest = *shown;
        rest.trailing = entry->trailing;
        rest.progress = entry->progress;
        QCOMPARE(rest, *entry);
    }

    // Only a countdown the entry shows is worked out again, and only from times within reach.
    void storedCountdown_data() { storedCountdownRows(); }

    void storedCountdown()
    {
        QFETCH(QString, entry);
        QFETCH(double, nowMs);
        QFETCH(QString, trailing);
        const std::optional<WidgetTimeline> timeline = read(withEntries(entry.toStdString()));
        QVERIFY(timeline);
        const std::optional<WidgetSnapshot> shown = timeline->snapshot(atMs(nowMs));
        QVERIFY(shown);
        QCOMPARE(shown->trailing.value_or(QStringLiteral("<absent>")), trailing);
    }

    void pillLabel_data() { pillLabelRows(); }

    void pillLabel()
    {
        QFETCH(QString, entry);
        QFETCH(QString, pill);
        // The entry is read directly, without a document around it. These are the words that
        // layout_data() expects on the pill when the snapshot brings no label.
        QCOMPARE(WidgetSnapshot::fromJson(nlohmann::json::parse(entry.toStdString())).pillLabel(), pill);
    }
};

QIHE_TEST_GUILESS_MAIN(TestWidgetTimeline)
#include "tst_widget_timeline.moc"
