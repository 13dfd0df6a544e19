/*
 * Turns the campus controller's electricity state into the sheet's display fields and decides
 * which of its three views is shown. Setting a controller reconnects the signals through follow(),
 * which ends in rebuild(); later signals run rebuild() again, and it derives the fields from
 * scratch and emits `changed`. User actions go the other way: they switch the view and ask the
 * controller to load, and the result comes back through those signals. Work that must wait for the
 * saved room or the payment journal runs in detached coroutines, which check the shared life
 * object before they touch the sheet again.
 */
#include "features/campus/presentation/electricity/electricity_sheet_model.h"

#include "core/async/detached.h"
#include "core/text/white_space.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/presentation/parts/campus_format.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/domain/feature_keys.h"
#include "features/ops/presentation/page_effects.h"

#include <QCoroFuture>

#include <cmath>

namespace qihe::campus {

namespace {

// The saved room arrives (or not), then the current room's reading is asked for.
QCoro::Task<> restoreThenLoad(QPointer<ElectricitySheetModel> sheet, QPointer<CampusController> campus,
    async::LifePtr life, std::function<void()> afterRestore)
{
    auto restore = campus->restorePreferences();
    co_await restore;
    // The sheet or the controller may have gone during the wait. The callback uses the sheet's raw
    // `this`, so it must not run unless these checks pass.
    if (life->destroyed || life->disposed || !sheet || !campus || campus->isDisposed())
        co_return;
    afterRestore();
}

QCoro::Task<> afterJournal(QPointer<CampusController> campus, async::LifePtr life, std::function<void()> then)
{
    auto journal = campus->payments().restorePending();
    co_await journal;
    if (life->destroyed || life->disposed || !campus || campus->isDisposed())
        co_return;
    then();
}

} // namespace

ElectricitySheetModel::ElectricitySheetModel(QObject *parent)
    : QObject(parent)
{ }

ElectricitySheetModel::~ElectricitySheetModel()
{
    // Coroutines still waiting hold their own reference to this object and read the flag when they
    // resume.
    m_life->destroyed = true;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

CampusController *ElectricitySheetModel::campus() const
{
    return m_campus;
}

void ElectricitySheetModel::setCampus(CampusController *campus)
{
    auto *controller = campus;
    if (controller == m_campus)
        return;
    m_campus = controller;
    // The sheet opens on the reading when a room is already known, else on the room entry.
    if (controller && !m_viewChosen) {
        // Only the first controller set picks the opening view; a later swap leaves the student on
        // the view they are on.
        m_viewChosen = true;
        m_view = controller->electricityRoom() ? View::Reading : View::Room;
    }
    follow();
    Q_EMIT setupChanged();
}

auth::AuthController *ElectricitySheetModel::auth() const
{
    return m_auth;
}

void ElectricitySheetModel::setAuth(auth::AuthController *auth)
{
    auto *controller = auth;
    if (controller == m_auth)
        return;
    m_auth = controller;
    follow();
    Q_EMIT setupChanged();
}

ops::OpsController *ElectricitySheetModel::ops() const
{
    return m_ops;
}

void ElectricitySheetModel::setOps(ops::OpsController *ops)
{
    auto *controller = ops;
    if (controller == m_ops)
        return;
    m_ops = controller;
    follow();
    Q_EMIT setupChanged();
}

// Drops the old connections before making new ones; otherwise a replaced controller would go on
// triggering rebuilds, and one that stayed would trigger them twice. The closing rebuild() picks
// up the state the new controllers already have, for which no signal will come.
void ElectricitySheetModel::follow()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    const auto follow = [this]<typename Sender>(Sender *sender, void (Sender::*signal)()) {
        if (sender)
            m_connections.append(connect(sender, signal, this, &ElectricitySheetModel::rebuild));
    };
    follow(m_auth.data(), &auth::AuthController::stateChanged);
    if (m_campus) {
        // The cast makes the object's type match the class that declares the signal; the lambda
        // deduces one Sender from both arguments and would not compile if they differed.
        follow(static_cast<ResourceControllerBase *>(&m_campus->electricity()), &ResourceControllerBase::changed);
        follow(m_campus.data(), &CampusController::roomNoticeChanged);
    }
    follow(m_ops.data(), &ops::OpsController::changed);
    rebuild();
}

QString ElectricitySheetModel::title()
{
    return QStringLiteral(u"宿舍电费");
}

QString ElectricitySheetModel::remainingLabel()
{
    return QStringLiteral(u"剩余电量");
}

QString ElectricitySheetModel::rechargeLabel()
{
    return QStringLiteral(u"充值电费");
}

QString ElectricitySheetModel::changeRoomLabel()
{
    return QStringLiteral(u"更换宿舍");
}

QString ElectricitySheetModel::loadingLabel()
{
    return QStringLiteral(u"正在查询电量");
}

QString ElectricitySheetModel::refreshingLabel()
{
    return QStringLiteral(u"正在更新电量");
}

QString ElectricitySheetModel::lowLabel()
{
    return QStringLiteral(u"电量偏低，建议尽快充值");
}

QString ElectricitySheetModel::roomLead()
{
    return QStringLiteral(u"用于查询剩余电量和充值电费。");
}

QString ElectricitySheetModel::panelTitleOf(const DormRoom &room)
{
    QStringList names;
    if (!room.buildingName().isEmpty())
        names.append(room.buildingName());
    if (!room.roomName().isEmpty())
        names.append(room.roomName());
    return names.isEmpty() ? room.query() : names.join(QStringLiteral(" · "));
}

void ElectricitySheetModel::rebuild()
{
    // Without a usable controller the fields keep their last values and `changed` is not emitted.
    if (!m_campus || m_campus->isDisposed())
        return;
    const bool signedIn = m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated;
    CampusController *campus = m_campus;
    const ResourceState<ElectricityAccount> &state
        = m_memo.read([campus] { return campus->electricity().state(); }, signedIn);

    // Everything is reset first because each branch below fills only its own fields; a failure
    // must not keep the title or figure of earlier data.
    m_failureMessage.clear();
    m_panelTitle.clear();
    m_valueText.clear();
    m_unitSuffix.clear();
    m_staleText.clear();
    m_dataRoom.clear();
    m_hasValue = false;
    m_value = 0;
    m_low = false;
    m_refreshing = state.isRefreshing();
    // Data outranks a failure: when both are present the old figure stays and only staleText tells
    // of the failed refresh. The failure view appears only when there is no data at all.
    if (state.data) {
        m_reading = Reading::Data;
        const ElectricityAccount &account = *state.data;
        const Quantity &remaining = account.remainingElectricity();
        m_dataRoom = account.room().query();
        m_panelTitle = panelTitleOf(account.room());
        m_valueText = remaining.value();
        m_unitSuffix = u' ' + remaining.unit();
        const std::optional<double> number = remaining.numericValue();
        // A figure that is not a finite number is still shown through valueText, but never counts
        // as low. With numbers, 9.9 is low and 10 is not.
        m_hasValue = number && std::isfinite(*number);
        m_value = m_hasValue ? *number : 0;
        m_low = m_hasValue && m_value < kLowMark;
        if (state.failure)
            m_staleText = format::updatedText(state.updatedAt, campus->clock().now())
                + QStringLiteral(u" · 电量刷新失败");
    } else if (state.failure) {
        m_reading = Reading::Failure;
        m_failureMessage = state.failure->message();
    } else {
        m_reading = Reading::Skeleton;
    }
    m_roomNotice = campus->roomNotice().value_or(QString());
    Q_EMIT changed();
}

QString ElectricitySheetModel::roomTitle() const
{
    return roomBack() ? changeRoomLabel() : QStringLiteral(u"设置宿舍");
}

// Asks the controller on each read instead of using a field filled by rebuild(), as currentRoom()
// does too, so QML reads it anew only when `changed` is emitted.
bool ElectricitySheetModel::roomBack() const
{
    return m_campus && m_campus->electricityRoom().has_value();
}

QString ElectricitySheetModel::currentRoom() const
{
    return m_campus ? m_campus->electricityRoom().value_or(QString()) : QString();
}

// While a reading is shown, the payment takes that reading's room, so the figure and the payment
// concern the same room even if the controller's current room differs.
QString ElectricitySheetModel::rechargeRoom() const
{
    return m_reading == Reading::Data ? m_dataRoom : currentRoom();
}

void ElectricitySheetModel::start()
{
    if (m_started || !m_campus || m_campus->isDisposed())
        return;
    // Set before the asynchronous work begins, so a second call during the wait does not start
    // another restore.
    m_started = true;
    // A payment journalled in an earlier run must be known before "充值电费" decides.
    m_campus->payments().restorePending();
    async::runDetached(restoreThenLoad(this, m_campus, m_life, [this] {
        const std::optional<QString> room = m_campus->electricityRoom();
        if (!room)
            return;
        // Leaves the room entry that was chosen before the saved room was known. After a
        // submission the view is left alone, even if the student has gone back to the room entry
        // meanwhile.
        if (m_view == View::Room && !m_submitted)
            go(View::Reading);
        m_campus->loadElectricity(*room);
    }));
}

void ElectricitySheetModel::go(View view, int direction)
{
    m_view = view;
    // Reduced to a sign: -5 becomes -1, and 0 counts as forward.
    m_direction = direction < 0 ? -1 : 1;
    Q_EMIT changed();
}

void ElectricitySheetModel::submitRoom(const QString &room)
{
    if (!m_campus || m_campus->isDisposed())
        return;
    // Never cleared again, so a restore that ends later in start() cannot pull the student out of
    // the room entry.
    m_submitted = true;
    go(View::Reading);
    m_campus->loadElectricity(room, true);
}

void ElectricitySheetModel::retry()
{
    if (!m_campus || m_campus->isDisposed())
        return;
    // Uses the controller's current room, not the room of the last reading, which is empty after a
    // failure without data.
    if (const std::optional<QString> room = m_campus->electricityRoom())
        m_campus->loadElectricity(*room, true);
}

void ElectricitySheetModel::recharge()
{
    if (!m_campus || m_campus->isDisposed())
        return;
    // The payment phase is read only after the journal, since a payment left from an earlier run
    // shows up in the phase only then. Deciding sooner could turn the student away from a payment
    // still open.
    async::runDetached(afterJournal(m_campus, m_life, [sheet = QPointer(this)] {
        if (sheet)
            sheet->decideRecharge();
    }));
}

void ElectricitySheetModel::decideRecharge()
{
    if (!m_campus)
        return;
    const PaymentPhase phase = m_campus->payments().phase();
    const ops::FeatureToggle toggle
        = m_ops ? m_ops->feature(ops::kFeatureCampusElectricityRecharge) : ops::FeatureToggle();
    // A payment that is under way or whose outcome is unknown opens the view even with the switch
    // off, so the student can still finish or check it.
    if (toggle.enabled() || phase == PaymentPhase::awaitingExternalPayment
        || phase == PaymentPhase::outcomeUnknown) {
        go(View::Recharge);
        return;
    }
    // Trimmed so that a notice of nothing but white space falls back to the default text.
    const QString notice = text::trimmed(toggle.notice());
    Q_EMIT messageRequested(
        notice.isEmpty() ? QStringLiteral(u"宿舍电费充值功能暂时停用，请稍后再试") : notice,
        ops::kMessageDurationMs);
}

} // namespace qihe::campus
