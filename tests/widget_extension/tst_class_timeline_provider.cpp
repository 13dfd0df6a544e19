// The widget's timeline provider: the host's three requests answered from the stored document,
// a minute entry for six hours and every later instant of the document.

#include "app_documents.h"
#include "support/test_main.h"

#include "app_group_preferences.h"
#include "widget_extension/class_timeline_provider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <set>

using namespace qihe;
using namespace qihe::lessonpeek;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

using Instant = ClassTimelineProvider::Instant;

// A provider over a fresh App Group folder holding `document` (none: nothing stored).
struct ProviderFixture
{
    QTemporaryDir folder;
    ClassTimelineProvider provider {folder.path()};

    explicit ProviderFixture(const std::optional<std::string> &document)
    {
        if (document) {
            app_group::AppGroupPreferences preferences(folder.path());
            if (!preferences.setValue(
                    QString::fromUtf16(app_group::kWidgetSnapshotKey), QString::fromStdString(*document)))
                qFatal("the App Group preferences could not be written");
        }
    }

    ClassTimeline timeline(Instant now) const
    {
        return once<ClassTimeline>([&](const auto &done) { provider.getTimeline(now, done); });
    }

    ClassEntry snapshot(Instant now) const
    {
        return once<ClassEntry>([&](const auto &done) { provider.getSnapshot(now, done); });
    }

    // The answer a request hands its completion, which must run exactly once.
    template<typename Answer, typename Request>
    static Answer once(const Request &request)
    {
        int calls = 0;
        Answer answer;
        request(std::function<void(Answer)>([&](Answer given) {
            ++calls;
            answer = std::move(given);
        }));
        if (calls != 1)
            qFatal("the completion ran %d times", calls);
        return answer;
    }
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 2025-03-13 07:00 campus time, on a whole minute.
const Instant kProviderMorning = campusInstant(QStringLiteral("2025-03-13 07:00"));

} // namespace

// Bodies that hold raw string literals live outside the test class, which moc would skip.
void checkDocumentInstants()
{
    const double nowMs = epochMilliseconds(kProviderMorning);
    const auto entry = [](double at, const char *title) {
        return R"({"at":)" + QString::number(at, 'f', 2).toStdString() + R"(,"title":")" + title + R"("})";
    };
    const double threeDays = nowMs + 3 * 86'400'000.0;
    const double expiry = nowMs + 4 * 86'400'000.0;
    const std::string document = R"({"v":2,"expiresAt":)" + QString::number(expiry, 'f', 0).toStdString()
        + R"(,"entries":[)" + entry(nowMs - 60'000, "earlier") + "," + entry(nowMs, "now") + ","
        + entry(nowMs + 90'500, "between minutes") + "," + entry(nowMs + 300'000.25, "a fraction late") + ","
        + entry(nowMs + 600'000, "ten past") + ","
        + entry(threeDays, "three days") + "]}";
    const ProviderFixture fixture(document);

    const ClassTimeline timeline = fixture.timeline(kProviderMorning);
    // 361 for now and the minutes, one between two minutes, one a fraction of a millisecond
    // after a minute (not rounded onto it), one three days ahead, the expiry; the entry at now
    // and the one on a whole minute add nothing.
    QCOMPARE(timeline.entries.size(), 361 + 4);
    std::set<Instant> dates;
    for (const ClassEntry &entry : timeline.entries)
        dates.insert(entry.date);
    QCOMPARE(qsizetype(dates.size()), timeline.entries.size());

    const auto at = [&](double ms) {
        for (const ClassEntry &entry : timeline.entries) {
            if (entry.date == atMs(ms))
                return entry.snapshot ? entry.snapshot->title : QStringLiteral("empty");
        }
        return QStringLiteral("no entry");
    };
    QCOMPARE(at(nowMs), QStringLiteral("now"));
    QCOMPARE(at(nowMs + 60'000), QStringLiteral("now"));
    QCOMPARE(at(nowMs + 90'500), QStringLiteral("between minutes"));
    QCOMPARE(at(nowMs + 300'000), QStringLiteral("between minutes"));
    QCOMPARE(at(nowMs + 300'000.25), QStringLiteral("a fraction late"));
    QCOMPARE(at(nowMs + 360'000), QStringLiteral("a fraction late"));
    QCOMPARE(at(nowMs + 600'000), QStringLiteral("ten past"));
    QCOMPARE(at(threeDays), QStringLiteral("three days"));
    QCOMPARE(at(expiry), QStringLiteral("empty"));
    QCOMPARE(timeline.entries.last().date, atMs(expiry));
    QCOMPARE(timeline.reloadAfter, kProviderMorning + 6h);

    // The snapshot request shows the state at now.
    QCOMPARE(fixture.snapshot(kProviderMorning).snapshot->title, QStringLiteral("now"));
}

void snapshotFallsBackToTheSampleRows()
{
    QTest::addColumn<std::string>("document");
    QTest::addColumn<int>("firstShownMinute"); // -1: never within the horizon
    QTest::addColumn<int>("entries"); // the minutes, and the expiry when it lies ahead

    const std::string later
        = std::to_string(qint64(epochMilliseconds(kProviderMorning)) + 30 * 60'000);
    QTest::addRow("expired") << std::string(R"({"v":2,"expiresAt":0,"entries":[{"at":0,"title":"A"}]})") << -1 << 361;
    QTest::addRow("another version")
        << std::string(R"({"v":1,"expiresAt":1e15,"entries":[{"at":0,"title":"A"}]})") << -1 << 362;
    QTest::addRow("nothing begun yet")
        << R"({"v":2,"expiresAt":1e15,"entries":[{"at":)" + later + R"(,"title":"A"}]})" << 30 << 362;
    QTest::addRow("unreadable") << std::string(R"({"v":2,"expiresAt":1e15})") << -1 << 361;
}

class TestClassTimelineProvider : public QObject
{
    Q_OBJECT

private slots:
    // Without a document: now, every whole minute after it up to the horizon and the horizon,
    // all without a snapshot; the snapshot request gets the sample.
    void withoutDocument_data()
    {
        QTest::addColumn<Instant>("now");
        QTest::addColumn<int>("entries");

        QTest::addRow("now on a whole minute") << kProviderMorning << 361;
        QTest::addRow("now between minutes") << kProviderMorning + 12'345'678us << 362;
        QTest::addRow("now a microsecond before a minute") << kProviderMorning - 1us << 362;
    }

    void withoutDocument()
    {
        QFETCH(Instant, now);
        QFETCH(int, entries);
        const ProviderFixture fixture(std::nullopt);

        const ClassTimeline timeline = fixture.timeline(now);
        QCOMPARE(timeline.entries.size(), entries);
        QCOMPARE(timeline.entries.first().date, now);
        QCOMPARE(timeline.entries.last().date, now + 6h);
        QCOMPARE(timeline.reloadAfter, now + 6h);
        for (qsizetype i = 0; i < timeline.entries.size(); ++i) {
            QVERIFY(!timeline.entries[i].snapshot);
            if (i > 0) {
                QVERIFY(timeline.entries[i - 1].date < timeline.entries[i].date);
                QVERIFY(timeline.entries[i].date - timeline.entries[i - 1].date <= 1min);
            }
            if (i > 0 && i + 1 < timeline.entries.size())
                QCOMPARE(timeline.entries[i].date.time_since_epoch() % 1min, 0us);
        }

        QCOMPARE(fixture.snapshot(now), (ClassEntry {now, ClassTimelineProvider::sample()}));
        QCOMPARE(fixture.provider.placeholder(now), (ClassEntry {now, ClassTimelineProvider::sample()}));
    }

    // The document's instants join the minutes: once each, and however far ahead; the expiry
    // ends in the empty state.
    void documentInstants() { checkDocumentInstants(); }

    // A stored document that shows nothing at now: the snapshot request gets the sample, the
    // timeline entries stay empty until something begins.
    void snapshotFallsBackToTheSample_data() { snapshotFallsBackToTheSampleRows(); }

    void snapshotFallsBackToTheSample()
    {
        QFETCH(std::string, document);
        QFETCH(int, firstShownMinute);
        QFETCH(int, entries);
        const ProviderFixture fixture(document);

        QCOMPARE(fixture.snapshot(kProviderMorning).snapshot, ClassTimelineProvider::sample());
        const ClassTimeline timeline = fixture.timeline(kProviderMorning);
        QCOMPARE(timeline.entries.size(), entries);
        for (qsizetype minute = 0; minute < 361; ++minute) {
            const bool shown = firstShownMinute >= 0 && minute >= firstShownMinute;
            QCOMPARE(timeline.entries[minute].snapshot.has_value(), shown);
        }
    }

    // The app's own document: the class shown changes at its starts and ends, and the progress
    // of a class moves on with every minute entry.
    void appDocument()
    {
        const ProviderFixture fixture(compactJson(testing::appDocument(kProviderMorning)));
        const QString file = app_group::AppGroupPreferences(fixture.folder.path()).filePath();
        const QByteArray stored = contents(file);
        const ClassTimeline timeline = fixture.timeline(kProviderMorning);
        (void)fixture.snapshot(kProviderMorning);
        // The requests read the file and leave it, and its folder, as they were.
        QCOMPARE(contents(file), stored);
        QCOMPARE(QDir(fixture.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        // The minutes, plus the six coming midnights beyond the horizon and the expiry.
        QCOMPARE(timeline.entries.size(), 361 + 6 + 1);

        QStringList changes;
        std::optional<WidgetSnapshot> previous;
        for (const ClassEntry &entry : timeline.entries) {
            const QString title = entry.snapshot ? entry.snapshot->title : QStringLiteral("-");
            if (!previous || previous->title != title || previous->status != entry.snapshot->status) {
                const qint64 minutes = std::chrono::floor<std::chrono::minutes>(entry.date - kProviderMorning).count();
                changes.append(QStringLiteral("+%1 %2 %3")
                        .arg(minutes)
                        .arg(entry.snapshot ? WidgetSnapshot::wireText(entry.snapshot->status) : QStringLiteral("none"))
                        .arg(title));
            }
            previous = entry.snapshot;
            if (entry.snapshot && entry.snapshot->status == WidgetSnapshot::Status::inClass) {
                const auto starts = atMs(*entry.snapshot->startsAt);
                const double share = double((entry.date - starts).count()) / double((100min).count() * 60'000'000);
                QCOMPARE(*entry.snapshot->progress, share);
            }
        }
        const QStringList expected {
            u"+0 upcoming 高等数学"_qs,
            u"+60 in_class 高等数学"_qs,
            u"+160 upcoming 大学英语"_qs,
            u"+180 in_class 大学英语"_qs,
            u"+280 done "_qs,
            u"+1020 free "_qs, // the next campus midnight, beyond the horizon
            u"+9660 none -"_qs, // the expiry, campus midnight seven days on
        };
        QCOMPARE(changes, expected);
    }
};

QIHE_TEST_GUILESS_MAIN(TestClassTimelineProvider)
#include "tst_class_timeline_provider.moc"
