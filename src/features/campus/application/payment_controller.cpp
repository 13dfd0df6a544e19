/*
 * Takes a top-up from the student's choice to a known or open outcome, and stores a journal entry
 * before the order goes out so that a later session can still show it. Card and electricity
 * top-ups each pack their checks and repository call into a closure, and one common path runs it.
 * Restoring the stored journal comes first: loads and submissions wait for it. Each coroutine that
 * uses the controller after a wait first checks the shared life object, and a raised generation
 * makes results of an earlier session or submission fall away.
 */
#include "features/campus/application/payment_controller.h"

#include "core/async/detached.h"
#include "core/async/later_turn.h"
#include "core/async/shared_operation.h"
#include "core/text/white_space.h"
#include "features/campus/data/campus_feature.h"
#include "features/campus/domain/money_amount.h"

#include <QCoroFuture>
#include <QUuid>

namespace qihe::campus {

namespace {

QString journalName()
{
    return QString::fromUtf16(kPendingPaymentPreference);
}

QString operationKeyOf(PaymentOperation operation)
{
    return keyOf(
        operation == PaymentOperation::cardRecharge ? CampusFeature::cardOrder : CampusFeature::electricityPay);
}

// The configuration's own method matching the chosen one by code and trade type.
PayMethod matchPayMethod(const QList<PayMethod> &offered, const PayMethod &chosen)
{
    for (const PayMethod &method : offered) {
        if (method.code() == chosen.code() && method.tradeType() == chosen.tradeType())
            return method;
    }
    // Reached when no offered method matches. The function has no value to return here, so
    // invalidInput has to throw.
    invalidInput(QString::fromUtf16(kPayMethodChangedMessage));
}

// Whether `amount` is one of the school's preset amounts. An offered amount that does not read as
// money ends the search: the school's list cannot be trusted past it.
bool isOfferedAmount(const QList<AmountOption> &options, const MoneyAmount &amount)
{
    // Amounts are compared as parsed money, not as text. With the options 10, abc and 50, an
    // amount of 10 is found, but 50 is not, because the search ends at abc.
    for (const AmountOption &option : options) {
        std::optional<MoneyAmount> offered;
        try {
            offered = MoneyAmount::parse(option.amount());
        } catch (...) {
            return false;
        }
        if (*offered == amount)
            return true;
    }
    return false;
}

// Failures the backend or our own checks report for certain: the money did not move.
bool isCertainFailure(const CampusFailure &failure)
{
    // A kind not listed here, including one added later, counts as an open outcome, so the student
    // is asked to check before paying again.
    switch (failure.kind()) {
    case CampusFailureKind::validation:
    case CampusFailureKind::rejected:
    case CampusFailureKind::server:
        return true;
    default:
        return false;
    }
}

// Holds the repository itself and not the controller, so it can run detached and finish after the
// controller is gone.
QCoro::Task<> deleteJournalQuietly(std::shared_ptr<CampusRepository> repository)
{
    try {
        auto remove = repository->writePreference(journalName(), std::nullopt);
        co_await std::move(remove);
    } catch (...) {
        // The next session shows the journal again, which asks no more than a check.
    }
}

} // namespace

PaymentController::PaymentController(
    std::shared_ptr<CampusRepository> repository, const async::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_cardConfig(keyOf(CampusFeature::cardConfig), clock)
    , m_electricityConfig(keyOf(CampusFeature::electricityConfig), clock)
{ }

PaymentController::~PaymentController()
{
    // Coroutines still waiting keep the life object and read this flag before they touch the
    // controller.
    m_life->destroyed = true;
}

Completion PaymentController::restorePending()
{
    if (m_life->disposed)
        return completed();
    // The future is kept after it finishes, so the journal is read once per session however many
    // callers ask. resetSession() clears it.
    if (!m_restore) {
        auto operation
            = async::SharedOperation<void>::start(runRestore(this, m_life, m_life->generation, m_repository));
        m_restore = operation->future();
    }
    return *m_restore;
}

QCoro::Task<> PaymentController::runRestore(
    PaymentController *self, LifePtr life, qint64 generation, std::shared_ptr<CampusRepository> repository)
{
    std::optional<QString> stored;
    bool readFailed = false;
    try {
        auto read = repository->readPreference(journalName());
        stored = co_await std::move(read);
    } catch (...) {
        readFailed = true;
    }
    if (gone(life, generation))
        co_return;
    // A failed read is handled like a damaged journal, not like a missing one, since a payment may
    // still be open. Only a good read that finds nothing leaves the state as it is, and then no
    // one is notified.
    if (readFailed || stored) {
        std::optional<PaymentState> restored;
        if (!readFailed)
            restored = PendingPaymentJournal::restore(*stored);
        self->m_state = restored ? std::move(*restored) : PendingPaymentJournal::unreadableState();
        // Listeners told about the restored top-up find the restore finished.
        self->m_restored = true;
        emit self->changed();
        co_return;
    }
    self->m_restored = true;
}

Completion PaymentController::loadCardConfig()
{
    auto repository = m_repository;
    return loadAfterRestore([this, repository] {
        return m_cardConfig.load(
            [repository] { return repository->cardRechargeConfig(); }, ResourceKey {}, true);
    });
}

Completion PaymentController::loadElectricityConfig(QString room)
{
    auto repository = m_repository;
    // The trimmed room goes into both the request and the key, so " 301 " and "301" give the same
    // key, and electricityPayment() can compare its own trimmed room with it.
    const QString trimmedRoom = text::trimmed(room);
    return loadAfterRestore([this, repository, trimmedRoom] {
        return m_electricityConfig.load(
            [repository, trimmedRoom] { return repository->electricityRechargeConfig(trimmedRoom); },
            ResourceKey {RoomCacheQuery {trimmedRoom}}, true);
    });
}

Completion PaymentController::loadAfterRestore(std::function<Completion()> load)
{
    if (m_life->disposed)
        return completed();
    Completion restore = restorePending();
    return async::SharedOperation<void>::start(awaitThenLoad(m_life, std::move(restore), std::move(load)))
        ->future();
}

QCoro::Task<> PaymentController::awaitThenLoad(
    LifePtr life, Completion restore, std::function<Completion()> load)
{
    co_await restore;
    // The load closure uses the controller, so this check has to come between the wait and the
    // call.
    if (life->destroyed || life->disposed)
        co_return;
    Completion loading = load();
    co_await loading;
}

Completion PaymentController::submitCard(
    QString amount, PayMethod method, std::optional<QString> otherStudentId, std::optional<QUrl> returnUrl)
{
    std::optional<QString> other;
    if (otherStudentId)
        other = text::trimmed(*otherStudentId);
    Submission submission {PaymentOperation::cardRecharge, nullptr, amount, std::nullopt, other};
    // The checks in cardOrder() run when the submission calls this closure, not here. A wrong
    // amount therefore shows up as a failure in the state and is never thrown at the caller.
    submission.request = [this, amount, method, other, returnUrl](QString operationId) {
        return cardOrder(std::move(operationId), amount, method, other, returnUrl);
    };
    return submit(std::move(submission));
}

Completion PaymentController::submitElectricity(
    QString amount, PayMethod method, std::optional<QString> password, QString room)
{
    const QString trimmedRoom = text::trimmed(room);
    Submission submission {PaymentOperation::electricity, nullptr, amount, trimmedRoom, std::nullopt};
    submission.request
        = [this, amount, method, password = std::move(password), trimmedRoom](QString operationId) {
              return electricityPayment(std::move(operationId), amount, method, password, trimmedRoom);
          };
    return submit(std::move(submission));
}

Completion PaymentController::submit(Submission submission)
{
    if (m_life->disposed)
        return completed();
    // While a submission runs, a second one is not queued: its arguments are dropped and the
    // caller gets the future of the first. A double tap thus sends one order.
    if (m_submission)
        return *m_submission;
    if (!m_restored) {
        const qint64 generation = m_life->generation;
        Completion restore = restorePending();
        return async::SharedOperation<void>::start(
            submitAfterRestore(this, m_life, generation, std::move(restore), std::move(submission)))
            ->future();
    }
    // An awaited, unknown or completed payment blocks a new one until beginNewPayment() clears the
    // state.
    if (m_state.phase() != PaymentPhase::idle && m_state.phase() != PaymentPhase::failed)
        return completed();

    // A retry of the same top-up names it with the same id, so the backend can tell it apart
    // from a second payment.
    const QString operationId = m_state.operation() == submission.operation && m_state.operationId()
        ? *m_state.operationId()
        : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Built while the submission still holds its texts; it is moved into the coroutine below.
    PendingPaymentJournal journal(
        submission.operation, operationId, submission.amount, submission.room, submission.otherStudentId);

    // Raising the generation also retires other submissions waiting for the restore. If two wait
    // with generation 3, the first to resume raises it to 4, and the second finds itself outdated
    // and returns.
    const qint64 generation = ++m_life->generation;
    PaymentState::Fields fields;
    fields.phase = PaymentPhase::submitting;
    fields.operation = submission.operation;
    fields.operationId = operationId;
    m_state = PaymentState(std::move(fields));
    auto operation = async::SharedOperation<void>::start(runSubmission(
        this, m_life, generation, m_repository, std::move(submission), std::move(journal), operationId));
    m_submission = operation->future();
    // Sent after m_submission is set, so a listener that submits again at once joins this
    // submission.
    emit changed();
    return *m_submission;
}

QCoro::Task<> PaymentController::submitAfterRestore(
    PaymentController *self, LifePtr life, qint64 generation, Completion restore, Submission submission)
{
    co_await restore;
    // The gone check comes first because self may no longer exist. Without a finished restore,
    // submit() would only queue behind the same completed future again.
    if (gone(life, generation) || !self->m_restored) {
        co_return;
    }
    Completion submitted = self->submit(std::move(submission));
    // Whatever the move left behind must not keep the password alive while this frame waits.
    submission.request = nullptr;
    co_await submitted;
}

QCoro::Task<> PaymentController::runSubmission(PaymentController *self, LifePtr life, qint64 generation,
    std::shared_ptr<CampusRepository> repository, Submission submission, PendingPaymentJournal journal,
    QString operationId)
{
    // Suspends so that submit() can first store the future and notify. If the run ended within
    // that call, its reset of m_submission would come before the assignment, and the finished
    // future would answer later submissions.
    co_await async::laterTurn();
    if (gone(life, generation))
        co_return;

    // The journal first: once the order is out, its outcome may be unknown, and only the journal
    // tells the next session about it.
    bool journalWritten = true;
    try {
        auto write = repository->writePreference(journalName(), journal.text());
        co_await std::move(write);
    } catch (...) {
        journalWritten = false;
    }

    std::optional<PaymentOrder> order;
    std::exception_ptr error;
    // No order goes out without a written journal. The failure is reported as rejected, which
    // counts as certain, so the student may try again.
    if (!journalWritten) {
        submission.request = nullptr;
        error = std::make_exception_ptr(
            CampusFailure(CampusFailureKind::rejected, QString::fromUtf16(kJournalWriteFailedMessage)));
    } else {
        // The closure uses the controller, which may have been reset or destroyed during the
        // write.
        if (gone(life, generation))
            co_return;
        try {
            // cardOrder() and electricityPayment() are plain functions that return a task, so
            // their checks throw at this call, before there is anything to await. The try covers
            // both that and the wait.
            auto pending = submission.request(operationId);
            // Frees the captured password before the wait. The closure is not a coroutine, so the
            // running task does not live in it; a coroutine closure would lose its captures here.
            submission.request = nullptr;
            order = co_await std::move(pending);
        } catch (...) {
            error = std::current_exception();
        }
        // Covers the case where the call itself threw and skipped the reset above.
        submission.request = nullptr;
    }
    // A dropped result leaves the journal as written: the account's next restore shows it.
    if (gone(life, generation))
        co_return;

    PaymentState::Fields fields;
    fields.operation = submission.operation;
    fields.amount = submission.amount;
    fields.room = submission.room;
    fields.otherStudentId = submission.otherStudentId;
    fields.operationId = operationId;

    if (order) {
        // Only an electricity top-up paid from the balance is finished at once. A card order with
        // the same result type still waits for the external payment, and its journal stays.
        const bool paidAtOnce = submission.operation == PaymentOperation::electricity
            && order->payResult().resultType() == PaymentResultType::balancePayment;
        fields.phase = paidAtOnce ? PaymentPhase::completed : PaymentPhase::awaitingExternalPayment;
        fields.order = std::move(order);
        self->m_state = PaymentState(std::move(fields));
        if (paidAtOnce) {
            try {
                auto remove = repository->writePreference(journalName(), std::nullopt);
                co_await std::move(remove);
            } catch (...) {
                // The payment is done; a journal left behind only asks for a check next time.
            }
        }
    } else {
        const CampusFailure failure = campusFailure(error, operationKeyOf(submission.operation));
        const bool certain = isCertainFailure(failure);
        // A server failure gives failed, with the id kept and the journal marked retryable. A
        // rejection with the code payment_rejected gives failed, with id and journal removed. A
        // kind that is not certain gives outcomeUnknown and leaves the journal alone.
        const bool retryable = certain && failure.code() != QLatin1String("payment_rejected");
        fields.phase = certain ? PaymentPhase::failed : PaymentPhase::outcomeUnknown;
        fields.failure = failure;
        // Without an id in the state, the next submit() draws a new one. A retryable failure with
        // id A is retried as A; after payment_rejected the next try gets a fresh id.
        if (certain && !retryable)
            fields.operationId.reset();
        self->m_state = PaymentState(std::move(fields));
        // An open outcome keeps the journal as written.
        if (certain) {
            // Left empty for a failure that cannot be retried, which makes the write below remove
            // the journal.
            std::optional<QString> value;
            if (retryable)
                value = journal.retryable().text();
            try {
                auto write = repository->writePreference(journalName(), value);
                co_await std::move(write);
            } catch (...) {
                // Either way the money did not move; the journal only steers the next session.
            }
        }
    }
    if (gone(life, generation))
        co_return;
    // Cleared before the signal, so a listener that retries at once starts a new submission
    // instead of getting this one back.
    self->m_submission.reset();
    emit self->changed();
}

QCoro::Task<PaymentOrder> PaymentController::cardOrder(QString operationId, QString amount, PayMethod method,
    std::optional<QString> otherStudentId, std::optional<QUrl> returnUrl) const
{
    const auto &config = m_cardConfig.state();
    // Data alone is not enough: the phase must be ready too, so a configuration in any other phase
    // is refused even if it holds data.
    if (config.phase != ResourcePhase::ready || !config.data)
        invalidInput(QString::fromUtf16(kLoadCardConfigMessage));
    // A blank id does not count as paying for someone else, so it passes even where that is not
    // offered.
    if (otherStudentId && !text::isBlank(*otherStudentId) && !config.data->canPayOther())
        invalidInput(QString::fromUtf16(kPayOtherUnsupportedMessage));
    const MoneyAmount parsed = MoneyAmount::parse(amount);
    const PayMethod matched = matchPayMethod(config.data->payMethods(), method);
    return m_repository->createCardOrder(
        parsed, matched, std::move(operationId), std::move(otherStudentId), std::move(returnUrl));
}

QCoro::Task<PaymentOrder> PaymentController::electricityPayment(QString operationId, QString amount,
    PayMethod method, std::optional<QString> password, QString room) const
{
    const auto &config = m_electricityConfig.state();
    // The key ties the offer to its room: a configuration loaded for 301 is refused for a payment
    // to 302, even though it is ready.
    if (config.phase != ResourcePhase::ready || !config.data
        || !(config.key == ResourceKey {RoomCacheQuery {room}}))
        invalidInput(QString::fromUtf16(kLoadRoomConfigMessage));
    const ElectricityRechargeConfig &offer = *config.data;
    const PayMethod matched = matchPayMethod(offer.payMethods(), method);
    const MoneyAmount parsed = MoneyAmount::parse(amount);
    // A missing and an empty password are refused alike. One given where none is needed is passed
    // on unchanged.
    if (matched.code() == QLatin1String("06") && offer.needPaymentPassword()
        && (!password || password->isEmpty()))
        invalidInput(QString::fromUtf16(kPaymentPasswordMessage));
    // When free input is disabled and the school lists no amounts, every amount is refused.
    if (offer.amtInputDisabled() && !isOfferedAmount(offer.amountOptions(), parsed))
        invalidInput(QString::fromUtf16(kOfferedAmountMessage));
    const TextMap customFields = offer.customFields();
    // The values come from the offer itself, not from the student, so a required field that is
    // absent or blank there stops the payment before any request.
    for (const QString &name : offer.requiredCustomFields()) {
        const auto value = customFields.value(name);
        if (!value || text::isBlank(*value))
            invalidInput(QString::fromUtf16(kRequiredFieldsMessage));
    }
    return m_repository->payElectricity(
        parsed, customFields, matched, std::move(operationId), std::move(password), std::move(room));
}

void PaymentController::beginNewPayment(bool previousOutcomeChecked)
{
    // Before the restore has finished, a stored payment is not yet visible in the state, and
    // deleting the journal now would lose it.
    if (m_life->disposed || !m_restored)
        return;
    const PaymentPhase phase = m_state.phase();
    if (phase == PaymentPhase::submitting)
        return;
    // A pending payment is discarded only when the caller confirms that its outcome was checked.
    // One still being submitted is kept even then.
    if (m_state.isPending() && !previousOutcomeChecked)
        return;
    m_state = PaymentState();
    async::runDetached(deleteJournalQuietly(m_repository));
    resetConfigs();
    emit changed();
}

void PaymentController::resetSession()
{
    if (m_life->disposed)
        return;
    // An order already sent is not cancelled; its result is dropped. The journal is left in place,
    // and clearing m_restored makes the next load or submission read it anew.
    ++m_life->generation;
    m_restore.reset();
    m_restored = false;
    m_submission.reset();
    m_state = PaymentState();
    resetConfigs();
    emit changed();
}

void PaymentController::dispose()
{
    if (m_life->disposed)
        return;
    m_life->disposed = true;
    // Waiting coroutines end at their next check. The listeners are cut last, and no final changed
    // is sent from here.
    ++m_life->generation;
    m_cardConfig.dispose();
    m_electricityConfig.dispose();
    disconnect(this, &PaymentController::changed, nullptr, nullptr);
}

void PaymentController::resetConfigs()
{
    m_cardConfig.reset();
    m_electricityConfig.reset();
}

QString PaymentController::operationName() const
{
    return m_state.operation() ? QString(nameOf(*m_state.operation())) : QString();
}

QString PaymentController::paymentResultType() const
{
    return m_state.order() ? m_state.order()->payResult().type() : QString();
}

// The amount the order states, not the one the student entered, so it is empty while the state
// holds no order.
QString PaymentController::orderAmount() const
{
    return m_state.order() ? m_state.order()->amount() : QString();
}

} // namespace qihe::campus
