/*
 * Routes app calls on the chosen channels into one handler coroutine, which logs the call, waits
 * at the gate if one is closed, and then produces the reply. The handlers share State with the
 * host, so calls still waiting can finish after the host is destroyed.
 */
#include "support/recording_host.h"

#include <QCoroFuture>

namespace qihe::testing {

using platform::MethodReply;

struct RecordingHost::State
{
    QList<Call> calls;
    // Points at the host's public member, so a test can change the answer at any time; null once
    // the host is being destroyed.
    std::function<MethodReply(const Call &)> *answer = nullptr;
    std::shared_ptr<QPromise<void>> gate;
};

namespace {

QCoro::Task<MethodReply> handle(std::shared_ptr<RecordingHost::State> state, RecordingHost::Call call)
{
    state->calls.append(call);
    // The local copy keeps the promise alive while this call waits, as releaseReplies() drops the
    // member.
    if (const auto gate = state->gate)
        co_await gate->future();
    if (state->answer && *state->answer)
        co_return (*state->answer)(call);
    co_return Json();
}

} // namespace

RecordingHost::RecordingHost(QStringList channels)
    : m_channels(std::move(channels))
    , m_state(std::make_shared<State>())
{
    m_state->answer = &answer;
    for (const QString &channel : std::as_const(m_channels)) {
        platform::MethodChannels::setHostHandler(
            channel, [state = m_state, channel](QString method, Json arguments) {
                return handle(state, Call {channel, std::move(method), std::move(arguments)});
            });
    }
}

RecordingHost::~RecordingHost()
{
    // Waiting calls resume with State alive but the answer member gone; with this null they reply
    // with JSON null.
    m_state->answer = nullptr;
    releaseReplies();
    for (const QString &channel : std::as_const(m_channels))
        platform::MethodChannels::setHostHandler(channel, nullptr);
}

const QList<RecordingHost::Call> &RecordingHost::calls() const
{
    return m_state->calls;
}

void RecordingHost::clearCalls()
{
    m_state->calls.clear();
}

QStringList RecordingHost::methods(const QString &channel) const
{
    QStringList result;
    for (const Call &call : m_state->calls) {
        if (call.channel == channel)
            result.append(call.method);
    }
    return result;
}

void RecordingHost::holdReplies()
{
    // A second hold keeps the existing gate, so one release frees every waiting call.
    if (m_state->gate)
        return;
    m_state->gate = std::make_shared<QPromise<void>>();
    m_state->gate->start();
}

void RecordingHost::releaseReplies()
{
    if (!m_state->gate)
        return;
    m_state->gate->finish();
    m_state->gate.reset();
}

std::optional<Json> RecordingHost::callApp(
    const QString &channel, const QString &method, const Json &arguments)
{
    return platform::MethodChannels::callApp(channel, method, arguments);
}

} // namespace qihe::testing
