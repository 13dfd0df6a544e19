// The service-operations repository over the real transport, an in-process backend and the real
// store on an in-memory secure store: how update decisions are checked, kept and locked, what the
// restore makes of the stored item, how feedback and its receipts travel, and the local saves.

#include "core/network/v2_failure.h"
#include "core/network/v2_transport.h"
#include "features/ops/data/default_ops_repository.h"
#include "features/ops/data/secure_ops_store.h"
#include "features/ops/domain/format_error.h"
#include "support/event_loop.h"
#include "support/fake_backend.h"
#include "support/json_compare.h"
#include "support/memory_secure_storage.h"
#include "support/scripted_http_client.h"
#include "support/test_main.h"

#include <QPromise>
#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;
using namespace std::chrono_literals;

using Operation = platform::SecureStorageOperation;
using Answer = std::function<network::HttpResponse(const FakeBackend &, const FakeBackend::Opened &)>;

namespace {

// The key under which the store keeps its one item. It ends in the backend's address, since
// restart() hands the client's base URL to the store. Values planted here have to sit under
// exactly the key the store reads, or a restore would find nothing.
const QString kItem = QStringLiteral("qihe.ops.v1.https://backend.test");
// Marks a member that is left out altogether, which differs from a member that is present and
// null: the "cleared lock" row passes the text "null" for that. The angle brackets keep it from
// being valid JSON, so it cannot be mistaken for a real value.
const QString kAbsent = QStringLiteral("<absent>");

// Throws on malformed text, so a mistyped row ends its test instead of passing as an empty value.
Json parsed(const QString &text)
{
    return Json::parse(text.toStdString());
}

QString textOf(const Json &value)
{
    return fromUtf8(value.dump());
}

// The build number also shapes the id and the version: 10 gives "rel-10" and "1.0.10". The
// defaults describe a release this app accepts; rows about a wrong platform or channel override
// just that one argument.
Json release(qint64 build, const char *platform = "ios", const char *channel = "stable")
{
    return Json {{"id", "rel-" + std::to_string(build)}, {"platform", platform}, {"channel", channel},
        {"version", "1.0." + std::to_string(build)}, {"downloadUrl", "https://dl.example.edu/app.ipa"},
        {"buildNumber", build}, {"sha256", "ab12"}};
}

// For updates with nothing but a policy and a target. Rows that need checkedAt, currentLatest or
// minSupportedBuild build their object themselves.
QString updateText(const char *policy, const Json &target)
{
    return textOf(Json {{"policy", policy}, {"target", target}});
}

// A bootstrap answer around `update` (left out when absent).
Json bootstrapData(const Json &update)
{
    // A discarded value stands for "no update member"; a null would still be written as a member.
    // All members carry values worth comparing, so a test that loses one of them on the way
    // through the store fails on the whole bootstrap.
    Json data = Json {{"maintenance", {{"enabled", false}, {"title", "维护"}}}};
    if (!update.is_discarded())
        data["update"] = update;
    // Json::array is spelled out so that the braces around the single announcement make a list of
    // one object.
    data["announcements"] = Json::array(
        {{{"id", "a1"}, {"revision", 2}, {"title", "停电通知"}, {"placements", {"home", "modal"}}}});
    data["features"] = Json {{"campus.card", {{"enabled", false}, {"notice", "校园卡维护中"}}}};
    data["config"] = Json {{"refreshCooldownSeconds", 60}, {"diagnosticsEnabled", false}};
    return data;
}

// Newer than installed build 9 and already reached on build 10, so the same update serves for both
// sides of that comparison.
Json optionalFromTen()
{
    return Json {{"policy", "optional"}, {"target", release(10)}};
}

// The stored form of a kept bootstrap. `build` is the installed build that fetched it, not the
// build of the offered release: a record of build 8 is ignored once build 9 runs.
Json cacheRecord(qint64 build, const Json &data, const char *platform = "ios", const char *channel = "stable")
{
    return Json {{"platform", platform}, {"channel", channel}, {"buildNumber", build}, {"data", data}};
}

// The stored form of a lock. Unlike the cache record it names no installed build, because a lock
// has to hold across app updates until its target is reached; it is judged by the target's build
// number instead.
Json lockRecord(const Json &update, const char *channel = "stable")
{
    return Json {{"platform", "ios"}, {"channel", channel}, {"update", update}};
}

// Version and system version stay fixed because the payload tests expect "1.0.2" and "17.5"
// literally; just the build decides how an update is judged.
AppIdentity installed(qint64 build)
{
    return AppIdentity(QStringLiteral("1.0.2"), build, QStringLiteral("17.5"));
}

// "optional target 10", "none latest 9 checked 100".
QString describe(const UpdateDecision &decision)
{
    // Parts that are missing add nothing to the text, so one string comparison catches a wrong
    // policy, a missing release and one that should not be there.
    QString text = QString(nameOf(decision.policy()));
    if (decision.target())
        text += QStringLiteral(" target %1").arg(decision.target()->buildNumber());
    if (decision.currentLatest())
        text += QStringLiteral(" latest %1").arg(decision.currentLatest()->buildNumber());
    // Written as whole seconds since the epoch, the same unit the answers use: a checkedAt of 100
    // reads "checked 100".
    if (decision.checkedAt())
        text += QStringLiteral(" checked %1")
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(
                        decision.checkedAt()->time_since_epoch())
                             .count());
    return text;
}

/// What a repository call ended with: its value, or its failure as "format: <message>",
/// "v2: <code>", "storage" or "other".
template <typename T> struct Outcome
{
    // Empty exactly when the call threw.
    std::optional<T> value;
    // Empty when there is a value, so a comparison with an expected failure also fails if the call
    // succeeds.
    QString failure;
};

// Rethrows the stored exception to sort it by type. The catch-all has to come last. A FormatError
// without a message gives "format: " with nothing after it, which several rows expect literally.
QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FormatError &failure) {
        return QStringLiteral("format: ") + failure.message();
    } catch (const network::V2Failure &failure) {
        return QStringLiteral("v2: ") + failure.code();
    } catch (const platform::SecureStorageError &) {
        return QStringLiteral("storage");
    } catch (...) {
        return QStringLiteral("other");
    }
}

// Turns a throwing task into one that completes with an Outcome, so tests can compare failures as
// text. The task is taken by value: it lives in this coroutine's frame and stays valid while the
// caller holds the result unfinished, as restoreWaitsForTheIdentity does.
template <typename T> QCoro::Task<Outcome<T>> outcomeOf(QCoro::Task<T> call)
{
    std::exception_ptr error;
    try {
        T value = co_await std::move(call);
        co_return Outcome<T> {std::move(value), QString()};
    } catch (...) {
        // Kept as a pointer so that failureText can rethrow it after this handler has ended.
        error = std::current_exception();
    }
    co_return Outcome<T> {std::nullopt, failureText(error)};
}

// The counterpart of outcomeOf for tasks without a value: "ok" or the failure text.
QCoro::Task<QString> endOf(QCoro::Task<> call)
{
    std::exception_ptr error;
    try {
        co_await std::move(call);
        co_return QStringLiteral("ok");
    } catch (...) {
        error = std::current_exception();
    }
    co_return failureText(error);
}

// Blocks the test but keeps an event loop running until the task is done, so queued replies and
// storage answers can arrive meanwhile.
template <typename T> Outcome<T> run(QCoro::Task<T> call)
{
    return QCoro::waitFor(outcomeOf(std::move(call)));
}

QString ended(QCoro::Task<> call)
{
    return QCoro::waitFor(endOf(std::move(call)));
}

// An identity that is known at once, for tests where waiting for it is not the point.
QFuture<AppIdentity> ready(const AppIdentity &identity)
{
    return QtFuture::makeReadyFuture(identity);
}

} // namespace

// Qt Test calls init() before each data row, so client, backend, storage and repository start
// fresh every time. The repository is declared after the clock it is given and is therefore
// destroyed before it.
class TestDefaultOpsRepository : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedHttpClient> client;
    std::unique_ptr<FakeBackend> backend;
    std::shared_ptr<OpsApi> api;
    // Outlives the repositories made by restart(), which is what lets a later one find what an
    // earlier one saved.
    std::shared_ptr<MemorySecureStorage> storage;
    // Not reset by init(), so tests may move it forward but should not count on an absolute time.
    async::ManualClock clock;
    std::unique_ptr<DefaultOpsRepository> repository;
    // Answers by path without the "/api/v2/" prefix, as in "app/bootstrap". They are looked up
    // when a request arrives, so a test can change them between calls.
    QMap<QString, Answer> routes;
    // The requests in the order they came, including those that end in the 404 for an unknown
    // path.
    QList<FakeBackend::Opened> opened;

    // A new repository over the same backend and item, as after a restart.
    void restart()
    {
        // The storage is passed on, while everything the old repository held in memory is gone:
        // receipts it could not save and the context of the last error. The first prefix is what
        // gets "qh2_secret" hidden in anErrorIsReportedOnceWithTheClientFields.
        repository = std::make_unique<DefaultOpsRepository>(api,
            std::make_shared<SecureOpsStore>(storage, client->baseUrl()), clock,
            QStringList {QStringLiteral("qh2_"), QStringLiteral("qh2r_")});
    }

    // Replaces any earlier answer for the path. The data is captured by copy, so a temporary may
    // be passed.
    void answer(const QString &path, const Json &data)
    {
        routes[path] = [data](const FakeBackend &b, const FakeBackend::Opened &request) {
            return b.success(request, data);
        };
    }

    // A rejection with status 400. The code is what a failed call shows again as "v2: <code>".
    void answerError(const QString &path, const QString &code)
    {
        routes[path] = [code](const FakeBackend &b, const FakeBackend::Opened &request) {
            return b.error(request, 400, Json {{"code", code.toStdString()}, {"message", "请求无效"}});
        };
    }

    // The payloads sent to one path, oldest first, and an empty list if it was never called.
    // Callers that have not checked the size read it with value(0), which gives a default value
    // instead of going out of range.
    QList<Json> payloadsTo(const QString &path) const
    {
        QList<Json> payloads;
        for (const auto &request : opened) {
            if (QString::fromStdString(request.path) == QStringLiteral("/api/v2/") + path)
                payloads.append(request.payload);
        }
        return payloads;
    }

    // A null value when nothing has been stored, so the result can be compared without checking
    // first.
    Json storedItem() const
    {
        const auto text = storage->value(kItem);
        return text ? parsed(*text) : Json();
    }

    // Restarts before restoring, so the state can come from nothing but the stored item. The new
    // repository stays in place, and later calls in the same test work on what was restored.
    OpsState restored(const AppIdentity &identity)
    {
        restart();
        const auto outcome = run(repository->restore(ready(identity)));
        // QVERIFY would not compile here, because it leaves the function with a bare return while
        // this one must return a state.
        if (!outcome.value)
            qFatal("restore failed: %s", qPrintable(outcome.failure));
        return *outcome.value;
    }

private slots:
    void init()
    {
        client = std::make_shared<ScriptedHttpClient>();
        backend = std::make_unique<FakeBackend>();
        client->setHandler(backend->handler());
        api = std::make_shared<OpsApi>(std::make_shared<network::V2Transport>(client));
        storage = std::make_shared<MemorySecureStorage>();
        routes.clear();
        opened.clear();
        // Captures the fixture and reads `routes` at the time of the request, which is why answers
        // set after init() still apply.
        backend->setOperation([this](const FakeBackend &b, const FakeBackend::Opened &request) {
            opened.append(request);
            // "/api/v2/releases/check" becomes "releases/check", the form used as key in `routes`.
            const QString path = QString::fromStdString(request.path).mid(int(qstrlen("/api/v2/")));
            // A call the test did not expect is refused instead of quietly accepted, so it shows
            // up as "v2: not_found".
            if (!routes.contains(path))
                return b.error(request, 404, Json {{"code", "not_found"}, {"message", "无此接口"}});
            return routes.value(path)(b, request);
        });
        // Comes last because the repository is built from the api, the storage and the client's
        // base URL.
        restart();
    }

    // Every update object that enters the app, from the bootstrap or from a check, is held to the
    // same rules against installed build 9; an accepted one is kept with its bootstrap, and a forced
    // one also as the lock that outlives restarts (anything else clears an earlier lock).
    void updateDecisions_data()
    {
        QTest::addColumn<QString>("update"); // "<absent>": the bootstrap answer has none
        QTest::addColumn<QString>("decision"); // or the failure
        // Whether the item holds this very update as its lock afterwards.
        QTest::addColumn<bool>("locked");

        QTest::addRow("none") << R"({"policy":"none"})"
                              << "none" << false;
        QTest::addRow("optional newer build")
            << updateText("optional", release(10)) << "optional target 10" << false;
        // Build 9 is not newer than installed build 9, so there is nothing to offer: the policy
        // falls to none and the target is reported as the latest release.
        QTest::addRow("optional of the installed build")
            << textOf(Json {{"policy", "optional"}, {"target", release(9)}, {"checkedAt", 100}})
            << "none latest 9 checked 100" << false;
        // Target 8 lies below installed build 9, so even a forced update is void. The latest
        // release shown is 11, from currentLatest, and not the skipped target.
        QTest::addRow("forced older build keeps the latest release")
            << textOf(Json {{"policy", "force"}, {"target", release(8)}, {"currentLatest", release(11)}})
            << "none latest 11" << false;
        QTest::addRow("forced newer build")
            << textOf(Json {{"policy", "force"}, {"target", release(10)}, {"minSupportedBuild", 10}})
            << "force target 10" << true;
        QTest::addRow("android release")
            << updateText("optional", release(10, "android")) << "format: 更新制品不匹配" << false;
        QTest::addRow("beta channel")
            << updateText("force", release(10, "ios", "beta")) << "format: 更新制品不匹配" << false;
        // The platform is checked even where the policy offers nothing.
        QTest::addRow("none naming an android release")
            << updateText("none", release(10, "android")) << "format: 更新制品不匹配" << false;
        // The match is checked before the build numbers are compared: build 9 would otherwise
        // count as already reached and the wrong platform would pass unnoticed.
        QTest::addRow("android release already reached")
            << updateText("optional", release(9, "android")) << "format: 更新制品不匹配" << false;
        QTest::addRow("optional without target") << R"({"policy":"optional","target":null})"
                                                 << "format: 缺少更新制品" << false;
        // Policy names are compared with their case, so "Force" is an unknown policy and not a
        // forced update.
        QTest::addRow("policy in capitals")
            << updateText("Force", release(10)) << "format: 无效的更新策略" << false;
        QTest::addRow("release build 0")
            << updateText("optional", release(0)) << "format: 无效的版本或修订号" << false;
        QTest::addRow("no update") << kAbsent << "format: 无效的更新响应" << false;
        // The quotes belong to the value: this is the JSON string "optional" in place of an update
        // object.
        QTest::addRow("update as text") << R"("optional")"
                                        << "format: 无效的更新响应" << false;
    }

    void updateDecisions()
    {
        QFETCH(QString, update);
        QFETCH(QString, decision);
        QFETCH(bool, locked);

        // The discarded value tells bootstrapData to leave the member out, and it is no object, so
        // such a row also skips the check below.
        const Json updateJson = update == kAbsent ? Json(Json::value_t::discarded) : parsed(update);
        // An earlier lock makes both endings visible: an accepted update has to replace or clear
        // it, a refused one has to leave it as it was.
        const Json earlier = Json {{"lockedForceUpdateJson", lockRecord(optionalFromTen())}};
        // A check's answer is the update object itself, so only objects can come that way.
        const bool checkable = updateJson.is_object();
        for (const bool viaCheck : {false, true}) {
            if (viaCheck && !checkable)
                continue;
            // Planted again for each way in. Otherwise the check would find the cache and lock
            // that the bootstrap had just written.
            storage->setValue(kItem, textOf(earlier));
            restart();
            Json data;
            QString got;
            if (viaCheck) {
                answer(QStringLiteral("releases/check"), updateJson);
                const auto outcome = run(repository->checkUpdate(installed(9)));
                got = outcome.value ? describe(*outcome.value) : outcome.failure;
                // No bootstrap is kept in the planted item, so the check creates a record whose
                // data holds the update and nothing else.
                data = Json {{"update", updateJson}};
            } else {
                data = bootstrapData(updateJson);
                answer(QStringLiteral("app/bootstrap"), data);
                const auto outcome = run(repository->bootstrap(installed(9)));
                got = outcome.value ? describe(outcome.value->update()) : outcome.failure;
                // The decision is taken from the outcome itself, as it was compared above; this
                // compares the remaining members with the answer.
                if (outcome.value)
                    QVERIFY(*outcome.value == OpsBootstrap::fromJson(data, outcome.value->update()));
            }
            QCOMPARE(got, decision);

            if (decision.startsWith(u"format")) {
                // The whole item is compared: a refused update writes neither a cache nor a change
                // to the lock.
                QCOMPARE_JSON(storedItem(), earlier);
                continue;
            }
            QCOMPARE_JSON(storedItem()["cachedBootstrapJson"], cacheRecord(9, data));
            // Reading a missing member gives null as well, so a lock that was removed and one that
            // was set to null both count as cleared.
            QCOMPARE_JSON(storedItem()["lockedForceUpdateJson"], locked ? lockRecord(updateJson) : Json());
        }
    }

    // A check refreshes the update of the kept bootstrap and leaves the rest of it alone.
    void aCheckUpdatesTheKeptBootstrap()
    {
        // Starts from an optional build 10 so that the forced build 12 of the check differs in
        // both policy and target.
        answer(QStringLiteral("app/bootstrap"), bootstrapData(optionalFromTen()));
        QVERIFY(run(repository->bootstrap(installed(9))).value);
        const Json forced = Json {{"policy", "force"}, {"target", release(12)}};
        answer(QStringLiteral("releases/check"), forced);
        QVERIFY(run(repository->checkUpdate(installed(9))).value);

        const OpsState state = restored(installed(9));
        QCOMPARE(describe(state.update()), QStringLiteral("force target 12"));
        // The cast limits the comparison to the bootstrap part of the state and leaves the local
        // marks out. The expected value is the first answer with just its update exchanged.
        QVERIFY(static_cast<const OpsBootstrap &>(state)
            == OpsBootstrap::fromJson(bootstrapData(forced), state.update()));
    }

    // The store is a head start for the next run only: the fetched answer is used all the same.
    void anAnswerIsUsedWhenItCannotBeKept_data()
    {
        QTest::addColumn<bool>("unreadableItem");
        QTest::addRow("store refuses writes") << false;
        QTest::addRow("item unreadable") << true;
    }

    void anAnswerIsUsedWhenItCannotBeKept()
    {
        QFETCH(bool, unreadableItem);

        // A list is valid JSON but not the object the item has to be, so this row fails on
        // reading, while the other one reads well and fails on writing.
        if (unreadableItem)
            storage->setValue(kItem, QStringLiteral("[]"));
        else
            storage->failAlways(Operation::Write);
        answer(QStringLiteral("app/bootstrap"), bootstrapData(optionalFromTen()));
        answer(QStringLiteral("releases/check"), Json {{"policy", "force"}, {"target", release(11)}});
        const auto bootstrap = run(repository->bootstrap(installed(9)));
        QVERIFY2(bootstrap.value, qPrintable(bootstrap.failure));
        QCOMPARE(describe(bootstrap.value->update()), QStringLiteral("optional target 10"));
        const auto check = run(repository->checkUpdate(installed(9)));
        QVERIFY2(check.value, qPrintable(check.failure));
        QCOMPARE(describe(*check.value), QStringLiteral("force target 11"));
        // In the unreadable row this also shows that a damaged item is not overwritten with fresh
        // data.
        QCOMPARE(storage->writtenValues(kItem), QStringList());
    }

    void backendFailuresReachTheCaller()
    {
        // All four calls get the same code, so it has to reach the caller unchanged whichever way
        // it travels.
        for (const char *path : {"app/bootstrap", "releases/check", "announcements/list", "feedback/submit"})
            answerError(QString::fromLatin1(path), QStringLiteral("invalid_input"));
        QCOMPARE(run(repository->bootstrap(installed(9))).failure, QStringLiteral("v2: invalid_input"));
        QCOMPARE(run(repository->checkUpdate(installed(9))).failure, QStringLiteral("v2: invalid_input"));
        QCOMPARE(run(repository->announcements(installed(9))).failure, QStringLiteral("v2: invalid_input"));
        QCOMPARE(run(repository->submitFeedback(
                         installed(9), QStringLiteral("ui"), std::nullopt, QStringLiteral("无法登录"), false))
                     .failure,
            QStringLiteral("v2: invalid_input"));
        // A failed call leaves no trace in the store, so the next start works with what was kept
        // before.
        QCOMPARE(storage->writtenValues(kItem), QStringList());
    }

    // What a start makes of the kept bootstrap and of a forced-update lock.
    void restoredDecision_data()
    {
        QTest::addColumn<QString>("cached"); // "cachedBootstrapJson", or "<absent>"
        QTest::addColumn<QString>("lock"); // "lockedForceUpdateJson", or "<absent>"
        QTest::addColumn<int>("build"); // installed
        QTest::addColumn<QString>("decision");
        QTest::addColumn<bool>("fromCache"); // the bootstrap is the cached one, not the built-in one

        // The cached update offers build 10; the rows vary who kept it and which build now runs.
        const Json data = bootstrapData(optionalFromTen());
        const auto cache = [&data](qint64 build) { return textOf(cacheRecord(build, data)); };
        const Json force10 = Json {{"policy", "force"}, {"target", release(10)}};
        const QString lock10 = textOf(lockRecord(force10));

        QTest::addRow("nothing stored") << kAbsent << kAbsent << 9 << "none" << false;
        QTest::addRow("cache of this build") << cache(9) << kAbsent << 9 << "optional target 10" << true;
        // The cache counts only for the build that fetched it. Build 9 therefore starts from the
        // built-in bootstrap, although the kept update would still be newer than 9.
        QTest::addRow("cache of an earlier build") << cache(8) << kAbsent << 9 << "none" << false;
        QTest::addRow("cache of another channel")
            << textOf(cacheRecord(9, data, "ios", "beta")) << kAbsent << 9 << "none" << false;
        QTest::addRow("cache of another platform")
            << textOf(cacheRecord(9, data, "android")) << kAbsent << 9 << "none" << false;
        // The text "9" is not taken for the number 9, so the record does not match the installed
        // build.
        QTest::addRow("cache build as text")
            << textOf(Json {{"platform", "ios"}, {"channel", "stable"}, {"buildNumber", "9"}, {"data", data}})
            << kAbsent << 9 << "none" << false;
        QTest::addRow("cache without data object")
            << textOf(cacheRecord(9, Json::array())) << kAbsent << 9 << "none" << false;
        // An optional update without a target cannot be used, but that costs only the decision:
        // announcements, features and config still come from the cache.
        QTest::addRow("cached update unreadable")
            << textOf(cacheRecord(9, bootstrapData(Json {{"policy", "optional"}}))) << kAbsent << 9 << "none"
            << true;
        // The record has to be one of build 10 to be used at all. Its target is build 10 too, so
        // the offer turns into the latest release.
        QTest::addRow("cached update since installed")
            << cache(10) << kAbsent << 10 << "none latest 10" << true;
        // The lock needs no cache beside it: the app is held at the forced update even with the
        // built-in bootstrap.
        QTest::addRow("forced lock without cache") << kAbsent << lock10 << 9 << "force target 10" << false;
        QTest::addRow("forced lock over the cached decision")
            << cache(9) << textOf(lockRecord(Json {{"policy", "force"}, {"target", release(12)}})) << 9
            << "force target 12" << true;
        // Reaching the target is enough: 10 is not below 10, so the lock no longer holds. The
        // release is not reported as the latest either, unlike in the cached case above.
        QTest::addRow("forced lock once installed") << kAbsent << lock10 << 10 << "none" << false;
        QTest::addRow("forced lock on a newer build") << kAbsent << lock10 << 11 << "none" << false;
        // Only a forced update can act as a lock. This one is passed over and the cached offer of
        // build 10 stands, not the locked build 12.
        QTest::addRow("lock of an optional update")
            << cache(9) << textOf(lockRecord(Json {{"policy", "optional"}, {"target", release(12)}})) << 9
            << "optional target 10" << true;
        QTest::addRow("lock of another channel")
            << kAbsent << textOf(lockRecord(force10, "beta")) << 9 << "none" << false;
        // The lock's update is the text "force" where an object belongs. The lock is ignored and
        // the restore goes on with the cache.
        QTest::addRow("lock unreadable")
            << cache(9) << textOf(lockRecord("force")) << 9 << "optional target 10" << true;
        QTest::addRow("lock for an android release")
            << kAbsent << textOf(lockRecord(Json {{"policy", "force"}, {"target", release(10, "android")}}))
            << 9 << "none" << false;
        QTest::addRow("cleared lock") << cache(9) << "null" << 9 << "optional target 10" << true;
    }

    void restoredDecision()
    {
        QFETCH(QString, cached);
        QFETCH(QString, lock);
        QFETCH(int, build);
        QFETCH(QString, decision);
        QFETCH(bool, fromCache);

        // Begins as an empty object, since a default Json would be stored as the text "null",
        // which is no object.
        Json item = Json::object();
        if (cached != kAbsent)
            item["cachedBootstrapJson"] = parsed(cached);
        if (lock != kAbsent)
            item["lockedForceUpdateJson"] = parsed(lock);
        storage->setValue(kItem, textOf(item));

        const OpsState state = restored(installed(build));
        QCOMPARE(describe(state.update()), decision);
        // The built-in bootstrap is the one read from an empty object.
        const Json data = fromCache ? parsed(cached)["data"] : Json::object();
        QVERIFY(static_cast<const OpsBootstrap &>(state) == OpsBootstrap::fromJson(data, state.update()));
        QVERIFY(state.local() == OpsState::Local());
        // Restoring only reads: even records it ignores, such as those of another build, stay in
        // the item.
        QCOMPARE(storage->writtenValues(kItem), QStringList());
    }

    void restoredLocalState_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("ignoredBuild");
        QTest::addColumn<bool>("optIn");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("dismissed");
        // Checked through the history request, because the state offers no receipts to look at.
        QTest::addColumn<QStringList>("receipts"); // as the history asks for them

        // Newest first, r25 down to r1, so the twenty that survive are r25 to r6.
        QStringList many;
        for (int i = 25; i >= 1; --i)
            many.append(QStringLiteral("r%1").arg(i));

        QTest::addRow("nothing stored") << "{}"
                                        << "none" << true << QStringList() << QStringList() << QStringList();
        QTest::addRow("everything kept")
            << R"({"ignoredBuild":10,"diagnosticsOptIn":false,"readRevisionKeys":["a1:2","b1:1"],)"
               R"("dismissedRevisionKeys":["a1:2"],"feedbackReceiptTokens":["r2","r1"]})"
            << "10" << false << QStringList {"a1:2", "b1:1"} << QStringList {"a1:2"}
            << QStringList {"r2", "r1"};
        // 10.0 is not taken as a whole number and "no" is not a boolean, so both fall back to
        // their defaults. Lists keep their non-empty texts, each once: of five entries "a1:2"
        // remains. A text where a list belongs counts as an empty list.
        QTest::addRow("odd values")
            << R"({"ignoredBuild":10.0,"diagnosticsOptIn":"no","readRevisionKeys":["a1:2","",3,null,"a1:2"],)"
               R"("dismissedRevisionKeys":"a1:2","feedbackReceiptTokens":["","r1",7]})"
            << "none" << true << QStringList {"a1:2"} << QStringList() << QStringList {"r1"};
        QTest::addRow("diagnostics null")
            << R"({"diagnosticsOptIn":null})"
            << "none" << true << QStringList() << QStringList() << QStringList();
        Json manyJson = Json::array();
        for (const QString &token : std::as_const(many))
            manyJson.push_back(token.toStdString());
        QTest::addRow("more than twenty receipts")
            << textOf(Json {{"feedbackReceiptTokens", manyJson}}) << "none" << true << QStringList()
            << QStringList() << many.mid(0, 20);
    }

    void restoredLocalState()
    {
        QFETCH(QString, item);
        QFETCH(QString, ignoredBuild);
        QFETCH(bool, optIn);
        QFETCH(QStringList, read);
        QFETCH(QStringList, dismissed);
        QFETCH(QStringList, receipts);

        storage->setValue(kItem, item);
        const OpsState state = restored(installed(9));
        QCOMPARE(state.ignoredBuild() ? QString::number(*state.ignoredBuild()) : QStringLiteral("none"),
            ignoredBuild);
        QCOMPARE(state.diagnosticsOptIn(), optIn);
        QCOMPARE(state.readRevisionKeys().values(), read);
        QCOMPARE(state.dismissedRevisionKeys().values(), dismissed);
        QVERIFY(!state.refreshing());

        answer(QStringLiteral("feedback/mine"), Json {{"items", Json::array()}});
        QVERIFY(run(repository->myFeedback()).value);
        const QList<Json> asked = payloadsTo(QStringLiteral("feedback/mine"));
        // Without receipts there is nothing to ask for, and no request may go out.
        if (receipts.isEmpty()) {
            QCOMPARE(asked.size(), 0);
        } else {
            QCOMPARE(asked.size(), 1);
            QStringList sent;
            for (const Json &token : asked[0]["receiptTokens"])
                sent.append(fromUtf8(token.get<std::string>()));
            QCOMPARE(sent, receipts);
        }
    }

    void restoreFailures_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("failure");

        QTest::addRow("item not an object") << "array"
                                            << "format: 运营设置损坏";
        QTest::addRow("item not JSON") << "text"
                                       << "format: 运营设置损坏";
        QTest::addRow("store unreachable") << "storage"
                                           << "storage";
        QTest::addRow("identity failed") << "identity"
                                         << "other";
        QTest::addRow("identity never given") << "abandoned"
                                              << "other";
    }

    void restoreFailures()
    {
        QFETCH(QString, cause);
        QFETCH(QString, failure);

        // A sound item, so that the identity rows fail because of the identity and nothing else.
        storage->setValue(kItem, textOf(Json {{"ignoredBuild", 10}}));
        QFuture<AppIdentity> identity = ready(installed(9));
        if (cause == u"array")
            storage->setValue(kItem, QStringLiteral(R"([{"ignoredBuild":10}])"));
        else if (cause == u"text")
            storage->setValue(kItem, QStringLiteral("ignoredBuild=10"));
        else if (cause == u"storage")
            storage->failNext(Operation::Read, kItem);
        if (cause == u"identity" || cause == u"abandoned") {
            auto promise = std::make_unique<QPromise<AppIdentity>>();
            identity = promise->future();
            // Started, so that the future is already running when the exception is stored or the
            // promise is dropped.
            promise->start();
            if (cause == u"identity") {
                promise->setException(std::make_exception_ptr(std::runtime_error("host")));
                promise->finish();
            }
            promise.reset(); // an unfinished promise cancels its future
        }
        // A broken item or identity fails the whole restore, unlike an unusable cache or lock,
        // which is merely ignored.
        QCOMPARE(run(repository->restore(identity)).failure, failure);
    }

    void restoreWaitsForTheIdentity()
    {
        // Kept by build 12, which differs from the usual 9: the cache can be used only by
        // comparing it with the identity that arrives later.
        storage->setValue(kItem,
            textOf(
                Json {{"cachedBootstrapJson", cacheRecord(12, bootstrapData(Json {{"policy", "none"}}))}}));
        QPromise<AppIdentity> promise;
        promise.start();
        auto restoring = outcomeOf(repository->restore(promise.future()));
        // Gives the store time to answer, so that the identity is the one thing still missing when
        // the task is found unfinished.
        drainEvents();
        QVERIFY(!restoring.isReady());
        promise.addResult(installed(12));
        promise.finish();
        const auto outcome = QCoro::waitFor(std::move(restoring));
        QVERIFY(outcome.value);
        // The one announcement is that of the kept bootstrap; the built-in one would show that the
        // identity had not been compared with the record.
        QCOMPARE(outcome.value->announcements().size(), 1);
    }

    void announcementsKeepEveryPlacement()
    {
        // The entry without an id and the one of revision 0 are dropped without failing the list.
        // The other two stay although neither is placed on the home page, and the endsAt of 0 does
        // not remove the first.
        answer(QStringLiteral("announcements/list"),
            Json {{"items",
                {{{"id", "a1"}, {"revision", 1}, {"placements", {"login"}}, {"endsAt", 0}},
                    {{"id", ""}, {"revision", 1}}, {{"id", "a2"}, {"revision", 0}},
                    {{"id", "a3"}, {"revision", 4}, {"placements", {"center"}}}}}});
        const auto outcome = run(repository->announcements(installed(9)));
        QVERIFY(outcome.value);
        QStringList keys;
        for (const AppAnnouncement &announcement : *outcome.value)
            keys.append(announcement.revisionKey());
        QCOMPARE(keys, (QStringList {"a1:1", "a3:4"}));
    }

    // What of the feedback leaves the device: trimmed texts, the content cleaned of secrets, and
    // the last error's context only when asked for and still kept.
    void feedbackFields_data()
    {
        QTest::addColumn<QString>("contact"); // "<absent>" for none
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("withDiagnostics");
        QTest::addColumn<QString>("before"); // "nothing", "report", "report, opt out"
        QTest::addColumn<QString>("sent"); // the members after the client fields

        // The hidden part ends at the "&", so "&x" survives, and the mail address gets a mark of
        // its own. The contact is trimmed but otherwise sent as typed.
        QTest::addRow("trimmed and redacted")
            << "  qq 12345 "
            << "  登录后白屏，password=hunter2&x ，邮箱 a.b@example.com\n"
            << false << "nothing"
            << R"({"category":"ui","content":"登录后白屏，[已隐藏]&x ，邮箱 [邮箱]","contact":"qq 12345"})";
        // The ideographic space U+3000 is white space too, so nothing is left after trimming and
        // the member is omitted instead of sent empty.
        QTest::addRow("blank contact left out") << " \u3000 "
                                                << "按钮错位" << false << "nothing"
                                                << R"({"category":"ui","content":"按钮错位"})";
        QTest::addRow("no contact") << kAbsent << "按钮错位" << false << "nothing"
                                    << R"({"category":"ui","content":"按钮错位"})";
        // The error's type goes out as lastErrorCode, and the route "home?tab=1" loses its query.
        // The message "boom" is not part of the context.
        QTest::addRow("context of the last report")
            << kAbsent << "按钮错位" << true << "report"
            << R"({"category":"ui","content":"按钮错位","diagnostics":{"lastErrorCode":"V2Failure","route":"home"}})";
        QTest::addRow("context not asked for") << kAbsent << "按钮错位" << false << "report"
                                               << R"({"category":"ui","content":"按钮错位"})";
        // Asking for the context when there is none leaves the member out; no empty object is
        // sent.
        QTest::addRow("nothing reported yet") << kAbsent << "按钮错位" << true << "nothing"
                                              << R"({"category":"ui","content":"按钮错位"})";
        QTest::addRow("context forgotten when diagnostics are turned off")
            << kAbsent << "按钮错位" << true << "report, opt out"
            << R"({"category":"ui","content":"按钮错位"})";
    }

    void feedbackFields()
    {
        QFETCH(QString, contact);
        QFETCH(QString, content);
        QFETCH(bool, withDiagnostics);
        QFETCH(QString, before);
        QFETCH(QString, sent);

        answer(QStringLiteral("diagnostics/report"), Json::object());
        answer(QStringLiteral("feedback/submit"), Json {{"receiptToken", "r1"}});
        // The report runs through the repository under test, which remembers its context for the
        // feedback that follows.
        if (before.startsWith(u"report"))
            QCOMPARE(ended(repository->reportError(installed(9),
                         {QStringLiteral("V2Failure"), QStringLiteral("boom")}, QString(),
                         QStringLiteral("error"), QStringLiteral("home?tab=1"))),
                QStringLiteral("ok"));
        // Must follow the report, or there would be no context to forget.
        if (before.endsWith(u"opt out"))
            QCOMPARE(ended(repository->saveDiagnosticsOptIn(false)), QStringLiteral("ok"));

        const auto outcome = run(repository->submitFeedback(installed(9), QStringLiteral("ui"),
            contact == kAbsent ? std::nullopt : std::optional(contact), content, withDiagnostics));
        QVERIFY2(outcome.value, qPrintable(outcome.failure));
        QCOMPARE(outcome.value->receiptToken(), std::optional(QStringLiteral("r1")));
        // No message means the receipt was also stored; aReceiptThatCannotBeKeptStillCounts shows
        // the other case.
        QCOMPARE(outcome.value->message(), std::nullopt);

        Json expected
            = Json {{"platform", "ios"}, {"version", "1.0.2"}, {"buildNumber", 9}, {"osVersion", "17.5"}};
        // Needs a name: items() refers to the object it is called on, and a temporary would be
        // gone before the loop runs.
        const Json feedback = parsed(sent);
        for (const auto &member : feedback.items())
            expected[member.key()] = member.value();
        const QList<Json> payloads = payloadsTo(QStringLiteral("feedback/submit"));
        QCOMPARE(payloads.size(), 1);
        // The whole payload is compared, so a member that should have stayed on the device fails
        // the row as well.
        QCOMPARE_JSON(payloads[0], expected);
    }

    // The newest twenty receipts are kept, each once, newest first, and the history asks for them.
    void receiptsKeepTheNewestTwentyOnce()
    {
        int next = 0;
        QList<int> tokens;
        for (int i = 1; i <= 21; ++i)
            tokens.append(i);
        // r5 is still among the kept receipts at this point, so handing it out again has to move
        // it, not add it twice.
        tokens.append(5);
        // The answer refers to local variables and gives out the next token at each call. It must
        // not be used after this test; init() clears the routes before the next one.
        routes[QStringLiteral("feedback/submit")]
            = [&](const FakeBackend &b, const FakeBackend::Opened &request) {
                  return b.success(request, Json {{"receiptToken", "r" + std::to_string(tokens[next++])}});
              };
        for (int i = 0; i < tokens.size(); ++i) {
            const auto outcome = run(repository->submitFeedback(installed(9), QStringLiteral("other"),
                std::nullopt, QStringLiteral("第 %1 条").arg(i), false));
            QVERIFY(outcome.value && outcome.value->success() && !outcome.value->message());
        }

        // After 21 submissions r21 to r2 are kept and r1 has dropped out. The repeated r5 then
        // moves to the front, which gives r5, r21 to r6 and r4 to r2: twenty again.
        Json expected = Json::array({"r5"});
        for (int i = 21; i >= 2; --i) {
            if (i != 5)
                expected.push_back("r" + std::to_string(i));
        }
        // Comparing the whole item also shows that sending feedback stores nothing besides the
        // receipts.
        QCOMPARE_JSON(storedItem(), (Json {{"feedbackReceiptTokens", expected}}));

        answer(QStringLiteral("feedback/mine"), Json {{"items", Json::array()}});
        QVERIFY(run(repository->myFeedback()).value);
        QCOMPARE_JSON(
            payloadsTo(QStringLiteral("feedback/mine")).value(0), (Json {{"receiptTokens", expected}}));
    }

    void aReceiptMustBeText_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addRow("missing") << R"({"status":"open"})";
        QTest::addRow("empty") << R"({"receiptToken":""})";
        QTest::addRow("a number") << R"({"receiptToken":42})";
    }

    void aReceiptMustBeText()
    {
        QFETCH(QString, reply);

        answer(QStringLiteral("feedback/submit"), parsed(reply));
        // An answer without a usable receipt is a format failure with an empty message, even
        // though the backend reported success.
        QCOMPARE(run(repository->submitFeedback(
                         installed(9), QStringLiteral("ui"), std::nullopt, QStringLiteral("按钮错位"), false))
                     .failure,
            QStringLiteral("format: "));
        QCOMPARE(storage->writtenValues(kItem), QStringList());
    }

    // The feedback went out: a receipt the device cannot keep is still good for this run.
    void aReceiptThatCannotBeKeptStillCounts()
    {
        // Reading still works; just the attempt to save the receipt fails.
        storage->failAlways(Operation::Write);
        answer(QStringLiteral("feedback/submit"), Json {{"receiptToken", "r9"}});
        const auto outcome = run(repository->submitFeedback(
            installed(9), QStringLiteral("ui"), std::nullopt, QStringLiteral("按钮错位"), false));
        QVERIFY(outcome.value);
        // The result counts as a success, with a note for the user that the receipt could not be
        // saved on this device.
        QVERIFY(*outcome.value
            == FeedbackSubmitResult::succeeded(
                QStringLiteral("r9"), QStringLiteral("反馈已提交，本机暂时无法保存回执")));

        // Asked of the same repository without a restart, since the receipt exists in its memory
        // alone.
        answer(QStringLiteral("feedback/mine"), Json {{"items", Json::array()}});
        QVERIFY(run(repository->myFeedback()).value);
        QCOMPARE_JSON(
            payloadsTo(QStringLiteral("feedback/mine")).value(0), (Json {{"receiptTokens", {"r9"}}}));
    }

    void history_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("outcome"); // the contents shown, or the failure

        // createdAt is a number of seconds and updatedAt an ISO text, so a readable entry covers
        // both forms. With `timed` false the second one is missing and the entry cannot be read.
        const auto item = [](const char *token, const char *content, bool timed = true) {
            Json entry = Json {{"id", 1}, {"receiptToken", token}, {"category", "ui"}, {"content", content},
                {"status", "已回复"}, {"createdAt", 1700000000}};
            if (timed)
                entry["updatedAt"] = "2024-03-01T08:00:00Z";
            return entry;
        };
        // The number 7, the entry without a receipt and the one of x9 are passed over. The item
        // keeps r2 before r1, yet the result follows the reply: r1's content comes first.
        QTest::addRow("only our receipts, in the backend's order") << textOf(Json {{"items",
            {item("r1", "甲"), item("x9", "别人的"), 7, item("r2", "乙"), Json {{"content", "无回执"}}}}})
                                                                   << "甲,乙";
        // The entry lacks a time and would fail if it were read, so its receipt has to be compared
        // before the rest is looked at.
        QTest::addRow("another device's entry is not even read")
            << textOf(Json {{"items", {item("x9", "别人的", false), item("r1", "甲")}}}) << "甲";
        // One broken entry is not skipped: the user would otherwise miss a feedback of their own
        // without being told.
        QTest::addRow("one unreadable entry of ours fails the history")
            << textOf(Json {{"items", {item("r1", "甲"), item("r2", "乙", false)}}})
            << "format: 反馈时间无效";
        QTest::addRow("items not a list") << R"({"items":{"r1":{}}})"
                                          << "format: ";
        QTest::addRow("no items") << "{}"
                                  << "format: ";
    }

    void history()
    {
        QFETCH(QString, reply);
        QFETCH(QString, outcome);

        storage->setValue(kItem, QStringLiteral(R"({"feedbackReceiptTokens":["r2","r1"]})"));
        // Loads both receipts from the item into a new repository; without them the history would
        // ask for nothing.
        restored(installed(9));
        answer(QStringLiteral("feedback/mine"), parsed(reply));
        const auto got = run(repository->myFeedback());
        QStringList contents;
        if (got.value) {
            for (const FeedbackReceiptItem &entry : *got.value)
                contents.append(entry.content());
        }
        QCOMPARE(got.value ? contents.join(u',') : got.failure, outcome);
    }

    void historyWithoutReceiptsAsksNobody()
    {
        const auto outcome = run(repository->myFeedback());
        QVERIFY(outcome.value && outcome.value->isEmpty());
        // Counted at the HTTP client, below the backend's paths, so no request of any kind can
        // slip by.
        QCOMPARE(client->requests().size(), 0);
    }

    void anErrorIsReportedOnceWithTheClientFields()
    {
        answer(QStringLiteral("diagnostics/report"), Json {{"accepted", true}});
        const ReportedError error {QStringLiteral("V2Failure"), QStringLiteral("token qh2_secret expired")};
        // Sends the very same error each time, so the second call can be recognised as a repeat of
        // the first.
        const auto report = [&] {
            return ended(repository->reportError(installed(9), error, QStringLiteral("#0 main"),
                QStringLiteral("fatal"), QStringLiteral("home?student=1")));
        };
        QCOMPARE(report(), QStringLiteral("ok"));
        // After 299 seconds the repeat is still held back, and the caller sees "ok" although
        // nothing is sent.
        clock.advance(299s);
        QCOMPARE(report(), QStringLiteral("ok"));

        const QList<Json> payloads = payloadsTo(QStringLiteral("diagnostics/report"));
        QCOMPARE(payloads.size(), 1);
        QStringList keys;
        for (const auto &member : payloads[0].items())
            keys.append(fromUtf8(member.key()));
        // The names are compared in sequence, so the order of the members is part of the check,
        // with the client fields first.
        QCOMPARE(keys,
            (QStringList {"platform", "version", "buildNumber", "osVersion", "errorType", "message",
                "stackTrace", "route", "fingerprint", "level"}));
        // Just the token is replaced; the words around it stay readable.
        QCOMPARE_JSON(payloads[0]["message"], "token [已隐藏] expired");
        QCOMPARE_JSON(payloads[0]["route"], "home");

        // Another error type is no repeat, so it does go out although no more time has passed, and
        // the backend's refusal reaches the caller.
        answerError(QStringLiteral("diagnostics/report"), QStringLiteral("invalid_input"));
        QCOMPARE(ended(repository->reportError(installed(9), {QStringLiteral("TypeError"), QString()},
                     QString(), QStringLiteral("error"), QStringLiteral("platform"))),
            QStringLiteral("v2: invalid_input"));
    }

    // Marks and choices saved back to back all land, beside what the item already holds, and come
    // back at the next start.
    void localChoicesSurviveARestart()
    {
        const Json cached = cacheRecord(9, bootstrapData(Json {{"policy", "none"}}));
        // The item already holds a cache, which the saves must keep, and an ignored build 8, which
        // has to give way to 10.
        storage->setValue(kItem, textOf(Json {{"cachedBootstrapJson", cached}, {"ignoredBuild", 8}}));
        // All four saves are started before the first is awaited. Each changes one member of the
        // same item, so a save that worked on an outdated copy would wipe out another's change.
        auto read = repository->saveRead(TextSet::fromList({"a1:2", "b1:1"}));
        auto dismissed = repository->saveDismissed(TextSet::fromList({"a1:2"}));
        auto ignored = repository->saveIgnoredBuild(10);
        auto optIn = repository->saveDiagnosticsOptIn(false);
        // Awaited in a different order from the one they were started in; none may depend on being
        // awaited first.
        QCOMPARE(ended(std::move(optIn)), QStringLiteral("ok"));
        QCOMPARE(ended(std::move(read)), QStringLiteral("ok"));
        QCOMPARE(ended(std::move(dismissed)), QStringLiteral("ok"));
        QCOMPARE(ended(std::move(ignored)), QStringLiteral("ok"));

        QCOMPARE_JSON(storedItem(),
            (Json {{"cachedBootstrapJson", cached}, {"ignoredBuild", 10},
                {"readRevisionKeys", {"a1:2", "b1:1"}}, {"dismissedRevisionKeys", {"a1:2"}},
                {"diagnosticsOptIn", false}}));
        const OpsState state = restored(installed(9));
        QCOMPARE(state.ignoredBuild(), std::optional<qint64>(10));
        QCOMPARE(state.diagnosticsOptIn(), false);
        QCOMPARE(state.readRevisionKeys().values(), (QStringList {"a1:2", "b1:1"}));
        QCOMPARE(state.dismissedRevisionKeys().values(), (QStringList {"a1:2"}));

        // A choice that cannot be saved fails the call, unlike a receipt or a fetched answer,
        // where the result is used all the same.
        storage->failNext(Operation::Write, kItem);
        QCOMPARE(ended(repository->saveIgnoredBuild(11)), QStringLiteral("storage"));
    }
};

// The moc file is included below because a class with Q_OBJECT that is declared in a .cpp file
// needs its generated code in the same translation unit.
QIHE_TEST_GUILESS_MAIN(TestDefaultOpsRepository)
#include "tst_default_ops_repository.moc"
