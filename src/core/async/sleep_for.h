#pragma once

#include "core/async/timer_source.h"

#include <QCoroTask>

#include <chrono>

namespace qihe::async {

/// `co_await sleepFor(timers, delay);` resumes `delay` later on `timers`: polls and back-offs.
///
/// It always suspends; a zero delay resumes at the source's next firing (the next loop turn on
/// the system timers, the next advance on virtual ones). Lifetime: `timers` must outlive the
/// sleep. A sleep whose source is destroyed never resumes.
QCoro::Task<> sleepFor(TimerSource &timers, std::chrono::microseconds delay);

} // namespace qihe::async
