/*
 * Runs one modal announcement from countdown to confirmation. While seconds remain, a one-second
 * timer lowers the count and confirming is refused; afterwards confirm() starts the given action
 * and a detached coroutine waits for it. Success asks the page to close, failure makes the button
 * usable again.
 */
#include "features/ops/presentation/announcement_dialog_model.h"

#include "core/async/detached.h"
#include "features/ops/presentation/announcement_view.h"
#include "features/ops/presentation/page_effects.h"

#include <QCoroFuture>

#include <algorithm>
#include <chrono>
#include <exception>

namespace qihe::ops {

// The delay is clamped to 0 to 30: a value of 45 counts from 30, and -5 becomes 0, so no timer
// starts and the button is enabled at once. The clamp reads the member because the parameter has
// already been moved from.
AnnouncementDialogModel::AnnouncementDialogModel(
    AppAnnouncement announcement, ConfirmAction onConfirm, async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_announcement(std::move(announcement))
    , m_onConfirm(std::move(onConfirm))
    , m_remaining(std::clamp(m_announcement.confirmDelaySeconds(), 0, kMaxConfirmDelaySeconds))
{
    if (m_remaining > 0)
        m_countdown = timers.repeating(std::chrono::seconds(1), [this] { tick(); });
}

AnnouncementDialogModel::~AnnouncementDialogModel()
{
    m_life->destroyed = true;
}

void AnnouncementDialogModel::tick()
{
    --m_remaining;
    // The step from 1 to 0 stops the timer, yet changed() still follows, since that step enables
    // the button and changes its label.
    if (m_remaining < 1)
        m_countdown.cancel();
    emit changed();
}

QVariantMap AnnouncementDialogModel::look() const
{
    return severityLook(m_announcement.severity()).toMap();
}

bool AnnouncementDialogModel::actionable() const
{
    return isActionable(m_announcement);
}

QString AnnouncementDialogModel::confirmLabel() const
{
    if (m_remaining < 1)
        return QStringLiteral("我知道了");
    return QStringLiteral("请阅读公告 (%1s)").arg(m_remaining);
}

bool AnnouncementDialogModel::canPop() const
{
    return !m_announcement.requireConfirm() && m_remaining < 1;
}

bool AnnouncementDialogModel::barrierDismissible() const
{
    return canPop() && m_announcement.dismissible();
}

void AnnouncementDialogModel::confirm()
{
    if (!confirmEnabled() || m_confirming)
        return;
    // Set before the action is called and cleared only on failure, so a second press cannot start
    // the action twice.
    m_confirming = true;
    // An empty action counts as already completed, so the dialog simply closes.
    async::Completion pending = m_onConfirm ? m_onConfirm() : async::completed();
    async::runDetached(runConfirm(this, m_life, std::move(pending)));
}

QCoro::Task<> AnnouncementDialogModel::runConfirm(
    AnnouncementDialogModel *self, LifePtr life, async::Completion pending)
{
    std::exception_ptr failure;
    try {
        co_await pending;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The dialog stays up and may be confirmed again.
        if (!life->destroyed)
            self->m_confirming = false;
        // Thrown again after the model is updated, so that the detached runner receives the
        // failure, even when the dialog is gone.
        std::rethrow_exception(failure);
    }
    // Once closing, further presses are ignored: the dialog closes only once.
    if (!life->destroyed)
        emit self->closeRequested();
}

void AnnouncementDialogModel::runAction()
{
    if (!actionable())
        return;
    runAnnouncementAction(
        m_announcement, [this](const QString &route) { emit routeRequested(route); },
        [this](const QString &text) { emit messageRequested(text, kMessageDurationMs); });
}

} // namespace qihe::ops
