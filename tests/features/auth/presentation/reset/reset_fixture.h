#pragma once

// The password-reset page's model over a real controller, the controller over a repository that
// answers later (on the next loop turn, or after a delay of virtual time) and can fail, on a
// manual clock with virtual timers, with a recording link opener.

#include "core/async/later_turn.h"
#include "core/async/sleep_for.h"
#include "core/async/virtual_timer_source.h"
#include "features/auth/application/password_reset_controller.h"
#include "features/auth/presentation/password_reset_page_model.h"
#include "support/event_loop.h"
#include "support/recording_link_opener.h"

#include <QList>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace qihe::testing {

inline const async::Instant kResetStart {std::chrono::seconds(1'800'000'000)};

/// A password-reset repository that records every step and answers it on the next loop turn, or
/// after `delay` of virtual time. Answers are queued per operation; a step without one fails with
/// a logic error (the controller's "未能确认响应，请查询进度"), so an unexpected request shows.
class FakeResetRepository final : public auth::PasswordResetRepository
{
public:
    struct Call
    {
        auth::PasswordResetOperation operation;
        auth::PasswordResetBody body;
    };
    using Answer = std::function<auth::PasswordResetProgress()>;

    explicit FakeResetRepository(async::TimerSource &timers)
        : m_timers(timers)
    { }

    QList<Call> calls;
    int forgets = 0;
    /// Answers wait this long on the virtual timers (0: the next loop turn).
    std::chrono::microseconds delay {0};

    void answer(auth::PasswordResetOperation operation, auth::PasswordResetProgress progress)
    {
        m_answers[operation].push_back([progress] { return progress; });
    }
    void fail(auth::PasswordResetOperation operation, auth::PasswordResetFailure failure)
    {
        m_answers[operation].push_back([failure]() -> auth::PasswordResetProgress { throw failure; });
    }

    QStringList operations() const
    {
        QStringList names;
        for (const Call &call : calls)
            names << auth::nameOf(call.operation);
        return names;
    }

    /// "key=value" for each member of the last call's body.
    QStringList lastBody() const
    {
        QStringList entries;
        if (!calls.isEmpty()) {
            for (const auto &[key, value] : calls.last().body)
                entries << key + QLatin1Char('=') + value;
        }
        return entries;
    }

    QCoro::Task<auth::PasswordResetProgress> perform(
        auth::PasswordResetOperation operation, auth::PasswordResetBody body) override
    {
        calls.append({operation, std::move(body)});
        if (delay.count() > 0) {
            auto sleeping = async::sleepFor(m_timers, delay);
            co_await std::move(sleeping);
        } else {
            co_await async::laterTurn();
        }
        auto &queue = m_answers[operation];
        if (queue.empty())
            throw std::logic_error(std::string("unexpected step ") + auth::nameOf(operation).data());
        const Answer next = queue.front();
        queue.pop_front();
        co_return next();
    }

    void forget() override { ++forgets; }

private:
    async::TimerSource &m_timers;
    std::map<auth::PasswordResetOperation, std::deque<Answer>> m_answers;
};

/// A failure as the backend sends it, its message naming its code.
inline auth::PasswordResetFailure resetFailure(
    const QString &code, auth::PasswordResetFailure::Details details = {})
{
    return auth::PasswordResetFailure(code, QStringLiteral("后端说明：") + code, std::move(details));
}

struct ResetFixture
{
    using Op = auth::PasswordResetOperation;
    using Phase = auth::PasswordResetPhase;
    using Options = auth::PasswordResetProgress::Options;

    async::ManualClock clock {kResetStart};
    async::VirtualTimerSource timers {clock};
    RecordingLinkOpener links;
    std::shared_ptr<FakeResetRepository> repo = std::make_shared<FakeResetRepository>(timers);
    auth::PasswordResetController *controller = nullptr;
    std::unique_ptr<auth::PasswordResetPageModel> page;

    explicit ResetFixture(const QString &accountName = QStringLiteral("  2024010101 "))
    {
        auto made = std::make_unique<auth::PasswordResetController>(repo, nullptr, clock, timers);
        controller = made.get();
        page = std::make_unique<auth::PasswordResetPageModel>(std::move(made), accountName);
    }

    ~ResetFixture()
    {
        page.reset();
        // Replies still on their way arrive (and are dropped) before the timers go.
        timers.advance(std::chrono::hours(1));
        drainEvents();
    }

    ResetFixture(const ResetFixture &) = delete;
    ResetFixture &operator=(const ResetFixture &) = delete;

    /// A live flow: ten minutes left, every identity field, every method.
    Options live(std::chrono::seconds expiresIn = std::chrono::seconds(600)) const
    {
        Options options;
        options.expiresAt = clock.now() + expiresIn;
        options.requiredFields
            = {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("identityNo")};
        options.methods
            = {QStringLiteral("mobile"), QStringLiteral("emailAddress"), QStringLiteral("question")};
        options.maskedMobile = QStringLiteral("138****0101");
        options.maskedEmail = QStringLiteral("l***@stu.example.edu");
        options.question = QStringLiteral("你的小学班主任姓什么？");
        return options;
    }

    /// Lets the work already queued run (replies on the next turn included).
    void settle() { drainEvents(); }

    /// Lets `by` pass on the virtual timers, then the queued work run.
    void advance(std::chrono::microseconds by)
    {
        timers.advance(by);
        drainEvents();
    }

    /// Starts the flow with a start reply in `phase`, then forgets the calls so far.
    void enter(Phase phase, Options options)
    {
        repo->answer(Op::start, auth::PasswordResetProgress(phase, std::move(options)));
        page->startIfIdle();
        settle();
        repo->calls.clear();
        repo->forgets = 0;
    }
    void enter(Phase phase) { enter(phase, live()); }
};

} // namespace qihe::testing
