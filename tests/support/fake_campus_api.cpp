/*
 * Records each run() and settles it in one of two ways: from the handler after a loop turn, or
 * through a promise kept in the recorded call, which answer() or fail() completes later. The
 * choice is made when run() is called.
 */
#include "support/fake_campus_api.h"

#include "core/async/later_turn.h"

#include <QCoroFuture>

namespace qihe::testing {

namespace {

// Takes the handler by value, so the frame keeps its own copy if the test replaces `handler`
// meanwhile.
QCoro::Task<Json> answerLater(FakeCampusApi::Handler handler, campus::CampusFeature feature, Json params)
{
    co_await async::laterTurn();
    Json data = handler(feature, params);
    co_return data;
}

QCoro::Task<Json> awaitReply(QFuture<Json> reply)
{
    Json data = co_await reply;
    co_return data;
}

} // namespace

FakeCampusApi::FakeCampusApi(QString baseUrl)
    : FakeCampusApi(
        std::make_shared<ScriptedHttpClient>(std::move(baseUrl)), std::make_shared<FakeCampusSession>())
{ }

FakeCampusApi::FakeCampusApi(
    std::shared_ptr<ScriptedHttpClient> client, std::shared_ptr<FakeCampusSession> session)
    : campus::CampusApi(std::move(client), session)
    , m_session(std::move(session))
{ }

QCoro::Task<Json> FakeCampusApi::run(campus::CampusFeature feature, Json params)
{
    auto reply = std::make_shared<QPromise<Json>>();
    reply->start();
    // Recorded even when a handler answers; the promise is then not awaited, and answer() on it
    // has no effect on the caller.
    m_calls.append(Call {feature, params, reply});
    if (handler)
        return answerLater(handler, feature, std::move(params));
    return awaitReply(reply->future());
}

int FakeCampusApi::count(campus::CampusFeature feature) const
{
    int n = 0;
    for (const Call &call : m_calls)
        n += call.feature == feature ? 1 : 0;
    return n;
}

// `index` counts all recorded calls from 0, whatever their feature, and must be in range.
void FakeCampusApi::answer(int index, Json data)
{
    auto &reply = *m_calls.at(index).reply;
    reply.addResult(std::move(data));
    reply.finish();
}

void FakeCampusApi::fail(int index, std::exception_ptr error)
{
    auto &reply = *m_calls.at(index).reply;
    reply.setException(error);
    reply.finish();
}

} // namespace qihe::testing
