#pragma once

// The card page's side of the campus scenario: the same controllers over the fakes, with the
// card the fake backend serves (its accounts, a list of transactions paged by 20, failures of
// the balance or of one page), the service operations' switches, a payment journal left by an
// earlier run, and sign-out. QML reaches it as the singleton CardScenario (module
// Qihe.CampusTest); C++ tests use it directly.

#include "campus_scenario.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace qihe::testing {

class CardScenario final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardScenario)

public:
    explicit CardScenario(QObject *parent = nullptr);
    ~CardScenario() override;

    /// Fresh controllers, the student signed in, the sample card served: two accounts
    /// ("校园卡账户" 128.45, "补助账户" 0.00) and 45 transactions.
    Q_INVOKABLE void reset();
    /// The accounts from now on, [typeName, balance] pairs; a failure with `message` while
    /// `failing`.
    Q_INVOKABLE void serveAccounts(const QVariantList &accounts);
    Q_INVOKABLE void failBalance(bool failing);
    /// `count` sample transactions from now on (every query gets the same list).
    Q_INVOKABLE void serveTransactions(int count);
    /// Page `pageNo` fails with "网络连接失败" (0: none fails).
    Q_INVOKABLE void failPage(int pageNo);
    /// The transactions the backend holds, as the page shows them: date texts and merchants.
    Q_INVOKABLE static QVariantMap sample(int index);
    /// The campus clock at a wall-clock reading such as "2025-03-10T08:30:00".
    Q_INVOKABLE void setCampusTime(const QString &wallClock) { m_base.setCampusTime(wallClock); }
    /// The service operations' switches ({key: {enabled, notice}}).
    Q_INVOKABLE void serveFeatures(const QVariantMap &features) { m_base.serveOps({}, features); }
    /// An earlier run left a card top-up waiting at the cashier in the journal.
    Q_INVOKABLE void storeCashierJournal();
    Q_INVOKABLE QString paymentPhase();
    /// Loads the balance, forced.
    Q_INVOKABLE void loadBalance();
    /// Starts a sign-out and holds it until releaseSignOut().
    Q_INVOKABLE void holdSignOut() { m_base.holdSignOut(); }
    Q_INVOKABLE void releaseSignOut() { m_base.releaseSignOut(); }
    /// The page numbers asked for, in order.
    Q_INVOKABLE QList<int> pagesAsked();
    /// The "fromDate" and "toDate" of the last transactions call ("" when absent), joined by "~".
    Q_INVOKABLE QString lastDates();

    /// The controllers, for the page that is given them.
    Q_INVOKABLE QObject *authController();
    Q_INVOKABLE QObject *campusController() { return m_base.campusController(); }
    Q_INVOKABLE QObject *opsController();
    Q_INVOKABLE QObject *appLifecycle() { return m_base.appLifecycle(); }
    /// The backend's call counts, the event loop, held replies and photographs, as in the campus
    /// scenario.
    Q_INVOKABLE int calls(const QString &call) const { return m_base.calls(call); }
    Q_INVOKABLE void settle() { m_base.settle(); }
    Q_INVOKABLE void holdCampus() { m_base.holdCampus(); }
    Q_INVOKABLE void releaseCampus() { m_base.releaseCampus(); }
    Q_INVOKABLE void advanceSeconds(double seconds) { m_base.advanceSeconds(seconds); }
    Q_INVOKABLE bool saveImage(QQuickItem *item, const QString &name) const
    {
        return m_base.saveImage(item, name);
    }
    Q_INVOKABLE bool photographing() const { return m_base.photographing(); }
    Q_INVOKABLE qihe::theme::ThemeSettings *theme() { return m_base.theme(); }

    CampusScenario &base() { return m_base; }

private:
    void install();

    CampusScenario m_base;
    QVariantList m_accounts;
    bool m_balanceFails = false;
    int m_count = 45;
    int m_failingPage = 0;
};

} // namespace qihe::testing
