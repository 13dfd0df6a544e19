/*
 * Answers ops calls from test handlers, or with default values where none is set, so an unprepared
 * call succeeds. Most methods go through answer(), which logs the call, waits in waitTurn() and
 * runs a function holding copies of handler and arguments. Two kinds of gates can hold a call
 * back: one for all calls and one per call name. The save methods share one handler, which tells
 * them apart by name.
 */
#include "support/fake_ops_repository.h"

#include "core/async/later_turn.h"
#include "core/async/sleep_for.h"

#include <QCoroFuture>

#include <stdexcept>
#include <type_traits>

namespace qihe::testing {

using namespace qihe::ops;

namespace {

std::string text(const QString &value)
{
    return value.toStdString();
}

Json textArray(const TextSet &set)
{
    Json array = Json::array();
    for (const QString &value : set)
        array.push_back(text(value));
    return array;
}

QCoro::Task<> sleepOrTurn(async::TimerSource *timers, std::chrono::microseconds delay)
{
    if (timers && delay.count() > 0) {
        auto sleep = async::sleepFor(*timers, delay);
        co_await std::move(sleep);
    } else {
        co_await async::laterTurn();
    }
}

// Awaits the gates one by one; since all must open, their order does not matter, and one already
// open passes straight through.
QCoro::Task<> passGates(QList<QFuture<void>> gates)
{
    for (QFuture<void> &gate : gates)
        co_await gate;
}

QCoro::Task<AppIdentity> identityOf(QFuture<AppIdentity> identity)
{
    // Waiting through a QFuture<void> takes no result, so a future that was cancelled or ended
    // empty can be checked first. Calling result() needs a result to be there.
    QFuture<void> settled(identity);
    co_await settled;
    if (identity.isCanceled() || identity.resultCount() < 1)
        throw std::runtime_error("the app identity did not arrive");
    co_return identity.result();
}

} // namespace

Json FakeOpsRepository::identityJson(const AppIdentity &identity)
{
    return Json {{"version", text(identity.version())}, {"buildNumber", identity.buildNumber()},
        {"osVersion", text(identity.osVersion())}};
}

Json FakeOpsRepository::lastArguments(const QString &call) const
{
    // Relies on `calls` and `arguments` being appended to in step. A call never made gives a null
    // Json, whereas a call without arguments gives an empty object.
    const qsizetype index = calls.lastIndexOf(call);
    return index < 0 ? Json() : arguments.at(index);
}

FakeOpsRepository::Gate FakeOpsRepository::closedGate()
{
    auto gate = std::make_shared<QPromise<void>>();
    // A started but unfinished promise is what makes a gate closed: its future stays pending until
    // open() finishes it.
    gate->start();
    return gate;
}

// Takes the gate by reference so that the reset clears the member or map entry itself: calls
// already waiting go on through their futures, and later calls find no gate. Opening a gate that
// is not held does nothing.
void FakeOpsRepository::open(Gate &gate)
{
    if (!gate)
        return;
    gate->finish();
    gate.reset();
}

void FakeOpsRepository::holdReplies()
{
    if (!m_gate)
        m_gate = closedGate();
}

void FakeOpsRepository::releaseReplies()
{
    open(m_gate);
}

// Independent of holdReplies(): a call held by both answers only after both have been released.
void FakeOpsRepository::hold(const QString &call)
{
    Gate &gate = m_callGates[call];
    if (!gate)
        gate = closedGate();
}

void FakeOpsRepository::release(const QString &call)
{
    open(m_callGates[call]);
}

QCoro::Task<> FakeOpsRepository::waitTurn(QString call)
{
    // Everything is copied before the first suspension: the fake may be gone when it resumes.
    QList<QFuture<void>> gates;
    // The gates are collected when the call is made, before the sleep. One closed during the sleep
    // does not hold this call, and one opened by then no longer delays it.
    if (m_gate)
        gates.append(m_gate->future());
    // value() gives an empty gate for a name never held, without adding an entry to the map.
    if (const Gate own = m_callGates.value(call))
        gates.append(own->future());
    auto sleep = sleepOrTurn(timers, delay);
    co_await std::move(sleep);
    auto passing = passGates(std::move(gates));
    co_await std::move(passing);
}

template <typename T>
QCoro::Task<T> FakeOpsRepository::answer(QString call, Json args, std::function<T()> reply)
{
    calls.append(call);
    arguments.append(std::move(args));
    // For a name in `atOnce` nothing suspends, so the handler has already run when the caller gets
    // the task back.
    if (!atOnce.contains(call)) {
        auto turn = waitTurn(call);
        co_await std::move(turn);
    }
    // A coroutine for void may not co_return a value, so that case runs the function and falls off
    // the end.
    if constexpr (std::is_void_v<T>)
        reply();
    else
        co_return reply();
}

QCoro::Task<> FakeOpsRepository::save(QString call, Json args)
{
    const auto handler = onSave;
    // The handler receives the call's name along with its arguments; without one the save simply
    // succeeds.
    return answer<void>(call, args, [handler, call, args] {
        if (handler)
            handler(call, args);
    });
}

QCoro::Task<OpsBootstrap> FakeOpsRepository::bootstrap(AppIdentity identity)
{
    const auto handler = onBootstrap;
    return answer<OpsBootstrap>(QStringLiteral("bootstrap"), Json {{"identity", identityJson(identity)}},
        [handler, identity] { return handler ? handler(identity) : OpsBootstrap(); });
}

// Does not use answer(), because after its turn it must also wait for the identity. The identity
// is not known when the call is logged, so the recorded arguments are empty. `atOnce` is not
// consulted here.
QCoro::Task<OpsState> FakeOpsRepository::restore(QFuture<AppIdentity> identity)
{
    calls.append(QStringLiteral("restore"));
    arguments.append(Json::object());
    const auto handler = onRestore;
    // Copying the handler above and awaiting the turn first means that the identity is looked at
    // only once the gates are open, and no member is used after that.
    auto turn = waitTurn(QStringLiteral("restore"));
    co_await std::move(turn);
    auto waiting = identityOf(std::move(identity));
    const AppIdentity arrived = co_await std::move(waiting);
    co_return handler ? handler(arrived) : OpsState();
}

QCoro::Task<UpdateDecision> FakeOpsRepository::checkUpdate(AppIdentity identity)
{
    const auto handler = onCheckUpdate;
    return answer<UpdateDecision>(QStringLiteral("checkUpdate"), Json {{"identity", identityJson(identity)}},
        [handler, identity] { return handler ? handler(identity) : UpdateDecision(); });
}

QCoro::Task<QList<AppAnnouncement>> FakeOpsRepository::announcements(AppIdentity identity)
{
    const auto handler = onAnnouncements;
    return answer<QList<AppAnnouncement>>(QStringLiteral("announcements"),
        Json {{"identity", identityJson(identity)}},
        [handler, identity] { return handler ? handler(identity) : QList<AppAnnouncement>(); });
}

QCoro::Task<FeedbackSubmitResult> FakeOpsRepository::submitFeedback(AppIdentity identity, QString category,
    std::optional<QString> contact, QString content, bool includeDiagnostics)
{
    const Json args = {{"identity", identityJson(identity)}, {"category", text(category)},
        {"contact", contact ? Json(text(*contact)) : Json()}, {"content", text(content)},
        {"includeDiagnostics", includeDiagnostics}};
    const auto handler = onSubmitFeedback;
    // Numbered when the call is made, and also when a handler answers, so numbers follow the order
    // of submission. With the counter at 2, this call gets receipt-3 even if a later one is
    // answered first.
    const QString receipt = QStringLiteral("receipt-%1").arg(++m_receipts);
    return answer<FeedbackSubmitResult>(QStringLiteral("submitFeedback"), args, [handler, args, receipt] {
        return handler ? handler(args) : FeedbackSubmitResult::succeeded(receipt);
    });
}

QCoro::Task<QList<FeedbackReceiptItem>> FakeOpsRepository::myFeedback()
{
    const auto handler = onMyFeedback;
    return answer<QList<FeedbackReceiptItem>>(QStringLiteral("myFeedback"), Json::object(),
        [handler] { return handler ? handler() : QList<FeedbackReceiptItem>(); });
}

QCoro::Task<> FakeOpsRepository::reportError(
    AppIdentity identity, ReportedError error, QString stackTrace, QString level, QString route)
{
    // The error is recorded as separate type and message texts, and the handler gets the same
    // JSON.
    const Json args = {{"identity", identityJson(identity)}, {"errorType", text(error.type)},
        {"message", text(error.message)}, {"stackTrace", text(stackTrace)}, {"level", text(level)},
        {"route", text(route)}};
    const auto handler = onReportError;
    return answer<void>(QStringLiteral("reportError"), args, [handler, args] {
        if (handler)
            handler(args);
    });
}

QCoro::Task<> FakeOpsRepository::saveRead(TextSet keys)
{
    // The set is recorded as an array, so saving no keys shows as [] and not as null.
    return save(QStringLiteral("saveRead"), Json {{"keys", textArray(keys)}});
}

QCoro::Task<> FakeOpsRepository::saveDismissed(TextSet keys)
{
    return save(QStringLiteral("saveDismissed"), Json {{"keys", textArray(keys)}});
}

QCoro::Task<> FakeOpsRepository::saveIgnoredBuild(qint64 build)
{
    return save(QStringLiteral("saveIgnoredBuild"), Json {{"build", build}});
}

QCoro::Task<> FakeOpsRepository::saveDiagnosticsOptIn(bool optIn)
{
    return save(QStringLiteral("saveDiagnosticsOptIn"), Json {{"optIn", optIn}});
}

} // namespace qihe::testing
