// The service-operations calls over the real transport and an in-process backend: what each call
// sends, which part of the reply it yields, which calls may be sent again, and how failures arrive.

#include "core/network/v2_transport.h"
#include "features/ops/data/ops_api.h"
#include "support/fake_backend.h"
#include "support/json_compare.h"
#include "support/scripted_http_client.h"
#include "support/test_main.h"
#include "support/v2_outcome.h"

#include <QTest>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;

namespace {

// The text "null" parses to a null value, which is how the data rows describe a call that yields
// nothing.
Json parsedJson(const QString &text)
{
    return Json::parse(text.toStdString());
}

// Gives a call without a result the same type as the others, so that one table and one runner
// serve them all. It yields null on success, while an exception from the call passes through to
// the awaiting code.
QCoro::Task<Json> nothingYielded(QCoro::Task<> call)
{
    co_await std::move(call);
    co_return Json();
}

} // namespace

// A test sets the backend's answer, then names a call, which runs through the real transport and
// the scripted client to the fake backend. The result comes back as a value or a failure, and the
// opened requests and the client's POST count show what was sent.
class TestOpsApi : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedHttpClient> client;
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<OpsApi> api;
    // Holds the requests in the order in which the backend opened them. Only answers set through
    // answerWith are recorded here.
    QList<FakeBackend::Opened> opened;
    // The values 2.0.0, 12 and 17.5 appear again in the expected payloads of calls_data, so both
    // must change together.
    const AppIdentity identity {QStringLiteral("2.0.0"), 12, QStringLiteral("17.5")};

    // Every opened request is kept; the reply comes from `answer`.
    void answerWith(
        std::function<network::HttpResponse(const FakeBackend &, const FakeBackend::Opened &)> answer)
    {
        // The answer is captured by copy because the backend runs it later, after answerWith has
        // returned and its parameter is gone.
        backend->setOperation([this, answer](const FakeBackend &b, const FakeBackend::Opened &request) {
            opened.append(request);
            return answer(b, request);
        });
    }

    // Maps the call column to a real method with fixed arguments. A name missing here ends the
    // whole program through qFatal, so a new row needs a branch as well.
    QCoro::Task<Json> invoke(const QString &call)
    {
        if (call == u"bootstrap")
            return api->bootstrap(identity);
        if (call == u"checkUpdate")
            return api->checkUpdate(identity);
        if (call == u"announcements")
            return api->announcements(identity);
        if (call == u"submitFeedback")
            return api->submitFeedback(identity,
                Json {{"category", "ui"}, {"content", "按钮错位"}, {"contact", "qq 123"},
                    {"diagnostics", {{"lastErrorCode", "V2Failure"}, {"route", "platform"}}}});
        // The newer receipt is given first on purpose: the expected payload lists r-2 before r-1,
        // so the order must survive.
        if (call == u"myFeedback")
            return api->myFeedback({QStringLiteral("r-2"), QStringLiteral("r-1")});
        if (call == u"report")
            return nothingYielded(api->report(identity,
                Json {{"errorType", "V2Failure"}, {"message", "网络连接失败"}, {"level", "fatal"}}));
        qFatal("unknown call");
    }

    // Blocks until the call has finished and turns a thrown backend failure into a value, so that
    // tests can inspect it without a try block.
    V2Outcome run(const QString &call) { return QCoro::waitFor(outcomeOf(invoke(call))); }

private slots:
    // Qt Test runs this before each data row too, so POST counts and opened requests start from
    // nothing for every call.
    void init()
    {
        client = std::make_shared<ScriptedHttpClient>();
        backend = std::make_unique<FakeBackend>();
        client->setHandler(backend->handler());
        api = std::make_unique<OpsApi>(std::make_shared<network::V2Transport>(client));
        opened.clear();
    }

    // Three tests share this table and each fetches only the columns it needs. The reply column is
    // what the backend answers, while yields is the part the caller gets.
    void calls_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("yields");

        // The bootstrap counts as a write although it returns data, so it must not be sent again.
        // Its whole reply is handed on.
        QTest::addRow("bootstrap")
            << "bootstrap"
            << "/api/v2/app/bootstrap"
            << R"({"platform":"ios","version":"2.0.0","buildNumber":12,"channel":"stable","osVersion":"17.5"})"
            << false << R"({"maintenance":{"enabled":true},"update":{"policy":"none"}})"
            << R"({"maintenance":{"enabled":true},"update":{"policy":"none"}})";
        // The payload must not contain the system version, although the identity passed in carries
        // one.
        QTest::addRow("update check")
            << "checkUpdate"
            << "/api/v2/releases/check"
            << R"({"platform":"ios","version":"2.0.0","buildNumber":12,"channel":"stable"})" << true
            << R"({"policy":"none","checkedAt":1})"
            << R"({"policy":"none","checkedAt":1})";
        // Only the list inside items is handed on; the total is dropped. Of the identity, just the
        // platform and the build number are sent.
        QTest::addRow("announcements") << "announcements"
                                       << "/api/v2/announcements/list"
                                       << R"({"platform":"ios","buildNumber":12,"includeExpired":true})"
                                       << true << R"({"total":1,"items":[{"id":"a1","revision":2}]})"
                                       << R"([{"id":"a1","revision":2}])";
        // A reply without items yields null instead of a failure, so callers have to accept null
        // as well as a list.
        QTest::addRow("announcements without items")
            << "announcements"
            << "/api/v2/announcements/list"
            << R"({"platform":"ios","buildNumber":12,"includeExpired":true})" << true << R"({"total":0})"
            << "null";
        // The identity's fields and the form's fields are merged into one flat object, with the
        // diagnostics kept nested. Only the receipt token is handed on, not the status.
        QTest::addRow("feedback")
            << "submitFeedback"
            << "/api/v2/feedback/submit"
            << R"({"platform":"ios","version":"2.0.0","buildNumber":12,"osVersion":"17.5","category":"ui","content":"按钮错位","contact":"qq 123","diagnostics":{"lastErrorCode":"V2Failure","route":"platform"}})"
            << false << R"({"status":"open","receiptToken":"r-3"})"
            << R"("r-3")";
        QTest::addRow("feedback history")
            << "myFeedback"
            << "/api/v2/feedback/mine"
            << R"({"receiptTokens":["r-2","r-1"]})" << true << R"({"items":[{"receiptToken":"r-1"}]})"
            << R"([{"receiptToken":"r-1"}])";
        // The reply's content is not passed to the caller, so the expected value is null even
        // though the backend accepted the report.
        QTest::addRow("error report")
            << "report"
            << "/api/v2/diagnostics/report"
            << R"({"platform":"ios","version":"2.0.0","buildNumber":12,"osVersion":"17.5","errorType":"V2Failure","message":"网络连接失败","level":"fatal"})"
            << false << R"({"accepted":true})"
            << "null";
    }

    void calls()
    {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(QString, payload);
        QFETCH(QString, reply);
        QFETCH(QString, yields);

        answerWith([reply](const FakeBackend &b, const FakeBackend::Opened &request) {
            return b.success(request, parsedJson(reply));
        });
        const V2Outcome outcome = run(call);
        // Checked before opened[0] is read, and also proves that a successful call is sent just
        // once.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QString::fromStdString(opened[0].path), path);
        QCOMPARE_JSON(opened[0].payload, parsedJson(payload));
        // Yields a null pointer when the call failed, so the next check stops the test before the
        // value is read.
        const Json *value = std::get_if<Json>(&outcome);
        QVERIFY(value);
        QCOMPARE_JSON(*value, parsedJson(yields));
    }

    // Only reads may be sent twice: the backend could have acted on a write it then called stale.
    void onlyReadsAreSentAgainAfterAStaleEnvelope_data() { calls_data(); }
    // A read is repeated and succeeds; a write gives up after one attempt and reports the stale
    // reply as its failure.
    void onlyReadsAreSentAgainAfterAStaleEnvelope()
    {
        QFETCH(QString, call);
        QFETCH(QString, payload);
        QFETCH(bool, readOnly);
        QFETCH(QString, reply);
        QFETCH(QString, yields);

        // Captured by reference, which works because run() waits for the call to end while this
        // variable still exists.
        int posts = 0;
        backend->setOperation([&posts, reply](const FakeBackend &b, const FakeBackend::Opened &request) {
            // Only the first POST is answered as stale. A second attempt would succeed, so a write
            // that was wrongly repeated shows up as a value as well as in the count.
            return ++posts == 1 ? FakeBackend::staleReply() : b.success(request, parsedJson(reply));
        });
        const V2Outcome outcome = run(call);
        QCOMPARE(client->count(QStringLiteral("POST")), readOnly ? 2 : 1);
        if (readOnly) {
            QVERIFY(std::holds_alternative<Json>(outcome));
            QCOMPARE_JSON(std::get<Json>(outcome), parsedJson(yields));
        } else {
            const auto *failure = std::get_if<network::V2Failure>(&outcome);
            QVERIFY(failure);
            QCOMPARE(failure->status(), 400);
            QCOMPARE(failure->code(), QStringLiteral("invalid_envelope"));
        }
    }

    void backendFailuresArriveUnchanged_data() { calls_data(); }
    // Status, code, message and extra details must all reach the caller, for reads and writes
    // alike.
    void backendFailuresArriveUnchanged()
    {
        QFETCH(QString, call);

        answerWith([](const FakeBackend &b, const FakeBackend::Opened &request) {
            return b.error(request, 429,
                Json {{"code", "rate_limited"}, {"message", "操作太频繁，请稍后再试"}, {"retryAfter", 30}});
        });
        const V2Outcome outcome = run(call);
        const auto *failure = std::get_if<network::V2Failure>(&outcome);
        QVERIFY(failure);
        QCOMPARE(failure->status(), 429);
        QCOMPARE(failure->code(), QStringLiteral("rate_limited"));
        QCOMPARE(failure->message(), QStringLiteral("操作太频繁，请稍后再试"));
        // The default of 0 turns a missing member into a failed comparison instead of an
        // exception.
        QCOMPARE(failure->details().value("retryAfter", 0), 30);
        // Even reads are sent only once here, so the repeat is tied to the stale envelope and not
        // to failures in general.
        QCOMPARE(client->count(QStringLiteral("POST")), 1);
    }
};

QIHE_TEST_GUILESS_MAIN(TestOpsApi)
#include "tst_ops_api.moc"
