#include "core/async/detached.h"

#include <utility>

namespace qihe::async {

namespace {

ErrorHook &currentHook()
{
    static ErrorHook hook;
    return hook;
}

void report(std::exception_ptr failure)
{
    // A copy: the hook may install another one while it runs.
    const ErrorHook hook = currentHook();
    if (!hook)
        return;
    try {
        hook(std::move(failure));
    } catch (...) { }
}

QCoro::Task<> watch(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        report(std::current_exception());
    }
}

} // namespace

void runDetached(QCoro::Task<> task)
{
    // The watcher's frame lives on after its task object is dropped here and frees itself at
    // its end.
    watch(std::move(task));
}

ErrorHook installDetachedErrorHook(ErrorHook hook)
{
    return std::exchange(currentHook(), std::move(hook));
}

} // namespace qihe::async
