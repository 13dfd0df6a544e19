/*
 * Logs each refresh or invalidation at once and applies its effect a loop turn later.
 */
#include "support/fake_campus_session.h"

#include "core/async/later_turn.h"

namespace qihe::testing {

QCoro::Task<> FakeCampusSession::refresh()
{
    ++refreshes;
    co_await async::laterTurn();
    if (onRefresh)
        onRefresh();
}

QCoro::Task<> FakeCampusSession::invalidate(QString token)
{
    invalidated.append(token);
    co_await async::laterTurn();
    // A token that was replaced during the wait is kept.
    if (currentToken == token)
        currentToken.reset();
}

} // namespace qihe::testing
