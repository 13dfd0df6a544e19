// The payment-code side of the campus scenario: the codes, the card's balance and its spending.

#include "campus_scenario.h"
#include "core/platform/app_lifecycle.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_code.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/card_transaction.h"
#include "features/campus/domain/transaction_page.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"

namespace qihe::testing {

// Shared between the scenario and the handlers it installs, so a spending added later shows up in
// the transactions without installing them again.
struct CodeLedger
{
    int served = 0;
    QList<campus::CardTransaction> spent;
};

namespace {

campus::CardTransaction earlierMeal()
{
    return campus::CardTransaction(QStringLiteral("2024-09-02 07:40"), QStringLiteral("消费"),
        QStringLiteral("二食堂"), QStringLiteral("-6.00"), QStringLiteral("0"), QStringLiteral("J0999"));
}

} // namespace

// Calling it again keeps the ledger, so code numbers run on and spendings remain. It also replaces
// the balance handler, so a payAtCashier() made earlier no longer counts.
void CampusScenario::serveCampusCode(const QVariantMap &fields)
{
    if (!m_codeLedger)
        m_codeLedger = std::make_shared<CodeLedger>();
    const auto ledger = m_codeLedger;
    // A plain pointer is enough: clear() destroys the clock after the repository that holds this
    // handler.
    async::ManualClock *clock = m_clock.get();
    m_repository->onCampusCode = [ledger, clock, fields] {
        ++ledger->served;
        // The running number makes each payload differ: the first fetch ends in 0001, the second
        // in 0002.
        const QString serial = QString::number(ledger->served).rightJustified(4, u'0');
        const QString payload = fields.value(QStringLiteral("qrcode"), QStringLiteral("2834061792058173")).toString() + serial;
        const double seconds = fields.value(QStringLiteral("seconds"), 60).toDouble();
        return campus::CampusCode(payload, fields.value(QStringLiteral("balance")).toString(),
            fields.value(QStringLiteral("idSerial")).toString(), fields.value(QStringLiteral("userName")).toString(),
            fields.value(QStringLiteral("displayInfo")).toBool(), fields.value(QStringLiteral("displayBalance")).toBool(),
            clock->now() + std::chrono::microseconds(qRound64(seconds * 1e6)));
    };
    // Reads m_balance at the time of the request, so spend() changes the next reply.
    m_repository->onBalance = [this] {
        return QList<campus::CardAccount> {campus::CardAccount(QStringLiteral("主钱包"), m_balance)};
    };
    m_repository->onTransactions = [ledger](const campus::TransactionQuery &, qint64 pageNo) {
        QList<campus::CardTransaction> items = ledger->spent;
        items.append(earlierMeal());
        // The first page carries everything, spendings first and the earlier meal last; other
        // pages are empty, which ends paging.
        return campus::TransactionPage(pageNo, 20, pageNo == 1 ? items : QList<campus::CardTransaction>());
    };
}

// Replaces the code handler alone; balance and transactions go on answering as before.
void CampusScenario::failCampusCode(const QString &message)
{
    m_repository->onCampusCode = [message]() -> campus::CampusCode {
        throw campus::CampusFailure(campus::CampusFailureKind::server, message);
    };
}

// May come before serveCampusCode(), which then picks up the ledger made here.
void CampusScenario::spend(const QString &amount, const QString &merchant)
{
    if (!m_codeLedger)
        m_codeLedger = std::make_shared<CodeLedger>();
    // Counted in whole cents to keep floating-point error out: 56.78 less 12.50 is 5678 - 1250 =
    // 4428, stored as "44.28".
    const qint64 cents = qRound64(m_balance.toDouble() * 100) - qRound64(amount.toDouble() * 100);
    m_balance = QString::number(double(cents) / 100.0, 'f', 2);
    // Newest first. The number uses the size before insertion, giving J1000, then J1001.
    m_codeLedger->spent.prepend(campus::CardTransaction(QStringLiteral("2024-09-02 12:01"), QStringLiteral("消费"),
        merchant, u'-' + amount, QStringLiteral("0"), QStringLiteral("J%1").arg(1000 + m_codeLedger->spent.size())));
}

// Tells both the lifecycle and the code controller, then drains so that a fetch or a hiding this
// starts is done on return.
void CampusScenario::setForeground(bool foreground)
{
    m_lifecycle->setState(foreground ? Qt::ApplicationActive : Qt::ApplicationInactive);
    (void)m_campus->campusCode().setForeground(foreground);
    drainEvents();
}

bool CampusScenario::codeVisible() const
{
    return m_campus->campusCode().isVisible();
}

} // namespace qihe::testing
