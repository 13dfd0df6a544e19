#pragma once

#include "core/async/clock.h"
#include "core/async/life.h"
#include "features/campus/presentation/code/detected_payment.h"
#include "features/campus/presentation/parts/balance_poller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

namespace qihe::campus {

class CampusController;

/// Notices that the payment code on screen has been used: it reads the card balance every 3 s
/// (every 6 s after the first two minutes, and not at all after ten) and reports a payment when
/// the balance has fallen by at least a cent below the highest balance read since start (balances
/// compared in whole cents, each rounded to the nearest). It then looks the payment up among the
/// card's five latest transactions, by the same whole cents, to name the merchant.
///
/// It reads only through the campus controller's balance resource and transactions controller,
/// on that controller's clock and timers. A failed read is skipped; nothing but a fall is ever
/// reported (no give-up, no failure). `changed` fires when a payment is detected and again when
/// its merchant is found.
class PaymentWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentWatch)

public:
    static constexpr std::chrono::seconds kTick {3};
    static constexpr std::chrono::seconds kSlowTick {6};
    /// Ticks are slow once more than this has passed since start.
    static constexpr std::chrono::seconds kSlowAfter {120};
    /// The watch stops at the first scheduling step more than this after start.
    static constexpr std::chrono::seconds kGiveUp {600};
    /// How many of the latest transactions the merchant look-up reads.
    static constexpr int kLookUpRows = 5;

    explicit PaymentWatch(CampusController *campus, QObject *parent = nullptr);
    ~PaymentWatch() override;

    /// Starts watching with an immediate read; ignored when running, after a detection and after
    /// dispose().
    void start();
    /// Pauses polling or resumes it with an immediate read.
    void setPaused(bool paused);
    /// Ends the watch for good: reads under way end without effect, nothing notifies any more.
    void dispose();

    const std::optional<DetectedPayment> &detected() const noexcept { return m_detected; }
    bool isRunning() const noexcept { return m_running; }
    bool isPaused() const noexcept { return m_paused; }
    bool isBusy() const noexcept { return m_busy; }
    bool isDisposed() const noexcept { return m_life->disposed; }
    /// The highest balance read since start, or none before the first good read.
    std::optional<double> baseline() const noexcept
    {
        return m_baseline ? std::optional<double>(m_baseline->value) : std::nullopt;
    }
    /// A pending tick is set.
    bool hasPendingTick() const noexcept { return m_poll.hasPendingTick(); }

signals:
    void changed();

private:
    using LifePtr = async::LifePtr;

    /// A balance read: its whole cents, compared, and the number as read, reported.
    struct Reading
    {
        qint64 cents;
        double value;
    };

    void tick();
    static QCoro::Task<> readBalance(PaymentWatch *self, LifePtr life);
    void compare();
    void schedule();
    void found(DetectedPayment payment, qint64 fallCents);
    static QCoro::Task<> lookUpMerchant(PaymentWatch *self, LifePtr life, DetectedPayment payment, qint64 fallCents);
    std::optional<Reading> balanceRead() const;

    QPointer<CampusController> m_campus;
    std::optional<DetectedPayment> m_detected;
    std::optional<Reading> m_baseline;
    // "More than two minutes": slow from the first microsecond past them.
    BalancePoller m_poll {{kTick, kSlowTick, kSlowAfter + std::chrono::microseconds(1), kGiveUp}};
    bool m_running = false;
    bool m_paused = false;
    bool m_busy = false;
    LifePtr m_life = std::make_shared<async::Life>();
};

} // namespace qihe::campus
