#pragma once

#include "core/async/clock.h"
#include "core/async/life.h"
#include "features/campus/application/payment_state.h"
#include "features/campus/application/pending_payment_journal.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/data/campus_repository.h"
#include "features/campus/domain/card_recharge_config.h"
#include "features/campus/domain/electricity_recharge_config.h"
#include "features/campus/domain/pay_method.h"
#include "features/campus/domain/payment_order.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace qihe::campus {

inline constexpr char16_t kLoadCardConfigMessage[] = u"请先加载充值配置";
inline constexpr char16_t kPayOtherUnsupportedMessage[] = u"当前不支持为他人充值";
inline constexpr char16_t kPayMethodChangedMessage[] = u"支付方式已变化，请刷新充值配置";
inline constexpr char16_t kLoadRoomConfigMessage[] = u"请先加载该宿舍的充值配置";
inline constexpr char16_t kPaymentPasswordMessage[] = u"请输入一卡通支付密码";
inline constexpr char16_t kOfferedAmountMessage[] = u"请选择学校提供的充值金额";
inline constexpr char16_t kRequiredFieldsMessage[] = u"请填写学校要求的电费充值信息";
/// The journal could not be stored, so the order was not sent.
inline constexpr char16_t kJournalWriteFailedMessage[] = u"无法保存充值状态，未提交付款，请稍后重试";

/// Runs the two top-ups that move money: the campus card (paid at the school's cashier) and the
/// dormitory's electricity (at the cashier, or at once from the card balance). Loads the
/// configuration each needs, checks the student's choices against it, creates the order and
/// follows the outcome in one immutable PaymentState.
///
/// A request that moves money may reach the school even when its answer never arrives. So every
/// submission first writes the account's pending-payment journal and waits for the write; the
/// order goes out only after it. The journal stays until the outcome is known: deleted when the
/// card balance paid at once, when the school refused for good, or when the student starts a new
/// top-up after checking; rewritten as retryable after a failure that certainly moved nothing.
/// The next session restores it, so an unfinished top-up shows until the student has checked it,
/// and a retry sends the same operation id.
///
/// Nothing here fails: every outcome lands in state() or in a configuration resource. The card
/// payment password is held only while its request is made: never in the state, the journal, or
/// the controller.
class PaymentController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentController)
    Q_PROPERTY(qihe::campus::payment::PaymentPhase phase READ phase NOTIFY changed)
    /// "cardRecharge", "electricity", or empty when no top-up is under way.
    Q_PROPERTY(QString operation READ operationName NOTIFY changed)
    /// The amount as the student typed it; empty when none.
    Q_PROPERTY(QString amount READ amount NOTIFY changed)
    Q_PROPERTY(QString room READ room NOTIFY changed)
    Q_PROPERTY(QString otherStudentId READ otherStudentId NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    /// A submission is under way; the confirm action waits.
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    /// The cashier is open or the outcome unknown: the recharge sheet shows the open top-up.
    Q_PROPERTY(bool pending READ isPending NOTIFY changed)
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY changed)
    /// The wire type of the order's payment result ("html_post", "h5_url", ...); empty without one.
    Q_PROPERTY(QString paymentResultType READ paymentResultType NOTIFY changed)
    /// The amount the school booked for the order; empty without one.
    Q_PROPERTY(QString orderAmount READ orderAmount NOTIFY changed)
    Q_PROPERTY(qihe::campus::ResourceControllerBase *cardConfig READ cardConfigResource CONSTANT)
    Q_PROPERTY(
        qihe::campus::ResourceControllerBase *electricityConfig READ electricityConfigResource CONSTANT)

public:
    explicit PaymentController(std::shared_ptr<CampusRepository> repository,
        const async::Clock &clock = async::systemClock(), QObject *parent = nullptr);
    ~PaymentController() override;

    const PaymentState &state() const { return m_state; }
    ResourceController<CardRechargeConfig> &cardConfig() { return m_cardConfig; }
    const ResourceController<CardRechargeConfig> &cardConfig() const { return m_cardConfig; }
    ResourceController<ElectricityRechargeConfig> &electricityConfig() { return m_electricityConfig; }
    const ResourceController<ElectricityRechargeConfig> &electricityConfig() const
    {
        return m_electricityConfig;
    }

    /// Reads this session's journal back into the state; every caller of a session shares the
    /// one read.
    Completion restorePending();
    /// Loads the card top-up configuration afresh, after the journal has been restored.
    Completion loadCardConfig();
    /// Loads the electricity top-up configuration of the trimmed `room` afresh, after the
    /// journal has been restored.
    Completion loadElectricityConfig(QString room);

    /// Tops up the campus card with `amount` as typed, paid with `method` (one of the loaded
    /// configuration's). `otherStudentId` pays for another student when not blank; `returnUrl`
    /// is where the cashier sends the student back. Accepted in phases idle and failed only; a
    /// second call while one runs gets the first.
    Completion submitCard(QString amount, PayMethod method,
        std::optional<QString> otherStudentId = std::nullopt, std::optional<QUrl> returnUrl = std::nullopt);
    /// Pays for the electricity of `room` (trimmed; the configuration must have been loaded for
    /// it). `password` is the card's payment password, sent with the one request.
    Completion submitElectricity(
        QString amount, PayMethod method, std::optional<QString> password, QString room);

    /// Clears a finished or checked top-up so that a new one can start, and deletes its journal.
    /// Ignored before this session's journal was restored and while submitting; a top-up whose
    /// money may still be moving is cleared only once `previousOutcomeChecked`.
    Q_INVOKABLE void beginNewPayment(bool previousOutcomeChecked = false);
    /// The signed-in account changed: back to idle; the next account's journal is read again.
    /// The journal itself stays with the account it was written for.
    void resetSession();
    /// Ends the controller: nothing changes or notifies any more.
    void dispose();
    bool isDisposed() const { return m_life->disposed; }

    PaymentPhase phase() const { return m_state.phase(); }
    QString operationName() const;
    QString amount() const { return m_state.amount().value_or(QString()); }
    QString room() const { return m_state.room().value_or(QString()); }
    QString otherStudentId() const { return m_state.otherStudentId().value_or(QString()); }
    QString failureMessage() const { return m_state.failure() ? m_state.failure()->message() : QString(); }
    bool isBusy() const { return m_state.phase() == PaymentPhase::submitting; }
    bool isPending() const { return m_state.isPending(); }
    bool hasOrder() const { return m_state.order().has_value(); }
    QString paymentResultType() const;
    QString orderAmount() const;
    ResourceControllerBase *cardConfigResource() { return &m_cardConfig; }
    ResourceControllerBase *electricityConfigResource() { return &m_electricityConfig; }

signals:
    void changed();

private:
    // Outlives the controller in every coroutine frame, so work that resumes after destruction
    // can tell and stop before touching it.
    using Life = async::Life;
    using LifePtr = async::LifePtr;

    /// Makes the order of one top-up under the given operation id: runs the top-up's checks
    /// (throwing validation failures), then calls the repository.
    using Request = std::function<QCoro::Task<PaymentOrder>(QString operationId)>;

    struct Submission
    {
        PaymentOperation operation;
        Request request;
        QString amount;
        /// The trimmed room (electricity).
        std::optional<QString> room;
        /// The trimmed id of the other student (card), possibly empty.
        std::optional<QString> otherStudentId;
    };

    static bool gone(const LifePtr &life, qint64 generation)
    {
        return life->destroyed || life->disposed || life->generation != generation;
    }

    Completion submit(Submission submission);
    Completion loadAfterRestore(std::function<Completion()> load);
    void resetConfigs();

    QCoro::Task<PaymentOrder> cardOrder(QString operationId, QString amount, PayMethod method,
        std::optional<QString> otherStudentId, std::optional<QUrl> returnUrl) const;
    QCoro::Task<PaymentOrder> electricityPayment(QString operationId, QString amount, PayMethod method,
        std::optional<QString> password, QString room) const;

    static QCoro::Task<> runRestore(PaymentController *self, LifePtr life, qint64 generation,
        std::shared_ptr<CampusRepository> repository);
    static QCoro::Task<> submitAfterRestore(
        PaymentController *self, LifePtr life, qint64 generation, Completion restore, Submission submission);
    static QCoro::Task<> runSubmission(PaymentController *self, LifePtr life, qint64 generation,
        std::shared_ptr<CampusRepository> repository, Submission submission, PendingPaymentJournal journal,
        QString operationId);
    static QCoro::Task<> awaitThenLoad(LifePtr life, Completion restore, std::function<Completion()> load);

    std::shared_ptr<CampusRepository> m_repository;
    ResourceController<CardRechargeConfig> m_cardConfig;
    ResourceController<ElectricityRechargeConfig> m_electricityConfig;
    PaymentState m_state;
    LifePtr m_life = std::make_shared<Life>();
    std::optional<Completion> m_submission;
    std::optional<Completion> m_restore;
    bool m_restored = false;
};

} // namespace qihe::campus
