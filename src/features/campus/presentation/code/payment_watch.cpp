/*
 * Detects a payment by a loop of single balance reads: tick() starts readBalance(), compare() sets
 * the result against the highest balance so far, and schedule() arranges the next tick until the
 * poller gives no more delay. A fall ends the loop in found(), which announces the payment at once
 * and leaves the merchant to a later look-up. The coroutines can outlast the watch, so they share
 * its life record and check it after waiting, before they touch `self`.
 */
#include "features/campus/presentation/code/payment_watch.h"

#include "core/async/detached.h"
#include "core/text/white_space.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/money_cents.h"

#include <QCoroFuture>

#include <cmath>

namespace qihe::campus {

PaymentWatch::PaymentWatch(CampusController *campus, QObject *parent)
    : QObject(parent)
    , m_campus(campus)
{
}

PaymentWatch::~PaymentWatch()
{
    m_life->destroyed = true;
}

void PaymentWatch::start()
{
    if (m_running || m_detected || m_life->disposed || !m_campus)
        return;
    m_running = true;
    m_poll.begin(m_campus->clock().now());
    tick();
}

void PaymentWatch::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_poll.cancel();
    // If a read is still under way on resuming, m_busy makes this tick() do nothing, and that
    // read's compare() schedules the next one.
    if (!paused && m_running)
        tick();
}

void PaymentWatch::dispose()
{
    if (m_life->disposed)
        return;
    m_life->disposed = true;
    m_poll.cancel();
    disconnect(this, &PaymentWatch::changed, nullptr, nullptr);
}

void PaymentWatch::tick()
{
    if (!m_running || m_paused || m_busy || m_life->disposed || !m_campus)
        return;
    m_busy = true;
    async::runDetached(readBalance(this, m_life));
}

QCoro::Task<> PaymentWatch::readBalance(PaymentWatch *self, LifePtr life)
{
    // A balance request already in flight (the card page's) is shared.
    async::Completion load = self->m_campus->loadBalance(true);
    co_await load;
    // `destroyed` must be tested before anything else, as `self` may dangle by now. m_busy is then
    // cleared ahead of the other checks, or later ticks would stay blocked.
    if (life->destroyed)
        co_return;
    self->m_busy = false;
    if (life->disposed || !self->m_running || !self->m_campus)
        co_return;
    self->compare();
}

std::optional<PaymentWatch::Reading> PaymentWatch::balanceRead() const
{
    // A failed read gives nothing, even with older data still shown.
    const auto &state = m_campus->balance().state();
    if (state.failure || !state.data || state.data->isEmpty())
        return std::nullopt;
    const QString text = text::trimmed(state.data->first().balance());
    const std::optional<double> value = optionalNumber(text);
    const std::optional<qint64> cents = wholeCents(text);
    if (!value || !cents)
        return std::nullopt;
    return Reading {*cents, *value};
}

void PaymentWatch::compare()
{
    // Whole cents: a fall of one cent is a payment at any balance, and no rounding of a double
    // decides it.
    if (const std::optional<Reading> reading = balanceRead()) {
        // The first reading only sets the baseline, and a higher one, such as after a top-up,
        // raises it. With readings of 20.00, 50.00 and 49.99, the baseline goes from 2000 to 5000
        // cents and the last gives a fall of 1, reported as 0.01.
        if (!m_baseline || m_baseline->cents < reading->cents) {
            m_baseline = reading;
        } else if (const qint64 fall = m_baseline->cents - reading->cents; fall >= 1) {
            found(DetectedPayment(double(fall) / 100.0, reading->value), fall);
            return;
        }
    }
    schedule();
}

void PaymentWatch::schedule()
{
    m_poll.cancel();
    if (!m_running || m_paused || m_life->disposed || !m_campus)
        return;
    // Paused time counts: the watch ends ten minutes after the sheet started it.
    const std::optional<std::chrono::microseconds> delay = m_poll.nextDelay(m_campus->clock().now());
    if (!delay) {
        m_running = false;
        return;
    }
    m_poll.schedule(m_campus->timers(), *delay, [this] { tick(); });
}

void PaymentWatch::found(DetectedPayment payment, qint64 fallCents)
{
    m_running = false;
    m_poll.cancel();
    m_detected = payment;
    emit changed();
    // A listener may have disposed of the watch during the signal, so that is checked again before
    // the look-up.
    if (!m_life->disposed && m_campus)
        async::runDetached(lookUpMerchant(this, m_life, std::move(payment), fallCents));
}

QCoro::Task<> PaymentWatch::lookUpMerchant(
    PaymentWatch *self, LifePtr life, DetectedPayment payment, qint64 fallCents)
{
    async::Completion load = self->m_campus->transactions().load();
    co_await load;
    if (life->destroyed || life->disposed || !self->m_campus || self->m_detected != payment)
        co_return;
    const auto &items = self->m_campus->transactions().state().items;
    const qsizetype rows = std::min<qsizetype>(items.size(), kLookUpRows);
    for (qsizetype k = 0; k < rows; ++k) {
        const CardTransaction &item = items[k];
        const std::optional<qint64> cents = transactionCents(item.amount());
        // Only the size counts, so a fall of 1250 matches an amount of -1250 or 1250 cents. The
        // first match in list order ends the search, even when it has no name to offer.
        if (!cents || std::abs(*cents) != fallCents)
            continue;
        const QString merchant = item.merchantName().isEmpty() ? item.summary() : item.merchantName();
        if (merchant.isEmpty())
            co_return;
        self->m_detected = payment.withMerchant(merchant);
        emit self->changed();
        co_return;
    }
}

} // namespace qihe::campus
