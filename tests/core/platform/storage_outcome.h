#pragma once

// Test helpers: runs one secure-storage call to its end and tells how it ended.

#include "core/platform/secure_storage.h"

#include <QCoroTask>
#include <QString>
#include <QTest>

#include <memory>
#include <optional>
#include <type_traits>

namespace qihe::platform::testing {

/// How a storage call ended.
struct Ending
{
    /// "done" (a write or a remove), "text" (a read that found text), "none" (a read that found
    /// nothing), "storage error", "other: <what>" or "still running".
    QString state = QStringLiteral("still running");
    QString text; // the text read, when `state` is "text"
    std::optional<SecureStorageError> error; // when `state` is "storage error"

    /// `state`, with the text read or the failed operation and key, for table comparisons.
    QString summary() const
    {
        if (state == QLatin1String("text"))
            return QStringLiteral("text: %1").arg(text);
        if (error) {
            static const char *const verbs[] = {"read", "write", "remove"};
            return QStringLiteral("storage error: %1 %2")
                .arg(QLatin1String(verbs[int(error->operation())]), error->key());
        }
        return state;
    }
};

namespace detail {

template <typename T> QCoro::Task<> record(QCoro::Task<T> task, std::shared_ptr<Ending> ending)
{
    Ending result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.state = QStringLiteral("done");
        } else {
            std::optional<QString> text = co_await std::move(task);
            result.state = text ? QStringLiteral("text") : QStringLiteral("none");
            result.text = text.value_or(QString());
        }
    } catch (const SecureStorageError &error) {
        result.state = QStringLiteral("storage error");
        result.error = error;
    } catch (const std::exception &error) {
        result.state = QStringLiteral("other: %1").arg(QString::fromUtf8(error.what()));
    }
    *ending = std::move(result);
}

} // namespace detail

/// Runs the event loop until `task` settles (at most `timeoutMs`) and tells how it ended.
template <typename T> Ending settle(QCoro::Task<T> task, int timeoutMs = 20000)
{
    auto ending = std::make_shared<Ending>();
    // The recorder runs on its own; it keeps `ending` alive if the wait gives up first.
    auto recorder = detail::record(std::move(task), ending);
    if (!QTest::qWaitFor([&recorder] { return recorder.isReady(); }, timeoutMs))
        return Ending {}; // still running
    return *ending;
}

} // namespace qihe::platform::testing
