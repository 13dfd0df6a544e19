#pragma once

#include <QCoroTask>

#include <exception>
#include <functional>

namespace qihe::async {

/// Receives a failure that escaped a detached task.
using ErrorHook = std::function<void(std::exception_ptr)>;

/// Lets `task` run to its end with nobody awaiting it. A failure that escapes it goes to the
/// error hook installed at the time it fails; with none installed it is dropped silently.
void runDetached(QCoro::Task<> task);

/// Installs the process-wide hook for failures of detached tasks and returns the one installed
/// before, so start-up can chain to it and put it back at stop. An empty hook removes it.
/// A failure thrown by the hook itself is dropped.
ErrorHook installDetachedErrorHook(ErrorHook hook);

} // namespace qihe::async
