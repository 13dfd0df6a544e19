/*
 * Serves a made-up campus card to the card page's tests through the fake campus repository. The
 * setters keep the accounts, the transaction count and the failures in members, and install()
 * copies them into the balance and transactions handlers, so a change takes effect only once
 * install() has run again. Transactions are computed from their index and not stored, which is why
 * sample() and the served pages agree. Two readers search the fake's call record for the pages and
 * dates asked. The controllers, clock and event loop belong to the wrapped campus scenario.
 */
#include "card_scenario.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/payment_state.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/ops/application/ops_controller.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"

#include <QDate>
#include <QMetaEnum>
#include <QQmlEngine>

namespace qihe::testing {

namespace {

// The sample card's transactions, newest first: three a day from 10 March 2025 backwards, with
// a refund, a top-up without a merchant, a row with neither merchant nor summary and one whose
// date the school wrote unreadably.
QString sampleDate(int index)
{
    if (index == 7)
        return QStringLiteral("昨天 12:30");
    // Integer division puts three rows on a day: indexes 0 to 2 fall on 10 March, and index 44,
    // the last of the default 45, on 24 February.
    const QDate day = QDate(2025, 3, 10).addDays(-(index / 3));
    // Within a day the hours go 18, 13, 8, so times fall as the index rises. Index 4 is 13:04 on 9
    // March.
    const QTime time(18 - (index % 3) * 5, index % 60);
    return day.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
}

campus::CardTransaction sampleTransaction(int index)
{
    static const char16_t *const merchants[] = {u"第一食堂", u"第二食堂", u"北区超市", u"图书馆打印"};
    const QString date = sampleDate(index);
    // Derived from the index, so each row has its own serial and keeps it when its page is loaded
    // again.
    const QString journo = QStringLiteral("J%1").arg(1000 + index);
    if (index == 4)
        return campus::CardTransaction(
            date, QStringLiteral("充值"), QString(), QStringLiteral("+100.00"), QStringLiteral("否"), journo);
    if (index == 5)
        return campus::CardTransaction(date, QStringLiteral("退款"), QStringLiteral("第二食堂"),
            QStringLiteral("+6.00"), QStringLiteral("是"), journo);
    if (index == 10)
        return campus::CardTransaction(
            date, QString(), QString(), QStringLiteral("-1.00"), QString(), journo);
    // Index 9, for example, is 第二食堂 (9 % 4 = 1) for -10.50 (8 + 9 % 7).
    return campus::CardTransaction(date, QStringLiteral("消费"), QString::fromUtf16(merchants[index % 4]),
        QStringLiteral("-%1.50").arg(8 + index % 7), QStringLiteral("否"), journo);
}

} // namespace

CardScenario::CardScenario(QObject *parent)
    : QObject(parent)
{
    reset();
}

CardScenario::~CardScenario() = default;

// The base is reset first, because the clock and the handlers set below belong to it. install()
// comes last, once the members hold their defaults.
void CardScenario::reset()
{
    m_base.reset();
    m_accounts = {QVariantList {QStringLiteral("校园卡账户"), QStringLiteral("128.45")},
        QVariantList {QStringLiteral("补助账户"), QStringLiteral("0.00")}};
    m_balanceFails = false;
    m_count = 45;
    m_failingPage = 0;
    // 10 March 2025, 08:30 on campus.
    m_base.setCampusTime(QStringLiteral("2025-03-10T08:30:00"));
    install();
}

void CardScenario::serveAccounts(const QVariantList &accounts)
{
    m_accounts = accounts;
    install();
}

void CardScenario::failBalance(bool failing)
{
    m_balanceFails = failing;
    install();
}

void CardScenario::serveTransactions(int count)
{
    m_count = count;
    install();
}

void CardScenario::failPage(int pageNo)
{
    m_failingPage = pageNo;
    install();
}

QVariantMap CardScenario::sample(int index)
{
    const campus::CardTransaction item = sampleTransaction(index);
    return {{QStringLiteral("date"), item.date()}, {QStringLiteral("merchant"), item.merchantName()},
        {QStringLiteral("summary"), item.summary()}, {QStringLiteral("amount"), item.amount()},
        {QStringLiteral("journo"), item.journo()}};
}

// The handlers take copies of the members and not `this`, so a reply depends on the values at the
// last install().
void CardScenario::install()
{
    FakeCampusRepository &repository = m_base.repository();
    const QVariantList accounts = m_accounts;
    const bool balanceFails = m_balanceFails;
    repository.onBalance = [accounts, balanceFails] {
        if (balanceFails)
            throw campus::CampusFailure(campus::CampusFailureKind::network, QStringLiteral("网络连接失败"));
        QList<campus::CardAccount> list;
        for (const QVariant &account : accounts) {
            const QVariantList pair = account.toList();
            list.append(campus::CardAccount(pair.value(0).toString(), pair.value(1).toString()));
        }
        return list;
    };
    const int count = m_count;
    const int failing = m_failingPage;
    repository.onTransactions = [count, failing](const campus::TransactionQuery &query, qint64 pageNo) {
        // Pages count from 1, so a failing page of 0 matches none.
        if (pageNo == failing)
            throw campus::CampusFailure(campus::CampusFailureKind::network, QStringLiteral("网络连接失败"));
        QList<campus::CardTransaction> items;
        // With 45 rows and pages of 20, page 3 starts at 40 and holds five; page 4 starts past the
        // count and comes back empty.
        const qint64 first = (pageNo - 1) * query.pageSize();
        for (qint64 i = first; i < std::min<qint64>(count, first + query.pageSize()); ++i)
            items.append(sampleTransaction(int(i)));
        return campus::TransactionPage(pageNo, query.pageSize(), items);
    };
}

// Only stores the journal text. The payment phase stays as it is until the controllers read the
// journal.
void CardScenario::storeCashierJournal()
{
    m_base.repository().preferences.insert(QStringLiteral("pendingPayment"),
        QStringLiteral(
            R"({"operation":"cardRecharge","operationId":"op-1","amount":"50","otherStudentId":""})"));
}

QString CardScenario::paymentPhase()
{
    return QString::fromLatin1(QMetaEnum::fromType<campus::payment::PaymentPhase>().valueToKey(
        int(m_base.campus().payments().phase())));
}

void CardScenario::loadBalance()
{
    m_base.campus().loadBalance(true);
    drainEvents();
}

// The fake's `calls` and `arguments` run in parallel, entry i of one describing entry i of the
// other. A page that failed is listed too, and a retry lists it again.
QList<int> CardScenario::pagesAsked()
{
    QList<int> pages;
    const FakeCampusRepository &repository = m_base.repository();
    for (qsizetype i = 0; i < repository.calls.size(); ++i) {
        if (repository.calls[i] == QLatin1String("transactions"))
            pages.append(repository.arguments[i].at("pageNo").get<int>());
    }
    return pages;
}

// Searches backwards for the newest transactions call. "~" means that call had no dates, while an
// empty string means there was no such call.
QString CardScenario::lastDates()
{
    const FakeCampusRepository &repository = m_base.repository();
    for (qsizetype i = repository.calls.size() - 1; i >= 0; --i) {
        if (repository.calls[i] != QLatin1String("transactions"))
            continue;
        const Json &query = repository.arguments[i].at("query");
        const auto date = [&](const char *name) {
            return query.contains(name) ? QString::fromStdString(query.at(name).get<std::string>())
                                        : QString();
        };
        return date("fromDate") + QLatin1Char('~') + date("toDate");
    }
    return QString();
}

QObject *CardScenario::authController()
{
    // Without this, the QML engine could take ownership of a parentless object returned from an
    // invokable and delete it.
    QQmlEngine::setObjectOwnership(&m_base.auth(), QQmlEngine::CppOwnership);
    return &m_base.auth();
}

QObject *CardScenario::opsController()
{
    QQmlEngine::setObjectOwnership(&m_base.ops(), QQmlEngine::CppOwnership);
    return &m_base.ops();
}

} // namespace qihe::testing
