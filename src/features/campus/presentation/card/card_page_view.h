#pragma once

#include "core/async/clock.h"
#include "features/campus/application/payment_state.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/application/transactions_controller.h"
#include "features/campus/domain/card_account.h"
#include "features/campus/domain/card_transaction.h"
#include "features/ops/domain/feature_toggle.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What the card page shows of the card: the balance panel, the transactions grouped by day with
// the list's footer, and the two gated card actions. Plain functions of the controllers' states.
namespace qihe::campus::card {

/// One transaction as a row of the list, with what its detail sheet shows.
struct TransactionRowView
{
    /// The merchant, else the summary, else "交易".
    QString title;
    /// The school marks it as a refund: a "退款" chip and the undo icon.
    bool refund = false;
    /// The time of day and, under a merchant's title, the summary; empty when neither.
    QString meta;
    /// The trimmed amount as the school wrote it.
    QString amount;
    /// The amount is money in (it starts with "+"): drawn in the success colour.
    bool incoming = false;
    /// The detail sheet's headline (the amount as received) and its rows ({"label", "value"}),
    /// blank values included (the sheet leaves them out).
    QString detailValue;
    QVariantList detailRows;

    QVariantMap toMap() const;
};

TransactionRowView rowOf(const CardTransaction &transaction);

/// Whether the school's refund mark says yes: "是", "1", "true", "Y", "y" or "yes" once trimmed.
bool isRefund(const QString &mark);

/// The transactions of one campus day, in list order.
struct DayGroupView
{
    /// "3月5日 周二", or "其他" for the transactions whose date does not read.
    QString heading;
    QList<TransactionRowView> rows;

    QVariantMap toMap() const;
};

/// The transactions grouped by their campus day; each group stands where its first member does.
QList<DayGroupView> dayGroupsOf(const QList<CardTransaction> &items);

/// What stands in the list's place.
enum class ListState {
    skeleton, ///< nothing loaded yet, and no failure or a load under way
    failure, ///< the first page failed: the inline failure, whose retry reloads page 1
    empty, ///< "这段时间没有交易记录"
    list, ///< the day groups and the footer
};

ListState listStateOf(const TransactionsState &state);

/// The line under the last group.
enum class Footer {
    failure, ///< a page failed: the inline failure, whose retry asks for the next page
    loading, ///< "正在加载更多"
    more, ///< the "加载更多" button
    end, ///< "没有更多记录了"
};

Footer footerOf(const TransactionsState &state);

/// Whether nearing the end of the list asks for the next page: only while more may follow, none
/// is loading and no failure shows (a failed page comes again only through the footer's retry).
bool wantsNextPage(const TransactionsState &state);

/// The balance panel.
struct BalancePanelView
{
    enum class Form {
        figure, ///< the main account's balance, counting up
        skeleton, ///< no accounts yet
        failure, ///< no accounts after a failure: the message and "重试"
        empty, ///< "无账户信息"
    };
    Form form = Form::skeleton;
    /// "校园卡账户 · 余额", or "账户余额".
    QString label;
    /// The main balance as a number, none when its text does not read as one.
    std::optional<double> value;
    /// The main balance as the school wrote it (shown as is when it is not a number).
    QString text;
    QString failure;
    /// The other accounts: "补助账户  ¥0.00".
    QStringList otherAccounts;
};

BalancePanelView balancePanelOf(const ResourceState<QList<CardAccount>> &balance);

/// The note under the panel while older balances show after a failed refresh; empty otherwise.
QString staleTextOf(const ResourceState<QList<CardAccount>> &balance, async::Instant now);

/// Why the payment-code action opens nothing: the switch's trimmed notice or the default text;
/// none while the switch is on.
std::optional<QString> codeBlockedMessage(const ops::FeatureToggle &toggle);

/// Why the top-up action opens nothing; none while the switch is on or while a payment waits at
/// the cashier or for its outcome to be checked (it must stay reachable).
std::optional<QString> rechargeBlockedMessage(const ops::FeatureToggle &toggle, payment::PaymentPhase phase);

} // namespace qihe::campus::card
