/*
 * Works out what the campus-card page shows from the controllers' states: transaction rows grouped
 * by day, the balance panel, the list and footer states, and the messages that block an action.
 * The functions make no requests and keep nothing between calls, so the page can run them afresh
 * after each change. Data already held stays on view; a failure takes the place of the list or the
 * figure only when there is none and no load runs.
 */
#include "card_page_view.h"

#include "core/text/white_space.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/presentation/parts/campus_format.h"

#include <QHash>

#include <chrono>

namespace qihe::campus::card {

namespace {

using namespace std::chrono;

QVariantMap detailRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// "08:07" for a timestamp with a time of day; empty without one (a bare date reads as 00:00).
QString timeOf(const std::optional<CampusTime> &stamp)
{
    if (!stamp)
        return QString();
    // Subtracting the floored day leaves the time since midnight. Seconds are not looked at, so
    // 00:00:30 counts as having no time of day, just as 00:00:00 does.
    const hh_mm_ss<microseconds> clock {*stamp - floor<days>(*stamp)};
    const int hour = int(clock.hours().count());
    const int minute = int(clock.minutes().count());
    if (hour == 0 && minute == 0)
        return QString();
    return format::two(hour) + QLatin1Char(':') + format::two(minute);
}

} // namespace

QVariantMap TransactionRowView::toMap() const
{
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("refund"), refund},
        {QStringLiteral("meta"), meta},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("incoming"), incoming},
        {QStringLiteral("detailValue"), detailValue},
        {QStringLiteral("detailRows"), detailRows},
    };
}

bool isRefund(const QString &mark)
{
    // Matching is exact after trimming: " Y " marks a refund, while "YES" or an empty mark does
    // not.
    static const QStringList yes {QStringLiteral("是"), QStringLiteral("1"), QStringLiteral("true"),
        QStringLiteral("Y"), QStringLiteral("y"), QStringLiteral("yes")};
    return yes.contains(text::trimmed(mark));
}

TransactionRowView rowOf(const CardTransaction &transaction)
{
    TransactionRowView row;
    row.title = !transaction.merchantName().isEmpty() ? transaction.merchantName()
        : !transaction.summary().isEmpty()            ? transaction.summary()
                                                      : QStringLiteral("交易");
    row.refund = isRefund(transaction.isRefund());
    // Without a merchant the summary is already the title.
    row.meta = format::joinMeta({timeOf(format::parseSchoolTimestamp(transaction.date())),
        transaction.merchantName().isEmpty() ? QString() : transaction.summary()});
    row.amount = text::trimmed(transaction.amount());
    // The sign is read from the trimmed text, so " +50.00" is incoming too. detailValue keeps the
    // untrimmed original.
    row.incoming = row.amount.startsWith(QLatin1Char('+'));
    row.detailValue = transaction.amount();
    row.detailRows = {
        detailRow(QStringLiteral("交易时间"), transaction.date()),
        detailRow(QStringLiteral("商户"), transaction.merchantName()),
        detailRow(QStringLiteral("摘要"), transaction.summary()),
        detailRow(QStringLiteral("退款"), row.refund ? QStringLiteral("是") : QString()),
        detailRow(QStringLiteral("流水号"), transaction.journo()),
    };
    return row;
}

QVariantMap DayGroupView::toMap() const
{
    QVariantList list;
    list.reserve(rows.size());
    for (const TransactionRowView &row : rows)
        list.append(row.toMap());
    return {{QStringLiteral("heading"), heading}, {QStringLiteral("rows"), list}};
}

QList<DayGroupView> dayGroupsOf(const QList<CardTransaction> &items)
{
    QList<DayGroupView> groups;
    // Where each day's group stands, by days since 1970 (a long list must not cost a search per
    // row); the unreadable dates have a group of their own.
    QHash<qint64, qsizetype> dayGroups;
    qsizetype otherGroup = -1;
    for (const CardTransaction &item : items) {
        const std::optional<CampusTime> stamp = format::parseSchoolTimestamp(item.date());
        // -1 means that no group exists yet. Groups stand in the order in which their day first
        // appears, without sorting: 2 May, an unreadable date, 1 May and 2 May again give groups
        // 0, 1 and 2, and the last item joins group 0.
        qsizetype at = stamp ? dayGroups.value(day(*stamp).time_since_epoch().count(), -1) : otherGroup;
        if (at < 0) {
            at = groups.size();
            groups.append(
                DayGroupView {stamp ? format::civilDateText(day(*stamp)) : QStringLiteral("其他"), {}});
            if (stamp)
                dayGroups.insert(day(*stamp).time_since_epoch().count(), at);
            else
                otherGroup = at;
        }
        // `at` is an index because append() may move the groups in memory, which would leave a
        // kept reference dangling.
        groups[at].rows.append(rowOf(item));
    }
    return groups;
}

ListState listStateOf(const TransactionsState &state)
{
    // While hasLoaded is set, a failure or a running load leaves the list standing, and footerOf()
    // reports it below.
    if (state.hasLoaded)
        return state.items.isEmpty() ? ListState::empty : ListState::list;
    return !state.failure || state.isLoading ? ListState::skeleton : ListState::failure;
}

Footer footerOf(const TransactionsState &state)
{
    // A failure from the last attempt gives way to the loading line while a retry runs.
    if (state.failure && !state.isLoading)
        return Footer::failure;
    if (state.isLoading)
        return Footer::loading;
    return state.hasMore ? Footer::more : Footer::end;
}

bool wantsNextPage(const TransactionsState &state)
{
    return state.hasMore && !state.isLoading && !state.failure;
}

BalancePanelView balancePanelOf(const ResourceState<QList<CardAccount>> &balance)
{
    BalancePanelView view;
    // Points into balance.data, so it must not outlive the caller's state. No data and an empty
    // list both give null; the branches below tell them apart.
    const CardAccount *main = balance.data && !balance.data->isEmpty() ? &balance.data->first() : nullptr;
    view.label = main && !main->typeName().isEmpty() ? main->typeName() + QStringLiteral(" · 余额")
                                                     : QStringLiteral("账户余额");
    // The order of the branches matters: accounts already held show even after a failed refresh,
    // and a list that arrived empty is not treated as a failure.
    if (main) {
        view.form = BalancePanelView::Form::figure;
        view.value = optionalNumber(text::trimmed(main->balance()));
        view.text = main->balance();
        for (qsizetype i = 1; i < balance.data->size(); ++i) {
            const CardAccount &other = balance.data->at(i);
            view.otherAccounts.append(
                (other.typeName().isEmpty() ? QStringLiteral("其他账户") : other.typeName())
                + QStringLiteral("  ¥") + other.balance());
        }
    } else if (balance.data) {
        view.form = BalancePanelView::Form::empty;
    } else if (balance.phase == ResourcePhase::loading || !balance.failure) {
        view.form = BalancePanelView::Form::skeleton;
    } else {
        view.form = BalancePanelView::Form::failure;
        view.failure = balance.failure->message();
    }
    return view;
}

QString staleTextOf(const ResourceState<QList<CardAccount>> &balance, async::Instant now)
{
    // Without data the panel itself shows the failure, so this note is for older figures alone.
    if (!balance.data || !balance.failure)
        return QString();
    return format::updatedText(balance.updatedAt, now) + QStringLiteral(" · 余额刷新失败，下拉重试");
}

std::optional<QString> codeBlockedMessage(const ops::FeatureToggle &toggle)
{
    // No value means the action may go ahead. A notice of blanks alone counts as none and yields
    // the fixed text.
    if (toggle.enabled())
        return std::nullopt;
    const QString notice = text::trimmed(toggle.notice());
    return notice.isEmpty() ? QStringLiteral("校园卡付款码暂时停用，请稍后再试") : notice;
}

std::optional<QString> rechargeBlockedMessage(const ops::FeatureToggle &toggle, payment::PaymentPhase phase)
{
    // These two phases pass even with the switch off, so a payment already under way can still be
    // resumed or checked.
    if (toggle.enabled() || phase == payment::PaymentPhase::awaitingExternalPayment
        || phase == payment::PaymentPhase::outcomeUnknown)
        return std::nullopt;
    const QString notice = text::trimmed(toggle.notice());
    return notice.isEmpty() ? QStringLiteral("校园卡充值功能暂时停用，请稍后再试") : notice;
}

} // namespace qihe::campus::card
