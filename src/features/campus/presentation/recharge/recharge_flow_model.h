#pragma once

#include "core/async/clock.h"
#include "core/async/completion.h"
#include "core/async/life.h"
#include "features/campus/application/payment_state.h"
#include "features/campus/domain/pay_method.h"
#include "features/campus/domain/payment_result.h"
#include "features/campus/presentation/parts/balance_poller.h"
#include "features/campus/presentation/recharge/recharge_form.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/campus/application/campus_controller.h")
Q_MOC_INCLUDE("core/platform/app_lifecycle.h")

#include <optional>

namespace qihe::platform {
class AppLifecycle;
}

namespace qihe::campus {

class CampusController;

/// The recharge sheet's fixed texts.
struct RechargeTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString loadingConfig MEMBER loadingConfig CONSTANT)
    Q_PROPERTY(QString forOther MEMBER forOther CONSTANT)
    Q_PROPERTY(QString otherIdLabel MEMBER otherIdLabel CONSTANT)
    Q_PROPERTY(QString otherIdHint MEMBER otherIdHint CONSTANT)
    Q_PROPERTY(QString amountHeading MEMBER amountHeading CONSTANT)
    Q_PROPERTY(QString otherAmountLabel MEMBER otherAmountLabel CONSTANT)
    Q_PROPERTY(QString otherAmountPrefix MEMBER otherAmountPrefix CONSTANT)
    Q_PROPERTY(QString otherAmountHint MEMBER otherAmountHint CONSTANT)
    Q_PROPERTY(QString methodHeading MEMBER methodHeading CONSTANT)
    Q_PROPERTY(QString noMethods MEMBER noMethods CONSTANT)
    Q_PROPERTY(QString passwordNote MEMBER passwordNote CONSTANT)
    Q_PROPERTY(QString targetLabel MEMBER targetLabel CONSTANT)
    Q_PROPERTY(QString methodLabel MEMBER methodLabel CONSTANT)
    Q_PROPERTY(QString estimateLabel MEMBER estimateLabel CONSTANT)
    Q_PROPERTY(QString confirm MEMBER confirm CONSTANT)
    Q_PROPERTY(QString confirming MEMBER confirming CONSTANT)
    Q_PROPERTY(QString pendingTitle MEMBER pendingTitle CONSTANT)
    Q_PROPERTY(QString watching MEMBER watching CONSTANT)
    Q_PROPERTY(QString continuePayment MEMBER continuePayment CONSTANT)
    Q_PROPERTY(QString arrived MEMBER arrived CONSTANT)
    Q_PROPERTY(QString arrivedStartNew MEMBER arrivedStartNew CONSTANT)
    Q_PROPERTY(QString later MEMBER later CONSTANT)
    Q_PROPERTY(QString decimalPoint MEMBER decimalPoint CONSTANT)

public:
    QString loadingConfig = QStringLiteral("正在读取充值配置");
    QString forOther = QStringLiteral("为他人充值");
    QString otherIdLabel = QStringLiteral("对方学号");
    QString otherIdHint = QStringLiteral("输入学号");
    QString amountHeading = QStringLiteral("充值金额");
    QString otherAmountLabel = QStringLiteral("其他金额");
    QString otherAmountPrefix = QStringLiteral("¥ ");
    QString otherAmountHint = QStringLiteral("输入金额");
    QString methodHeading = QStringLiteral("支付方式");
    QString noMethods = QStringLiteral("学校暂未开放可用的支付方式");
    QString passwordNote = QStringLiteral("一卡通支付密码 · 仅用于本次支付，不会保存");
    QString targetLabel = QStringLiteral("充值到");
    QString methodLabel = QStringLiteral("支付方式");
    QString estimateLabel = QStringLiteral("预计电量");
    QString confirm = QStringLiteral("确认支付");
    QString confirming = QStringLiteral("正在提交…");
    QString pendingTitle = QStringLiteral("等待到账");
    QString watching = QStringLiteral("正在查看到账…");
    QString continuePayment = QStringLiteral("继续支付");
    QString arrived = QStringLiteral("已到账");
    QString arrivedStartNew = QStringLiteral("已到账，开始新充值");
    QString later = QStringLiteral("稍后再看");
    QString decimalPoint = QStringLiteral("小数点");
};

/// The recharge sheet: a top-up of the campus card (no room) or a payment for the electricity of
/// one room, in four steps (form, confirm, done, pending). It holds what the student typed and
/// chose, checks it, confirms one order through the campus controller's payment controller and
/// reads the phase that comes back; it never decides a payment's outcome itself.
///
/// The payment password is held here only until "确认支付" takes it; it is emptied whenever
/// the app leaves the foreground, on a method change and when the flow goes, and QML sees only
/// how many digits were typed.
///
/// QML makes one per sheet with the campus controller and the lifecycle, calls start() after
/// the first frame, lays out the step it names and plays the haptics it signals. Every
/// property notifies through `changed`.
class RechargeFlowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(RechargeFlowModel)
    /// The CampusController.
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus WRITE setCampus NOTIFY setupChanged REQUIRED)
    /// The platform's AppLifecycle.
    Q_PROPERTY(qihe::platform::AppLifecycle *lifecycle READ lifecycle WRITE setLifecycle NOTIFY setupChanged REQUIRED)
    /// The room query of an electricity payment; empty for a card top-up.
    Q_PROPERTY(QString room READ room WRITE setRoom NOTIFY setupChanged)

    Q_PROPERTY(bool electric READ electric NOTIFY setupChanged)
    Q_PROPERTY(Step step READ step NOTIFY changed)
    /// +1 forward, -1 back: the step transition's direction.
    Q_PROPERTY(int direction READ direction NOTIFY changed)
    /// The sheet may close (not while an order is being submitted).
    Q_PROPERTY(bool popAllowed READ popAllowed NOTIFY changed)

    // The form step.
    Q_PROPERTY(QString formTitle READ formTitle NOTIFY setupChanged)
    Q_PROPERTY(FormView formView READ formView NOTIFY changed)
    Q_PROPERTY(QString loadFailure READ loadFailure NOTIFY changed)
    Q_PROPERTY(QString targetText READ targetText NOTIFY changed)
    /// The summary's small line: "电价 0.5 元/度 · 卡余额 ¥12.00"; empty without rows.
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY changed)
    Q_PROPERTY(QString balanceLabel READ balanceLabel NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString tip READ tip NOTIFY changed)
    Q_PROPERTY(bool canPayOther READ canPayOther NOTIFY changed)
    Q_PROPERTY(bool amountLocked READ amountLocked NOTIFY changed)
    Q_PROPERTY(bool needsPassword READ needsPassword NOTIFY changed)
    /// A payment is open (neither idle nor failed): the pending strip shows, inputs are inert.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    /// Every control of the form is inert and every keypad closed.
    Q_PROPERTY(bool disabled READ disabled NOTIFY changed)
    Q_PROPERTY(QString pendingStripTitle READ pendingStripTitle NOTIFY changed)
    Q_PROPERTY(QString pendingStripMessage READ pendingStripMessage NOTIFY changed)
    /// The open payment holds an order: "继续支付" can open the cashier again.
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY changed)
    Q_PROPERTY(bool forOther READ forOther NOTIFY changed)
    Q_PROPERTY(QString otherText READ otherText NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    /// "约 100 度" for the typed amount, or empty.
    Q_PROPERTY(QString amountEstimate READ amountEstimate NOTIFY changed)
    /// How many password digits were typed; the digits themselves never leave this object.
    Q_PROPERTY(int passwordCount READ passwordCount NOTIFY changed)
    /// The keypad shown (none while disabled).
    Q_PROPERTY(Pad shownPad READ shownPad NOTIFY changed)
    /// Each offered amount: {amount, estimate, selected, label}.
    Q_PROPERTY(QVariantList amountOptions READ amountOptions NOTIFY changed)
    /// Each pay method: {code, name, subtitle, brand, selected, label}.
    Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    /// The password cells show the error state (the error is "请输入 6 位支付密码").
    Q_PROPERTY(bool passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)

    // The confirm step.
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY setupChanged)
    /// "¥" and the normalised amount.
    Q_PROPERTY(QString confirmAmount READ confirmAmount NOTIFY changed)
    Q_PROPERTY(QString confirmTarget READ confirmTarget NOTIFY changed)
    Q_PROPERTY(QString confirmMethodName READ confirmMethodName NOTIFY changed)
    Q_PROPERTY(int confirmMethodBrand READ confirmMethodBrand NOTIFY changed)
    Q_PROPERTY(QString confirmEstimate READ confirmEstimate NOTIFY changed)
    Q_PROPERTY(QString confirmNote READ confirmNote NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)

    // The pending step.
    Q_PROPERTY(QString pendingMessage READ pendingMessage NOTIFY changed)
    /// Checking the balance for the money's arrival: "正在查看到账…" shows.
    Q_PROPERTY(bool watching READ watching NOTIFY changed)
    /// "当前余额 ¥…" for a top-up of the student's own card, or empty.
    Q_PROPERTY(QString liveBalance READ liveBalance NOTIFY changed)

    // The done step.
    Q_PROPERTY(QString doneTitle READ doneTitle NOTIFY changed)
    Q_PROPERTY(QString donePrefix READ donePrefix NOTIFY changed)
    Q_PROPERTY(double doneAmount READ doneAmount NOTIFY changed)
    Q_PROPERTY(QString doneDetail READ doneDetail NOTIFY changed)

    /// The sheet's fixed texts.
    Q_PROPERTY(qihe::campus::RechargeTexts texts READ texts CONSTANT)

public:
    enum class Step { Form, Confirm, Done, Pending };
    Q_ENUM(Step)
    enum class Pad { None, Amount, Other, Password };
    Q_ENUM(Pad)
    enum class FormView { Skeleton, Failure, Ready };
    Q_ENUM(FormView)

    explicit RechargeFlowModel(QObject *parent = nullptr);
    ~RechargeFlowModel() override;

    CampusController *campus() const;
    void setCampus(CampusController *campus);
    platform::AppLifecycle *lifecycle() const;
    void setLifecycle(platform::AppLifecycle *lifecycle);
    const QString &room() const noexcept { return m_room; }
    void setRoom(const QString &room);

    /// The form as it stands now.
    RechargeForm form() const;

    bool electric() const { return !m_room.isEmpty(); }
    Step step() const noexcept { return m_step; }
    int direction() const noexcept { return m_direction; }
    bool popAllowed() const;
    QString formTitle() const;
    FormView formView() const;
    QString loadFailure() const;
    QString targetText() const { return form().targetText; }
    QString summaryLine() const;
    QString balanceLabel() const { return form().balanceLabel; }
    QString balanceText() const { return form().balanceText; }
    QString tip() const { return form().tip; }
    bool canPayOther() const { return form().canPayOther; }
    bool amountLocked() const { return form().amountLocked; }
    bool needsPassword() const { return form().needsPassword; }
    bool busy() const;
    bool disabled() const;
    QString pendingStripTitle() const;
    QString pendingStripMessage() const;
    bool hasOrder() const;
    bool forOther() const noexcept { return m_forOther; }
    const QString &otherText() const noexcept { return m_other; }
    const QString &amountText() const noexcept { return m_amount; }
    QString amountEstimate() const;
    int passwordCount() const { return int(m_password.size()); }
    Pad openPad() const noexcept { return m_pad; }
    Pad shownPad() const { return disabled() ? Pad::None : m_pad; }
    QVariantList amountOptions() const;
    QVariantList methods() const;
    QString errorText() const;
    bool passwordError() const;
    QString submitLabel() const;
    bool submitEnabled() const;
    QString confirmTitle() const;
    QString confirmAmount() const { return QStringLiteral("¥") + m_normalised; }
    QString confirmTarget() const { return m_snapshot ? m_snapshot->targetText : QString(); }
    QString confirmMethodName() const;
    int confirmMethodBrand() const;
    QString confirmEstimate() const;
    QString confirmNote() const;
    bool submitting() const;
    QString pendingMessage() const;
    bool watching() const noexcept { return m_watching; }
    QString liveBalance() const;
    const QString &doneTitle() const noexcept { return m_doneTitle; }
    const QString &donePrefix() const noexcept { return m_donePrefix; }
    double doneAmount() const;
    QString doneDetail() const;
    /// The money of the open top-up shows on the card: the main balance, freshly loaded, has
    /// risen by the amount since the submit (in whole cents), or one of the first ten fresh
    /// transactions that were not listed at the submit carries the amount. Evidence read from the
    /// cache or left over from a failed load never counts.
    bool arrived() const;
    /// How to pay the open order, for the cashier page; none without an order.
    std::optional<PaymentResult> paymentResult() const;

    /// After the sheet's first frame: a payment that completed is cleared, then the
    /// configuration loads.
    Q_INVOKABLE void start();
    /// Fetches what the form needs (its failure panel's retry).
    Q_INVOKABLE void load();
    /// "下一步": checks the inputs in order and moves to the confirm step, or shows the first
    /// problem.
    Q_INVOKABLE void next();
    /// "确认支付": takes the password and submits one order. Ignored without a checked form and
    /// method, while a payment is open, and while a confirmation is already under way.
    Q_INVOKABLE void confirm();
    /// The confirm step's back button (not while submitting).
    Q_INVOKABLE void back();
    /// "完成" and "稍后再看": the sheet closes (its pop guard still applies).
    Q_INVOKABLE void close();
    /// The pending strip's "已到账，开始新充值".
    Q_INVOKABLE void newPayment();
    /// "已到账" on the pending step.
    Q_INVOKABLE void confirmArrived();
    /// "继续支付": opens the cashier for the open order.
    Q_INVOKABLE void continuePayment();
    /// The cashier page closed: balances are brought up to date.
    Q_INVOKABLE void paymentPageClosed();

    /// A key of `pad`'s keypad: a digit, or "." on the amount keypad.
    Q_INVOKABLE void pressKey(qihe::campus::RechargeFlowModel::Pad pad, const QString &key);
    /// Backspace on `pad`'s keypad; `clear` for its long press.
    Q_INVOKABLE void backspace(qihe::campus::RechargeFlowModel::Pad pad, bool clear = false);
    /// A tap on `pad`'s field: opens its keypad, or closes it when it is the open one.
    Q_INVOKABLE void togglePad(qihe::campus::RechargeFlowModel::Pad pad);
    /// Picks the offered amount at `index`.
    Q_INVOKABLE void pickAmount(int index);
    /// Chooses the pay method at `index`.
    Q_INVOKABLE void chooseMethod(int index);
    /// The "为他人充值" switch.
    Q_INVOKABLE void setForOther(bool on);

    static RechargeTexts texts() { return {}; }

    /// The amount grid's columns and tile width for the width it is given.
    Q_INVOKABLE static int gridColumns(double width) { return amountGridColumns(width); }
    Q_INVOKABLE static double tileWidth(double width) { return amountTileWidth(width); }

signals:
    void setupChanged();
    void changed();
    /// Play the selection click / the medium impact.
    void selectionHaptic();
    void mediumHaptic();
    /// Close the sheet.
    void closeRequested();
    /// Open the cashier page for the open order; call paymentPageClosed() when it has closed.
    void paymentPageRequested();

private:
    void listen();
    void go(Step step, int direction = 1);
    void refresh();
    void openPayment();
    void startWatch();
    void scheduleWatch(std::chrono::microseconds delay);
    void tickWatch();
    /// `next`: the wait before the tick after this one.
    void tickLoaded(std::chrono::microseconds next);
    std::optional<qint64> freshBalance() const;
    bool freshTransactions() const;
    void edit(Pad pad, std::optional<QString> text);
    void submitEnded();
    void onLifecycle(Qt::ApplicationState state);
    std::optional<qint64> mainBalance() const;
    std::optional<QString> paymentRoom() const;
    /// The kind of payment this flow makes.
    PaymentOperation operation() const;

    QPointer<CampusController> m_campus;
    QPointer<platform::AppLifecycle> m_lifecycle;
    QString m_room;
    QList<QMetaObject::Connection> m_connections;
    async::LifePtr m_life = std::make_shared<async::Life>();

    QString m_amount;
    QString m_other;
    QString m_password;
    std::optional<PayMethod> m_chosen;
    bool m_forOther = false;
    std::optional<QString> m_localError;
    Step m_step = Step::Form;
    int m_direction = 1;
    QString m_normalised;
    std::optional<RechargeForm> m_snapshot;
    QString m_doneTitle;
    QString m_donePrefix = QStringLiteral("¥");
    Pad m_pad = Pad::None;
    bool m_confirming = false;

    // Taken before each submit, for the arrival watch of a card top-up.
    std::optional<qint64> m_baselineBalance; // whole cents
    QSet<QString> m_knownSerials;
    // The list at the submit was a fresh one: only then can a new serial be told from an old one.
    bool m_serialsKnown = false;
    bool m_watching = false;
    bool m_ticking = false;
    BalancePoller m_watch;
};

} // namespace qihe::campus
