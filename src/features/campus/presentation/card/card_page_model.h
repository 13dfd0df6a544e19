#pragma once

#include "features/campus/application/resource_controller.h"
#include "features/campus/application/transactions_controller.h"
#include "features/campus/domain/card_account.h"
#include "features/campus/presentation/card/card_page_view.h"
#include "features/campus/presentation/card/transaction_range.h"
#include "features/campus/presentation/parts/signed_in_memo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/auth/application/auth_controller.h")
Q_MOC_INCLUDE("features/campus/application/campus_controller.h")
Q_MOC_INCLUDE("features/ops/application/ops_controller.h")

namespace qihe::auth {
class AuthController;
}
namespace qihe::ops {
class OpsController;
}

namespace qihe::campus {

class CampusController;

/// The campus-card page ("校园卡"): the balance panel with the payment-code and top-up actions,
/// and the card's transactions for one date range, grouped by day and paged as the student
/// scrolls. It drives the campus controller's balance and transactions and reads its payment
/// phase and the service operations' switches; it makes no backend call of its own. While not
/// signed in (the hand-over of a sign-out) it keeps showing the last signed-in view.
///
///     CardPageModel { auth: …; campus: …; ops: … }   // then start() after the first frame
///
/// Nothing here starts a second fetch: a reload, the next page and the balance share the request
/// in flight, and nearing the end asks for nothing while a failed page shows.
class CardPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(CardPageModel)
    // The three controllers as QML hands them over (they are not QML types of their own).
    Q_PROPERTY(qihe::auth::AuthController *auth READ auth WRITE setAuth NOTIFY controllersChanged REQUIRED)
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus WRITE setCampus NOTIFY controllersChanged REQUIRED)
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops WRITE setOps NOTIFY controllersChanged REQUIRED)

    /// The selected range's index in rangeLabels.
    Q_PROPERTY(int range READ range NOTIFY changed)
    Q_PROPERTY(QStringList rangeLabels READ rangeLabels CONSTANT)

    Q_PROPERTY(BalanceForm balanceForm READ balanceForm NOTIFY changed)
    Q_PROPERTY(QString balanceLabel READ balanceLabel NOTIFY changed)
    /// The main balance as a number, or undefined when its text does not read as one.
    Q_PROPERTY(QVariant balanceValue READ balanceValue NOTIFY changed)
    /// The main balance as the school wrote it.
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString balanceFailure READ balanceFailure NOTIFY changed)
    /// "补助账户  ¥0.00" for every account after the first.
    Q_PROPERTY(QStringList otherAccounts READ otherAccounts NOTIFY changed)
    /// The note under the panel after a failed refresh of older balances; empty when none shows.
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)

    Q_PROPERTY(ListState listState READ listState NOTIFY changed)
    /// The first page's failure, shown in the list's place.
    Q_PROPERTY(QString listFailure READ listFailure NOTIFY changed)
    /// The day groups: {"heading", "rows": [{"title", "refund", "meta", "amount", "incoming",
    /// "detailValue", "detailRows"}]}; changes only when the transactions do.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(Footer footer READ footer NOTIFY changed)
    Q_PROPERTY(QString footerFailure READ footerFailure NOTIFY changed)
    /// A pull to refresh runs (until both the balance and the list have ended).
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString sectionTitle READ sectionTitle CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)
    Q_PROPERTY(QString loadingMoreLabel READ loadingMoreLabel CONSTANT)
    Q_PROPERTY(QString loadMoreLabel READ loadMoreLabel CONSTANT)
    Q_PROPERTY(QString endText READ endText CONSTANT)
    Q_PROPERTY(QString noAccountsText READ noAccountsText CONSTANT)
    Q_PROPERTY(QString refundLabel READ refundLabel CONSTANT)
    Q_PROPERTY(QString amountLabel READ amountLabel CONSTANT)
    Q_PROPERTY(QString codeLabel READ codeLabel CONSTANT)
    Q_PROPERTY(QString rechargeLabel READ rechargeLabel CONSTANT)
    /// The currency sign before the balance figure.
    Q_PROPERTY(QString balancePrefix READ balancePrefix CONSTANT)

public:
    /// The panel's figure (see card::BalancePanelView::Form).
    enum class BalanceForm { Figure, BalancePlaceholder, BalanceFailure, NoAccounts };
    Q_ENUM(BalanceForm)
    /// What stands in the list's place (see card::ListState).
    enum class ListState { ListPlaceholder, ListFailure, ListEmpty, ListShown };
    Q_ENUM(ListState)
    /// The line under the last group (see card::Footer).
    enum class Footer { FooterFailure, FooterLoading, FooterMore, FooterEnd };
    Q_ENUM(Footer)

    explicit CardPageModel(QObject *parent = nullptr);
    ~CardPageModel() override;

    auth::AuthController *auth() const;
    CampusController *campus() const;
    ops::OpsController *ops() const;
    void setAuth(auth::AuthController *auth);
    /// Also picks the range whose query the transactions controller still holds.
    void setCampus(CampusController *campus);
    void setOps(ops::OpsController *ops);

    int range() const { return int(m_range); }
    static QStringList rangeLabels();
    BalanceForm balanceForm() const { return BalanceForm(int(m_panel.form)); }
    const QString &balanceLabel() const { return m_panel.label; }
    QVariant balanceValue() const { return m_panel.value ? QVariant(*m_panel.value) : QVariant(); }
    const QString &balanceText() const { return m_panel.text; }
    const QString &balanceFailure() const { return m_panel.failure; }
    const QStringList &otherAccounts() const { return m_panel.otherAccounts; }
    const QString &staleText() const { return m_staleText; }
    ListState listState() const { return m_listState; }
    const QString &listFailure() const { return m_failure; }
    const QVariantList &groups() const { return m_groups; }
    Footer footer() const { return m_footer; }
    QString footerFailure() const { return m_footer == Footer::FooterFailure ? m_failure : QString(); }
    bool refreshing() const { return m_refreshes > 0; }

    static QString title() { return QStringLiteral("校园卡"); }
    static QString sectionTitle() { return QStringLiteral("交易记录"); }
    static QString emptyTitle() { return QStringLiteral("这段时间没有交易记录"); }
    static QString loadingLabel() { return QStringLiteral("正在加载交易记录"); }
    static QString loadingMoreLabel() { return QStringLiteral("正在加载更多"); }
    static QString loadMoreLabel() { return QStringLiteral("加载更多"); }
    static QString endText() { return QStringLiteral("没有更多记录了"); }
    static QString noAccountsText() { return QStringLiteral("无账户信息"); }
    static QString refundLabel() { return QStringLiteral("退款"); }
    static QString amountLabel() { return QStringLiteral("金额"); }
    static QString codeLabel() { return QStringLiteral("付款码"); }
    static QString rechargeLabel() { return QStringLiteral("充值"); }
    static QString balancePrefix() { return QStringLiteral("¥"); }

    /// The page is up (after its first frame): reads back a journalled payment, loads the
    /// balance (its own freshness applies) and, unless a list is already held, the first page.
    Q_INVOKABLE void start();
    /// A range pill: the range (an index of rangeLabels) becomes the selected one and its first
    /// page loads; the selected range again does nothing.
    Q_INVOKABLE void select(int range);
    /// Pull to refresh: the balance (forced) and the first page of the current query; `refreshing`
    /// until both have ended, as the returned completion.
    Q_INVOKABLE void refresh() { refreshAll(); }
    async::Completion refreshAll();
    /// The page nears the end of its list: the next page, only when wantsNextPage says so.
    Q_INVOKABLE void nearEnd();
    /// The inline failure in the list's place: the first page of the current query again.
    Q_INVOKABLE void reloadList();
    /// The footer's "加载更多" and its failure's "重试".
    Q_INVOKABLE void loadMore();
    /// The panel's "重试" (the balance's own freshness applies).
    Q_INVOKABLE void retryBalance();
    /// "付款码": codeRequested() while its switch is on, else a 4-second message.
    Q_INVOKABLE void openCode();
    /// "充值": decided once the journal of an earlier payment has been read back;
    /// rechargeRequested() while its switch is on or a payment waits to be resumed or checked,
    /// else a 4-second message.
    Q_INVOKABLE void openRecharge();

signals:
    void controllersChanged();
    void changed();
    void groupsChanged();
    void refreshingChanged();
    /// Open the payment-code sheet.
    void codeRequested();
    /// Open the card top-up.
    void rechargeRequested();
    /// Show `text` at the bottom of the page for `durationMs`.
    void messageRequested(const QString &text, int durationMs);

private:
    struct View
    {
        ResourceState<QList<CardAccount>> balance;
        TransactionsState transactions;
    };

    void follow();
    void rebuild();
    bool signedIn() const;
    async::Instant now() const;
    bool live() const;
    void decideRecharge();
    void refreshEnded();

    QPointer<auth::AuthController> m_auth;
    QPointer<CampusController> m_campus;
    QPointer<ops::OpsController> m_ops;
    QList<QMetaObject::Connection> m_connections;
    SignedInMemo<View> m_view;

    TransactionRange m_range = TransactionRange::recent;
    card::BalancePanelView m_panel;
    QString m_staleText;
    ListState m_listState = ListState::ListPlaceholder;
    QString m_failure;
    Footer m_footer = Footer::FooterEnd;
    std::optional<QList<CardTransaction>> m_shownItems;
    QVariantList m_groups;
    int m_refreshes = 0;
    bool m_rechargeWaiting = false;
};

} // namespace qihe::campus
