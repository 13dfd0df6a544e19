#pragma once

#include <QCoreApplication>
#include <QEventLoop>

namespace qihe::testing {

/// Runs the event loop until the work already queued (and what it queues in turn, a few levels
/// deep) has run. For tests on virtual time, where nothing waits on the wall clock.
inline void drainEvents(int rounds = 30)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace qihe::testing
