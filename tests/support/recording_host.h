#pragma once

#include "core/platform/method_channel.h"

#include <QList>
#include <QPromise>
#include <QStringList>

#include <functional>
#include <memory>

namespace qihe::testing {

/// The host app's side of the method channels for tests: installs itself on the given channels
/// (and removes itself when destroyed), records every call of the app and answers it from
/// `answer` (a JSON null by default). While replies are held, calls wait until released, in order.
class RecordingHost
{
public:
    struct Call
    {
        QString channel;
        QString method;
        Json arguments;
    };

    explicit RecordingHost(QStringList channels = {QString::fromUtf16(platform::kWidgetsChannel),
                               QString::fromUtf16(platform::kCourseActivitiesChannel)});
    ~RecordingHost();
    RecordingHost(const RecordingHost &) = delete;
    RecordingHost &operator=(const RecordingHost &) = delete;

    std::function<platform::MethodReply(const Call &)> answer;

    const QList<Call> &calls() const;
    /// The methods called on `channel`, in order.
    QStringList methods(const QString &channel) const;
    void clearCalls();

    void holdReplies();
    void releaseReplies();

    /// The host calls the app on `channel` (none when the app handles nothing there).
    static std::optional<Json> callApp(
        const QString &channel, const QString &method, const Json &arguments = Json());

    struct State;

private:
    QStringList m_channels;
    std::shared_ptr<State> m_state;
};

} // namespace qihe::testing
