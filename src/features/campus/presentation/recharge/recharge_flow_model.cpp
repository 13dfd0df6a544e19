/*
 * Turns keypad input into a checked payment and follows it until the money is seen or the student
 * says it has come. Display getters rebuild a RechargeForm from the loaded configuration and the
 * typed fields; next() validates that form and freezes it as m_snapshot, confirm() submits from
 * it, and submitEnded() picks the following step from the payment controller's phase. For a top-up
 * of the student's own card, closing the cashier page starts a timed watch: tickWatch() reloads,
 * tickLoaded() asks arrived(). The payment itself belongs to the controller and may already be
 * open when this flow starts. Set the campus before start(), and run next() before confirm().
 */
#include "features/campus/presentation/recharge/recharge_flow_model.h"

#include "core/async/detached.h"
#include "core/platform/app_lifecycle.h"
#include "core/text/white_space.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/money_amount.h"
#include "features/campus/domain/money_cents.h"
#include "features/campus/presentation/recharge/pay_brand.h"
#include "shared/widgets/keypad_rules.h"

#include <QCoroFuture>
#include <QUrl>
#include <QVariantMap>

#include <qihe/build_settings.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qihe::campus {

namespace {

// Doubles as a marker: passwordError() recognises the error by comparing m_localError with this
// very text, so next() has to store it unaltered.
const QString kPasswordLengthMessage = QStringLiteral("请输入 6 位支付密码");
// Used in three places that must agree: the keypad's length limit, the automatic closing of the
// keypad in edit(), and the check in next().
constexpr int kPasswordLength = 6;
constexpr int kOtherStudentMaxLength = 16;

// The arrival watch: every 3 s at first, every 8 s from two minutes on, nothing after ten.
using std::chrono::microseconds;
constexpr BalancePollTiming kWatchTiming {
    std::chrono::seconds(3), std::chrono::seconds(8), std::chrono::seconds(120), std::chrono::seconds(600)};
constexpr qsizetype kWatchedTransactions = 10;

// A completed payment does not accept a submit either, so busy() stays true after a success until
// beginNewPayment() is called.
bool acceptsSubmit(PaymentPhase phase)
{
    return phase == PaymentPhase::idle || phase == PaymentPhase::failed;
}

QString methodName(const PayMethod &method)
{
    return method.name().isEmpty() ? method.code() : method.name();
}

QString methodSubtitle(const PayMethod &method)
{
    return payBrandOf(method) == PayBrand::Card ? QStringLiteral("从校园卡余额扣款")
                                                 : QStringLiteral("跳转学校收银台付款");
}

// The trade type counts too: two entries that share a code but differ in trade type are separate
// choices.
bool sameMethod(const PayMethod &a, const PayMethod &b)
{
    return a.code() == b.code() && a.tradeType() == b.tradeType();
}

QString estimateText(const QString &units)
{
    return QStringLiteral("约 ") + units + QStringLiteral(" 度");
}

// The card top-up's return address: where the school's cashier sends the student back.
QUrl returnAddress()
{
    return QUrl(QString::fromUtf8(build::kCardOrigin) + QStringLiteral("/#/pages_plugins/recharge/webSuccess"));
}

// A free coroutine whose arguments are copied into its frame, so they outlive the call that
// started it. `ended` captures the flow as a raw pointer, hence the check after the wait. The
// QPointer is cleared only in QObject's destructor; the life flag is already set while the flow's
// own destructor runs.
QCoro::Task<> afterSubmit(QPointer<RechargeFlowModel> flow, async::LifePtr life, async::Completion submit,
    std::function<void()> ended)
{
    co_await submit;
    if (!flow || life->destroyed)
        co_return;
    ended();
}

// Same guard as afterSubmit(), for a watch tick: `loaded` runs once both loads have ended, because
// arrived() may draw on either of them.
QCoro::Task<> afterLoads(QPointer<RechargeFlowModel> flow, async::LifePtr life, async::Completion balance,
    async::Completion transactions, std::function<void()> loaded)
{
    co_await balance;
    co_await transactions;
    if (!flow || life->destroyed)
        co_return;
    loaded();
}

} // namespace

RechargeFlowModel::RechargeFlowModel(QObject *parent)
    : QObject(parent)
    , m_watch(kWatchTiming)
{ }

RechargeFlowModel::~RechargeFlowModel()
{
    m_password.fill(u'0');
    m_password.clear();
    // Tells coroutines still waiting on a submit or a load not to call back into this object.
    m_life->destroyed = true;
    // QObject would drop these connections by itself, but only after the members are gone; until
    // then a signal could still run a handler on a half-destroyed flow.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
}

CampusController *RechargeFlowModel::campus() const
{
    return m_campus;
}

void RechargeFlowModel::setCampus(CampusController *campus)
{
    auto *controller = campus;
    if (controller == m_campus)
        return;
    // The pointer is stored before listen(), which connects to whatever m_campus holds at that
    // moment; null just leaves the flow without campus signals.
    m_campus = controller;
    listen();
    emit setupChanged();
    emit changed();
}

platform::AppLifecycle *RechargeFlowModel::lifecycle() const
{
    return m_lifecycle;
}

void RechargeFlowModel::setLifecycle(platform::AppLifecycle *lifecycle)
{
    auto *platformLifecycle = lifecycle;
    if (platformLifecycle == m_lifecycle)
        return;
    m_lifecycle = platformLifecycle;
    listen();
    emit setupChanged();
}

// The room decides the kind of flow: empty means a card top-up, anything else electricity.
// Changing it loads nothing, so start() or load() has to follow.
void RechargeFlowModel::setRoom(const QString &room)
{
    if (room == m_room)
        return;
    m_room = room;
    emit setupChanged();
    emit changed();
}

// Builds the whole set of connections anew, since either setter can call it; without dropping the
// old set first, handlers would run twice. The transactions list is not connected, as no property
// reads it: the arrival check looks at it after a load has ended.
void RechargeFlowModel::listen()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    const auto rebuild = [this] { emit changed(); };
    if (m_campus) {
        PaymentController &payments = m_campus->payments();
        m_connections.append(connect(&payments, &PaymentController::changed, this, rebuild));
        m_connections.append(connect(&payments.cardConfig(), &ResourceControllerBase::changed, this, rebuild));
        m_connections.append(
            connect(&payments.electricityConfig(), &ResourceControllerBase::changed, this, rebuild));
        m_connections.append(connect(&m_campus->balance(), &ResourceControllerBase::changed, this, rebuild));
        m_connections.append(connect(&m_campus->electricity(), &ResourceControllerBase::changed, this, rebuild));
    }
    if (m_lifecycle) {
        m_connections.append(connect(m_lifecycle, &platform::AppLifecycle::stateChanged, this,
            [this](Qt::ApplicationState state) { onLifecycle(state); }));
    }
}

// Computed afresh on each call, so a method that needs several values should keep one copy.
// Callers go by the result's chosenMethod, not by m_chosen, which is merely an input here.
RechargeForm RechargeFlowModel::form() const
{
    if (!m_campus)
        return {};
    const PaymentController &payments = m_campus->payments();
    return RechargeForm::from(payments.cardConfig().state().data, payments.electricityConfig().state().data,
        electric(), m_forOther, text::trimmed(m_other), m_chosen);
}

bool RechargeFlowModel::popAllowed() const
{
    return !submitting();
}

QString RechargeFlowModel::formTitle() const
{
    return electric() ? QStringLiteral("充值电费") : QStringLiteral("校园卡充值");
}

RechargeFlowModel::FormView RechargeFlowModel::formView() const
{
    if (!m_campus)
        return FormView::Skeleton;
    const PaymentController &payments = m_campus->payments();
    // The casts give both branches of the conditional one type, so that the rest can treat either
    // configuration alike.
    const ResourceControllerBase &config = electric()
        ? static_cast<const ResourceControllerBase &>(payments.electricityConfig())
        : static_cast<const ResourceControllerBase &>(payments.cardConfig());
    const ResourcePhase phase = config.phase();
    // Data from an earlier load stays on view while a reload runs, but a failed reload shows the
    // failure panel even though the old data is still there.
    if (config.hasData() && phase != ResourcePhase::failure)
        return FormView::Ready;
    // Before the first load has started nothing has failed yet: the placeholder shows.
    return phase == ResourcePhase::failure ? FormView::Failure : FormView::Skeleton;
}

QString RechargeFlowModel::loadFailure() const
{
    if (!m_campus)
        return {};
    const PaymentController &payments = m_campus->payments();
    const QString message = electric() ? payments.electricityConfig().failureMessage()
                                       : payments.cardConfig().failureMessage();
    return message.isEmpty() ? QStringLiteral("暂时无法读取充值配置") : message;
}

QString RechargeFlowModel::summaryLine() const
{
    QStringList parts;
    for (const auto &[label, value] : form().summaryRows)
        parts.append(label + u' ' + value);
    return parts.join(QStringLiteral(" · "));
}

bool RechargeFlowModel::busy() const
{
    return m_campus && !acceptsSubmit(m_campus->payments().phase());
}

// Only this flow's own configuration counts as loading, so a reload locks the form for its
// duration. The input handlers check this themselves and do not rely on the view to block taps.
bool RechargeFlowModel::disabled() const
{
    if (!m_campus)
        return true;
    const PaymentController &payments = m_campus->payments();
    const ResourcePhase phase
        = electric() ? payments.electricityConfig().phase() : payments.cardConfig().phase();
    return phase == ResourcePhase::loading || busy();
}

QString RechargeFlowModel::pendingStripTitle() const
{
    // The branches differ in type, so the conditional yields a temporary optional; binding it to a
    // const reference keeps it alive to the end of the function.
    const std::optional<QString> &amount = m_campus ? m_campus->payments().state().amount() : std::nullopt;
    if (!amount)
        return QStringLiteral("上一笔充值尚未确认到账");
    return QStringLiteral("上一笔充值 ¥") + *amount + QStringLiteral(" 尚未确认到账");
}

QString RechargeFlowModel::pendingStripMessage() const
{
    const QString message = m_campus ? m_campus->payments().failureMessage() : QString();
    return message.isEmpty() ? QStringLiteral("到账以校园卡余额为准，确认后再开始新的充值。") : message;
}

bool RechargeFlowModel::hasOrder() const
{
    return m_campus && m_campus->payments().hasOrder();
}

QString RechargeFlowModel::amountEstimate() const
{
    if (!tryAmount(m_amount))
        return {};
    const std::optional<QString> units = form().kwhFor(m_amount);
    return units ? estimateText(*units) : QString();
}

QVariantList RechargeFlowModel::amountOptions() const
{
    const RechargeForm current = form();
    // An offer is marked selected by comparing what tryAmount() makes of both texts, not their
    // spelling. While the typed text is no valid amount, this is empty and matches no valid offer.
    const std::optional<QString> typed = tryAmount(m_amount);
    QVariantList options;
    for (const AmountOption &option : current.amountOptions) {
        const std::optional<QString> units = current.kwhFor(option.amount());
        QString label = QStringLiteral("¥") + option.amount();
        if (units)
            label += QStringLiteral("，约 ") + *units + QStringLiteral(" 度");
        options.append(QVariantMap {
            {QStringLiteral("amount"), option.amount()},
            {QStringLiteral("estimate"), units ? estimateText(*units) : QString()},
            {QStringLiteral("selected"), tryAmount(option.amount()) == typed},
            {QStringLiteral("label"), label},
            {QStringLiteral("amountText"), QStringLiteral("¥") + option.amount()},
        });
    }
    return options;
}

QVariantList RechargeFlowModel::methods() const
{
    const RechargeForm current = form();
    QVariantList rows;
    for (const PayMethod &method : current.methods) {
        const QString name = methodName(method);
        const QString subtitle = methodSubtitle(method);
        rows.append(QVariantMap {
            {QStringLiteral("code"), method.code()},
            {QStringLiteral("name"), name},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("brand"), int(payBrandOf(method))},
            {QStringLiteral("selected"), current.chosenMethod && sameMethod(*current.chosenMethod, method)},
            {QStringLiteral("label"), name + u'，' + subtitle},
        });
    }
    return rows;
}

QString RechargeFlowModel::errorText() const
{
    // A problem found by next() comes before a failure kept by the payment controller.
    if (m_localError)
        return *m_localError;
    if (!m_campus || !acceptsSubmit(m_campus->payments().phase()))
        return {};
    // A failure stays with the payment controller across sheets, but only a flow of the failed
    // payment's kind speaks of it: a top-up has no password to be wrong.
    const std::optional<PaymentOperation> &failedOperation = m_campus->payments().state().operation();
    // For example, after a failed electricity payment a card sheet finds `electricity` here while
    // its own operation is `cardRecharge`, and stays silent. A failure with no recorded operation
    // is shown in both kinds of flow.
    if (failedOperation && *failedOperation != operation())
        return {};
    return m_campus->payments().failureMessage();
}

PaymentOperation RechargeFlowModel::operation() const
{
    return electric() ? PaymentOperation::electricity : PaymentOperation::cardRecharge;
}

bool RechargeFlowModel::passwordError() const
{
    // An empty optional compares unequal, so no error means no mark. A password left blank gets a
    // different message and does not mark the cells.
    return m_localError == kPasswordLengthMessage;
}

QString RechargeFlowModel::submitLabel() const
{
    const std::optional<QString> amount = tryAmount(m_amount);
    return amount ? QStringLiteral("下一步 · ¥") + *amount : QStringLiteral("下一步");
}

// The amount, the other student's number and the password are not looked at here: the button stays
// live and next() names what is missing.
bool RechargeFlowModel::submitEnabled() const
{
    return !disabled() && form().chosenMethod.has_value();
}

QString RechargeFlowModel::confirmTitle() const
{
    return electric() ? QStringLiteral("确认电费充值") : QStringLiteral("确认校园卡充值");
}

// Method, target and estimate on the confirm step come from the snapshot, so a configuration that
// reloads in the meantime cannot change what the student is agreeing to.
QString RechargeFlowModel::confirmMethodName() const
{
    return m_snapshot && m_snapshot->chosenMethod ? methodName(*m_snapshot->chosenMethod) : QString();
}

int RechargeFlowModel::confirmMethodBrand() const
{
    return int(m_snapshot && m_snapshot->chosenMethod ? payBrandOf(*m_snapshot->chosenMethod) : PayBrand::Other);
}

QString RechargeFlowModel::confirmEstimate() const
{
    if (!m_snapshot)
        return {};
    const std::optional<QString> units = m_snapshot->kwhFor(m_normalised);
    return units ? estimateText(*units) : QString();
}

QString RechargeFlowModel::confirmNote() const
{
    // Without a snapshot the brand falls back to Other, which gives the cashier text.
    return PayBrand(confirmMethodBrand()) == PayBrand::Card
        ? QStringLiteral("确认后直接从校园卡余额扣款。")
        : QStringLiteral("将打开学校收银台付款，到账以校园卡余额为准。");
}

bool RechargeFlowModel::submitting() const
{
    return m_campus && m_campus->payments().phase() == PaymentPhase::submitting;
}

QString RechargeFlowModel::pendingMessage() const
{
    const QString message = m_campus ? m_campus->payments().failureMessage() : QString();
    return message.isEmpty() ? QStringLiteral("付款完成后余额会自动更新，到账以校园卡余额为准。") : message;
}

QString RechargeFlowModel::liveBalance() const
{
    if (!m_campus || electric())
        return {};
    // Money sent to another student's card will not show in this balance, so no figure is given.
    const std::optional<QString> &other = m_campus->payments().state().otherStudentId();
    if (other && !other->isEmpty())
        return {};
    // For display, so the data is taken as it stands, cached or not; arrived() insists on
    // freshBalance() instead.
    const auto &accounts = m_campus->balance().state().data;
    if (!accounts || accounts->isEmpty())
        return {};
    return QStringLiteral("当前余额 ¥") + accounts->first().balance();
}

double RechargeFlowModel::doneAmount() const
{
    // A double for the view alone; the arrival check converts the same text to whole cents.
    return optionalNumber(m_normalised).value_or(0);
}

QString RechargeFlowModel::doneDetail() const
{
    if (!m_campus)
        return {};
    if (!electric()) {
        const auto &accounts = m_campus->balance().state().data;
        if (!accounts || accounts->isEmpty())
            return {};
        return QStringLiteral("余额 ¥") + accounts->first().balance();
    }
    const auto &reading = m_campus->electricity().state().data;
    // The reading may belong to another room than the one paid for; in that case the target text
    // below stands in for it.
    if (reading && reading->room().query() == paymentRoom()) {
        const Quantity &remaining = reading->remainingElectricity();
        return QStringLiteral("宿舍剩余 ") + remaining.value() + u' ' + remaining.unit();
    }
    return m_snapshot ? m_snapshot->targetText : QString();
}

// The open payment's own room wins over m_room, because that payment may have been started by an
// earlier sheet. A card flow that finds an electricity payment open thus still gets the room to
// refresh.
std::optional<QString> RechargeFlowModel::paymentRoom() const
{
    if (m_campus && m_campus->payments().state().room())
        return m_campus->payments().state().room();
    if (electric())
        return m_room;
    return std::nullopt;
}

// Takes the first account as the main one. A balance of "12.30" becomes 1230; no account, or a
// text that does not convert, gives nothing.
std::optional<qint64> RechargeFlowModel::mainBalance() const
{
    if (!m_campus)
        return std::nullopt;
    const auto &accounts = m_campus->balance().state().data;
    if (!accounts || accounts->isEmpty())
        return std::nullopt;
    return wholeCents(text::trimmed(accounts->first().balance()));
}

void RechargeFlowModel::start()
{
    if (!m_campus)
        return;
    // A completed payment counts as busy and would open the form locked. Other phases are left
    // alone, so an unfinished order still shows in the pending strip.
    if (m_campus->payments().phase() == PaymentPhase::completed)
        m_campus->payments().beginNewPayment();
    load();
}

void RechargeFlowModel::load()
{
    if (!m_campus)
        return;
    if (electric()) {
        m_campus->payments().loadElectricityConfig(m_room);
        return;
    }
    // A card top-up also loads the balance and the transactions, because confirm() takes its
    // baseline for the arrival watch from them.
    m_campus->payments().loadCardConfig();
    m_campus->loadBalance(true);
    m_campus->transactions().load();
}

void RechargeFlowModel::refresh()
{
    if (!m_campus)
        return;
    m_campus->loadBalance(true);
    m_campus->transactions().load();
    const std::optional<QString> room = paymentRoom();
    // Electricity is reloaded only when the controller already holds the paid room; a reading for
    // a different room is left as it is.
    if (room && m_campus->electricityRoom() == room)
        m_campus->loadElectricity(*room, true);
}

// Direction and step are both set before the one signal, so the view never sees the new step with
// the old direction.
void RechargeFlowModel::go(Step step, int direction)
{
    m_direction = direction;
    m_step = step;
    emit changed();
}

void RechargeFlowModel::next()
{
    const RechargeForm current = form();
    if (!current.chosenMethod)
        return;
    // The keypad closes whether or not the checks pass; both ways out below emit `changed`.
    m_pad = Pad::None;
    std::optional<QString> problem;
    try {
        // parse() reports a bad amount by throwing; the failure's message becomes the problem
        // shown, and the later checks are then skipped.
        m_normalised = MoneyAmount::parse(m_amount).value();
    } catch (const CampusFailure &failure) {
        problem = failure.message();
    }
    if (!problem && m_forOther && text::trimmed(m_other).isEmpty())
        problem = QStringLiteral("请输入对方学号");
    if (!problem && current.needsPassword && m_password.isEmpty())
        problem = QStringLiteral("请输入一卡通支付密码");
    if (!problem && current.needsPassword && m_password.size() != kPasswordLength)
        problem = kPasswordLengthMessage;
    if (problem) {
        emit mediumHaptic();
        m_localError = problem;
        emit changed();
        return;
    }
    // Stored only after all checks have passed; confirm() refuses to run without it.
    m_snapshot = current;
    m_localError.reset();
    go(Step::Confirm);
}

void RechargeFlowModel::confirm()
{
    if (!m_campus || m_confirming || !m_snapshot || !m_snapshot->chosenMethod)
        return;
    PaymentController &payments = m_campus->payments();
    if (!acceptsSubmit(payments.phase()))
        return;
    // Moves the digits out of the member before anything is submitted, so a failed payment needs
    // the password typed again.
    const QString password = std::exchange(m_password, QString());

    // The watch's baseline: a balance or list that is cached or left over from a failed load may
    // be older than money already on its way, so it is no baseline at all.
    m_baselineBalance = freshBalance();
    m_knownSerials.clear();
    // Serials are gathered from a stale list as well, but arrived() ignores them unless this flag
    // is true. All of the baseline has to be taken before the submit below, or money that arrives
    // quickly would be counted in it and never seen as a rise.
    m_serialsKnown = freshTransactions();
    for (const CardTransaction &transaction : m_campus->transactions().state().items) {
        // A row without a serial could not be recognised later; arrived() passes over such rows
        // too.
        if (!transaction.journo().isEmpty())
            m_knownSerials.insert(transaction.journo());
    }

    const PayMethod method = *m_snapshot->chosenMethod;
    async::Completion submit;
    if (electric()) {
        submit = payments.submitElectricity(m_normalised, method,
            m_snapshot->needsPassword ? std::optional<QString>(password) : std::nullopt, m_room);
    } else {
        // The typed number survives switching "为他人充值" off, so the switch, not the text, decides
        // whether it is sent.
        submit = payments.submitCard(m_normalised, method,
            m_forOther ? std::optional<QString>(text::trimmed(m_other)) : std::nullopt, returnAddress());
    }
    // Stays true until submitEnded() has moved the flow on. The controller may already have left
    // `submitting` for `failed` by then, and the phase check alone would let a second tap through.
    m_confirming = true;
    emit changed();
    async::runDetached(afterSubmit(this, m_life, submit, [this] { submitEnded(); }));
}

void RechargeFlowModel::submitEnded()
{
    m_confirming = false;
    // The controller's phase decides, not the way the submit ended. If the campus has gone, this
    // counts as idle and leads back to the form.
    switch (m_campus ? m_campus->payments().phase() : PaymentPhase::idle) {
    case PaymentPhase::outcomeUnknown:
        go(Step::Pending);
        refresh();
        break;
    case PaymentPhase::completed:
        m_doneTitle = QStringLiteral("电费充值成功");
        m_donePrefix = QStringLiteral("¥");
        go(Step::Done);
        refresh();
        break;
    case PaymentPhase::awaitingExternalPayment:
        // The step changes before the cashier opens, because the watch that follows its closing
        // runs only on the pending step.
        go(Step::Pending);
        openPayment();
        break;
    case PaymentPhase::failed:
    case PaymentPhase::idle:
    case PaymentPhase::submitting:
        // next() cleared the local error, so the form now shows the controller's failure message,
        // if there is one.
        go(Step::Form, -1);
        break;
    }
}

void RechargeFlowModel::back()
{
    if (submitting())
        return;
    go(Step::Form, -1);
}

void RechargeFlowModel::close()
{
    emit closeRequested();
}

void RechargeFlowModel::newPayment()
{
    if (!m_campus)
        return;
    m_campus->payments().beginNewPayment(true);
    // Only the chosen method and the error are dropped; the typed amount and student number stay
    // in the form.
    m_chosen.reset();
    m_localError.reset();
    emit changed();
    load();
}

void RechargeFlowModel::confirmArrived()
{
    if (!m_campus)
        return;
    // This does not reach a tick that is already waiting for its loads; tickLoaded() drops that
    // one when it finds the step is no longer Pending.
    m_watch.cancel();
    m_campus->payments().beginNewPayment(true);
    m_watching = false;
    m_doneTitle = QStringLiteral("充值完成");
    m_donePrefix = QStringLiteral("+¥");
    go(Step::Done);
}

void RechargeFlowModel::continuePayment()
{
    openPayment();
}

void RechargeFlowModel::openPayment()
{
    // Without an order there is nothing to pay, and the request is silently ignored.
    if (hasOrder())
        emit paymentPageRequested();
}

void RechargeFlowModel::paymentPageClosed()
{
    // For electricity or another student's card this one refresh is all that happens, since
    // startWatch() returns at once.
    refresh();
    startWatch();
}

// If the cashier first closes at 12:00 and again at 12:05, both visits share one window: the
// second ticks immediately, then waits 8 s between ticks, and the watch ends after 12:10.
void RechargeFlowModel::startWatch()
{
    // Only a top-up of the student's own card is watched; the rest ends with "已到账" or
    // "稍后再看".
    if (!m_campus || electric())
        return;
    const PaymentController &payments = m_campus->payments();
    const std::optional<QString> &other = payments.state().otherStudentId();
    if ((other && !other->isEmpty()) || payments.phase() != PaymentPhase::awaitingExternalPayment)
        return;
    // Every visit to the cashier ticks again within the window that began with the first.
    if (!m_watch.hasBegun())
        m_watch.begin(m_campus->clock().now());
    m_watching = true;
    emit changed();
    scheduleWatch(microseconds::zero());
}

void RechargeFlowModel::scheduleWatch(microseconds delay)
{
    m_watch.schedule(m_campus->timers(), delay, [this] { tickWatch(); });
}

void RechargeFlowModel::tickWatch()
{
    // A tick that finds another waiting for its loads, or the pending step gone, ends the watch
    // without a word (the waiting tick schedules the next one).
    if (m_ticking || !m_campus || !m_watch.hasBegun() || m_step != Step::Pending)
        return;
    // The wait after this tick is measured at its start.
    const std::optional<microseconds> next = m_watch.nextDelay(m_campus->clock().now());
    // The window is over. Only the "watching" text goes; the payment stays open and the student
    // can still confirm the arrival by hand.
    if (!next) {
        m_watch.cancel();
        m_watching = false;
        emit changed();
        return;
    }
    // Set before the loads begin and cleared in tickLoaded(), so two ticks cannot overlap. The
    // wait starts after the loads: with a 3 s delay and loads of 2 s, ticks begin 5 s apart.
    m_ticking = true;
    const async::Completion balance = m_campus->loadBalance(true);
    const async::Completion transactions = m_campus->transactions().load();
    async::runDetached(afterLoads(this, m_life, balance, transactions, [this, delay = *next] { tickLoaded(delay); }));
}

void RechargeFlowModel::tickLoaded(microseconds next)
{
    // Cleared before any return; left set, it would make every later tick stop at its first check.
    m_ticking = false;
    if (!m_campus || m_step != Step::Pending)
        return;
    if (!arrived()) {
        scheduleWatch(next);
        return;
    }
    m_watch.cancel();
    m_campus->payments().beginNewPayment(true);
    m_watching = false;
    m_doneTitle = QStringLiteral("充值已到账");
    m_donePrefix = QStringLiteral("+¥");
    go(Step::Done);
}

// Nothing here means "no evidence", not a balance of zero. A reload still running does not rule
// the figure out, only the cache or a failure does.
std::optional<qint64> RechargeFlowModel::freshBalance() const
{
    if (!m_campus)
        return std::nullopt;
    const auto &state = m_campus->balance().state();
    if (state.fromCache || state.phase == ResourcePhase::failure)
        return std::nullopt;
    return mainBalance();
}

bool RechargeFlowModel::freshTransactions() const
{
    if (!m_campus)
        return false;
    const TransactionsState &state = m_campus->transactions().state();
    return state.hasLoaded && !state.fromCache && !state.failure;
}

std::optional<PaymentResult> RechargeFlowModel::paymentResult() const
{
    if (!m_campus || !m_campus->payments().state().order())
        return std::nullopt;
    return m_campus->payments().state().order()->payResult();
}

bool RechargeFlowModel::arrived() const
{
    // Whole cents, each rounded to the nearest: no rounding of a double decides an arrival.
    const std::optional<qint64> amount = wholeCents(m_normalised);
    if (!amount || !m_campus)
        return false;
    const std::optional<qint64> balance = freshBalance();
    // With a baseline of 12.00 and a top-up of 50.00, the balance must reach 1200 + 5000 = 6200
    // cents. If 0.50 was spent meanwhile it stands at 6150 and falls short, and the transactions
    // below can still prove the arrival.
    if (balance && m_baselineBalance && *balance >= *m_baselineBalance + *amount)
        return true;
    // Both lists must be fresh, the one at the submit and the present one; otherwise an old row
    // could pass for a new one.
    if (!m_serialsKnown || !freshTransactions())
        return false;
    const QList<CardTransaction> &items = m_campus->transactions().state().items;
    for (qsizetype i = 0; i < std::min(items.size(), kWatchedTransactions); ++i) {
        const CardTransaction &transaction = items[i];
        if (transaction.journo().isEmpty() || m_knownSerials.contains(transaction.journo()))
            continue;
        const std::optional<qint64> value = transactionCents(transaction.amount());
        // For a top-up of 50.00, a new row of 5000 cents matches, while one of -5000 or 4999 does
        // not.
        if (value && *value > 0 && *value == *amount)
            return true;
    }
    return false;
}

void RechargeFlowModel::pressKey(Pad pad, const QString &key)
{
    switch (pad) {
    case Pad::Amount:
        edit(pad, widgets::appendAmount(m_amount, key));
        break;
    case Pad::Other:
        edit(pad, widgets::appendDigit(m_other, key, kOtherStudentMaxLength));
        break;
    case Pad::Password:
        edit(pad, widgets::appendDigit(m_password, key, kPasswordLength));
        break;
    case Pad::None:
        break;
    }
}

void RechargeFlowModel::backspace(Pad pad, bool clear)
{
    // Pad::None falls through to the password here, but edit() refuses that pad, so nothing is
    // changed.
    const QString &current = pad == Pad::Amount ? m_amount : pad == Pad::Other ? m_other : m_password;
    // "125" becomes "12". On an empty field the length stays at zero, and edit() still gives its
    // haptic and clears the error.
    edit(pad, clear ? QString() : current.left(std::max<qsizetype>(0, current.size() - 1)));
}

void RechargeFlowModel::edit(Pad pad, std::optional<QString> text)
{
    // The one gate for typing and deleting: pressKey() and backspace() rely on it and do not check
    // disabled() themselves.
    if (pad == Pad::None || disabled())
        return;
    // An empty optional stands for a key the field's rules refused: the text stays as it was, and
    // so does any error on show.
    if (!text) {
        emit mediumHaptic();
        return;
    }
    emit selectionHaptic();
    switch (pad) {
    case Pad::Amount:
        m_amount = *text;
        break;
    case Pad::Other:
        m_other = *text;
        break;
    case Pad::Password:
        m_password = *text;
        // The last digit closes the keypad by itself.
        if (m_password.size() == kPasswordLength)
            m_pad = Pad::None;
        break;
    case Pad::None:
        break;
    }
    m_localError.reset();
    emit changed();
}

void RechargeFlowModel::togglePad(Pad pad)
{
    if (disabled())
        return;
    emit selectionHaptic();
    m_pad = m_pad == pad ? Pad::None : pad;
    emit changed();
}

void RechargeFlowModel::pickAmount(int index)
{
    // The index is checked against the same form it then reads, since the view's list may be older
    // than the current configuration.
    const RechargeForm current = form();
    if (disabled() || index < 0 || index >= current.amountOptions.size())
        return;
    emit selectionHaptic();
    m_amount = current.amountOptions[index].amount();
    m_localError.reset();
    m_pad = Pad::None;
    emit changed();
}

void RechargeFlowModel::chooseMethod(int index)
{
    const RechargeForm current = form();
    if (disabled() || index < 0 || index >= current.methods.size())
        return;
    const PayMethod &method = current.methods[index];
    // Choosing the method already chosen changes nothing (the typed password stays).
    if (current.chosenMethod && sameMethod(*current.chosenMethod, method))
        return;
    emit selectionHaptic();
    // Stores a copy; `method` refers into the local form and ends with this function.
    m_chosen = method;
    m_password.clear();
    m_localError.reset();
    emit changed();
}

void RechargeFlowModel::setForOther(bool on)
{
    if (disabled() || on == m_forOther)
        return;
    emit selectionHaptic();
    m_forOther = on;
    m_localError.reset();
    // The keypad must not stay open for a field that no longer applies.
    if (!on && m_pad == Pad::Other)
        m_pad = Pad::None;
    emit changed();
}

void RechargeFlowModel::onLifecycle(Qt::ApplicationState state)
{
    if (!m_campus)
        return;
    // Any state but active counts, including a brief loss of focus, so a password typed halfway
    // has to be entered again.
    if (state != Qt::ApplicationActive) {
        if (!m_password.isEmpty()) {
            m_password.clear();
            emit changed();
        }
        return;
    }
    // Coming back with a cashier payment open refreshes the balances; coming back to an idle or
    // failed form reloads its configuration. On the confirm step nothing is reloaded.
    const PaymentPhase phase = m_campus->payments().phase();
    if (phase == PaymentPhase::awaitingExternalPayment)
        refresh();
    else if (acceptsSubmit(phase) && m_step == Step::Form)
        load();
}

} // namespace qihe::campus
