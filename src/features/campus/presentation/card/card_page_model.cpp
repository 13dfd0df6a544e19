/*
 * Keeps the campus-card page in step with the auth, campus and operations controllers and turns
 * its gestures into calls on them. A change signal from a controller leads to rebuild(), which
 * takes balance and transactions together, derives the displayed fields through the card functions
 * and announces them. Gestures start loads, whose results come back through those same signals.
 * Waiting happens in detached coroutines, whose callbacks hold the page by QPointer because it may
 * be destroyed first.
 */
#include "card_page_model.h"

#include "core/async/detached.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/domain/feature_keys.h"
#include "features/ops/presentation/page_effects.h"
#include "shared/widgets/haptics.h"

#include <QCoroFuture>
#include <QPromise>

namespace qihe::campus {

namespace {

// Waits for every load (none of them fails), then calls `ended` and finishes `done`.
QCoro::Task<> awaitAll(
    QList<async::Completion> loads, std::shared_ptr<QPromise<void>> done, std::function<void()> ended)
{
    // The arguments are taken by value, so they live in the coroutine's frame until the last load
    // ends. The caller has already started the loads, so awaiting them in turn lasts only as long
    // as the slowest.
    for (async::Completion &load : loads) {
        // An exception from one load must not skip the rest, or ended() would not run and the
        // refresh count would stay up.
        try {
            co_await load;
        } catch (...) { }
    }
    // ended() comes first, so the refresh count is already lowered when a waiter on the completion
    // resumes.
    ended();
    done->finish();
}

// Waits for the journal's read-back, then lets the page decide while it is still there.
QCoro::Task<> afterRestore(async::Completion restore, std::function<void()> then)
{
    try {
        co_await restore;
    } catch (...) { }
    then();
}

} // namespace

CardPageModel::CardPageModel(QObject *parent)
    : QObject(parent)
{ }

CardPageModel::~CardPageModel() = default;

auth::AuthController *CardPageModel::auth() const
{
    return m_auth;
}

CampusController *CardPageModel::campus() const
{
    return m_campus;
}

ops::OpsController *CardPageModel::ops() const
{
    return m_ops;
}

void CardPageModel::setAuth(auth::AuthController *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    follow();
}

void CardPageModel::setCampus(CampusController *campus)
{
    if (m_campus == campus)
        return;
    m_campus = campus;
    // The pills show the range the list still holds from an earlier visit.
    if (m_campus)
        m_range = rangeOf(m_campus->transactions().query(), now());
    follow();
}

void CardPageModel::setOps(ops::OpsController *ops)
{
    if (m_ops == ops)
        return;
    m_ops = ops;
    follow();
}

void CardPageModel::follow()
{
    // Without this step a replaced controller would go on triggering rebuilds, and one that stayed
    // would be connected twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_auth)
        m_connections.append(
            connect(m_auth, &auth::AuthController::stateChanged, this, &CardPageModel::rebuild));
    if (m_campus) {
        m_connections.append(
            connect(&m_campus->balance(), &ResourceControllerBase::changed, this, &CardPageModel::rebuild));
        m_connections.append(connect(
            &m_campus->transactions(), &TransactionsController::changed, this, &CardPageModel::rebuild));
    }
    if (m_ops)
        m_connections.append(connect(m_ops, &ops::OpsController::changed, this, &CardPageModel::rebuild));
    emit controllersChanged();
    rebuild();
}

bool CardPageModel::signedIn() const
{
    return m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated;
}

async::Instant CardPageModel::now() const
{
    return m_campus ? m_campus->clock().now() : async::systemClock().now();
}

bool CardPageModel::live() const
{
    return m_campus && !m_campus->isDisposed();
}

QStringList CardPageModel::rangeLabels()
{
    QStringList labels;
    for (const TransactionRange range : kTransactionRanges)
        labels.append(labelOf(range));
    return labels;
}

void CardPageModel::rebuild()
{
    const View &view = m_view.read(
        [this] {
            return m_campus ? View {m_campus->balance().state(), m_campus->transactions().state()} : View {};
        },
        signedIn());
    m_panel = card::balancePanelOf(view.balance);
    m_staleText = card::staleTextOf(view.balance, now());
    const TransactionsState &list = view.transactions;
    // The cast goes by number, so the enumerators here must keep the order of those in
    // card::ListState; the same holds for Footer and BalanceForm.
    m_listState = ListState(int(card::listStateOf(list)));
    m_footer = Footer(int(card::footerOf(list)));
    m_failure = list.failure ? list.failure->message() : QString();
    // m_shownItems starts unset, so the first pass announces even an empty list. Later passes
    // rebuild the groups only when the items differ, which spares the view a new list on a mere
    // balance change.
    if (!m_shownItems || *m_shownItems != list.items) {
        m_shownItems = list.items;
        m_groups.clear();
        for (const card::DayGroupView &group : card::dayGroupsOf(list.items))
            m_groups.append(group.toMap());
        emit groupsChanged();
    }
    emit changed();
}

void CardPageModel::start()
{
    if (!live())
        return;
    // Nothing else reads a journalled payment back before the top-up first opens; the top-up's
    // gate must see it.
    m_campus->payments().restorePending();
    m_campus->loadBalance();
    if (!m_campus->transactions().state().hasLoaded)
        m_campus->transactions().load();
}

void CardPageModel::select(int index)
{
    if (index < 0 || index >= int(kTransactionRanges.size()))
        return;
    const TransactionRange range = kTransactionRanges[size_t(index)];
    if (range == m_range)
        return;
    widgets::Haptics::selectionClick();
    m_range = range;
    // The pill moves at once, without waiting for the load below.
    rebuild();
    if (live())
        m_campus->transactions().load(query(range, now()));
}

async::Completion CardPageModel::refreshAll()
{
    if (!live())
        return async::completed();
    QList<async::Completion> loads {m_campus->loadBalance(true), m_campus->transactions().load()};
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    async::Completion all = done->future();
    // Counted before the coroutine starts, because loads that have already finished can let it
    // reach refreshEnded() within this call. Overlapping refreshes form one busy period: the
    // counts 1, 2, 1, 0 signal only at the first 1 and at 0.
    if (++m_refreshes == 1)
        emit refreshingChanged();
    QPointer<CardPageModel> self(this);
    async::runDetached(awaitAll(std::move(loads), done, [self] {
        if (self)
            self->refreshEnded();
    }));
    return all;
}

void CardPageModel::refreshEnded()
{
    if (--m_refreshes == 0)
        emit refreshingChanged();
}

void CardPageModel::nearEnd()
{
    // The footer's loadMore() leaves out the wantsNextPage() check, so a tap can retry a failed
    // page where scrolling does not.
    if (live() && card::wantsNextPage(m_campus->transactions().state()))
        m_campus->transactions().loadMore();
}

void CardPageModel::reloadList()
{
    if (live())
        m_campus->transactions().load();
}

void CardPageModel::loadMore()
{
    if (live())
        m_campus->transactions().loadMore();
}

void CardPageModel::retryBalance()
{
    if (live())
        m_campus->loadBalance();
}

void CardPageModel::openCode()
{
    const ops::FeatureToggle toggle
        = m_ops ? m_ops->feature(ops::kFeatureCampusCardCode) : ops::FeatureToggle();
    if (const std::optional<QString> message = card::codeBlockedMessage(toggle))
        emit messageRequested(*message, ops::kMessageDurationMs);
    else
        emit codeRequested();
}

void CardPageModel::openRecharge()
{
    if (!live() || m_rechargeWaiting)
        return;
    const async::Completion restore = m_campus->payments().restorePending();
    // A finished read-back is decided within this call. Otherwise m_rechargeWaiting drops further
    // taps, so one wait gives one answer.
    if (restore.isFinished()) {
        decideRecharge();
        return;
    }
    m_rechargeWaiting = true;
    QPointer<CardPageModel> self(this);
    async::runDetached(afterRestore(restore, [self] {
        if (!self)
            return;
        // The flag is cleared before live() is checked, so a controller disposed during the wait
        // does not block later taps. decideRecharge() dereferences m_campus, hence the second
        // check.
        self->m_rechargeWaiting = false;
        if (self->live())
            self->decideRecharge();
    }));
}

void CardPageModel::decideRecharge()
{
    const ops::FeatureToggle toggle
        = m_ops ? m_ops->feature(ops::kFeatureCampusCardRecharge) : ops::FeatureToggle();
    if (const std::optional<QString> message
        = card::rechargeBlockedMessage(toggle, m_campus->payments().phase()))
        emit messageRequested(*message, ops::kMessageDurationMs);
    else
        emit rechargeRequested();
}

} // namespace qihe::campus
