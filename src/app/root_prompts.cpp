#include "root_prompts.h"

#include "core/async/detached.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/presentation/announcement_dialog_model.h"

#include <QCoroFuture>

namespace qihe::app {

namespace {

// Marks the announcement read and then dismissed; a failure of either is ignored.
QCoro::Task<> markReadThenDismiss(QPointer<ops::OpsController> ops, ops::AppAnnouncement announcement)
{
    if (!ops)
        co_return;
    try {
        auto reading = ops->markAnnouncementRead(announcement);
        co_await reading;
    } catch (...) { }
    if (!ops)
        co_return;
    try {
        auto dismissing = ops->dismissAnnouncement(announcement);
        co_await dismissing;
    } catch (...) { }
}

async::Completion completionOf(QCoro::Task<> task)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::Completion future = promise->future();
    async::runDetached([](QCoro::Task<> work, std::shared_ptr<QPromise<void>> done) -> QCoro::Task<> {
        co_await std::move(work);
        done->finish();
    }(std::move(task), promise));
    return future;
}

} // namespace

RootPrompts::RootPrompts(
    ops::OpsController *ops, AfterFrame afterFrame, async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_ops(ops)
    , m_afterFrame(std::move(afterFrame))
    , m_timers(timers)
{
    // The overlay follows the service operations from the start, prompts or not.
    connect(m_ops, &ops::OpsController::changed, this, &RootPrompts::blockedByChanged);
}

RootPrompts::~RootPrompts()
{
    m_life->destroyed = true;
}

void RootPrompts::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(m_ops, &ops::OpsController::changed, this, &RootPrompts::schedule);
    schedule();
}

void RootPrompts::stop()
{
    if (!m_started)
        return;
    m_started = false;
    disconnect(m_ops, &ops::OpsController::changed, this, &RootPrompts::schedule);
}

QString RootPrompts::blockedBy() const
{
    if (m_ops->isBlockedByMaintenance())
        return QStringLiteral("maintenance");
    if (m_ops->isBlockedByForceUpdate())
        return QStringLiteral("forceUpdate");
    return {};
}

void RootPrompts::schedule()
{
    if (!m_started || m_modal || blocked())
        return;
    if (!m_ops->hasPendingModalAnnouncement() && !m_ops->shouldPromptOptionalUpdate())
        return;
    // The state may change before the frame: the callback checks everything again.
    async::LifePtr life = m_life;
    m_afterFrame([this, life] {
        if (life->destroyed)
            return;
        showDue();
    });
}

void RootPrompts::showDue()
{
    if (!m_started || m_modal || blocked())
        return;
    if (std::optional<ops::AppAnnouncement> announcement = m_ops->pendingModalAnnouncement()) {
        m_modal = true;
        m_confirmed = false;
        m_current = *announcement;
        auto *dialog = new ops::AnnouncementDialogModel(
            *announcement, [this] { return confirm(); }, m_timers, this);
        connect(dialog, &ops::AnnouncementDialogModel::routeRequested, this, [this](const QString &route) {
            // Only the update panel is opened from here; every other route word means nothing at
            // the root.
            if (route == QLatin1String("updates"))
                Q_EMIT updateSheetRequested(true);
        });
        m_dialog = dialog;
        Q_EMIT changed();
        return;
    }
    if (m_ops->shouldPromptOptionalUpdate()) {
        m_modal = true;
        m_promptSheet = true;
        m_ops->markOptionalUpdatePrompted();
        Q_EMIT changed();
        Q_EMIT updateSheetRequested(false);
    }
}

async::Completion RootPrompts::confirm()
{
    m_confirmed = true;
    if (!m_current)
        return async::completed();
    return completionOf(markReadThenDismiss(m_ops, *m_current));
}

void RootPrompts::dialogClosed()
{
    if (!m_dialog)
        return;
    m_dialog->deleteLater();
    m_dialog = nullptr;
    const std::optional<ops::AppAnnouncement> closed = std::exchange(m_current, std::nullopt);
    const bool confirmed = m_confirmed;
    async::LifePtr life = m_life;
    // An announcement closed without its confirm button is read and dismissed when it may be
    // dismissed; then the next prompt may follow.
    auto finish = [](RootPrompts *self, async::LifePtr life, QPointer<ops::OpsController> ops,
                      std::optional<ops::AppAnnouncement> closed, bool confirmed) -> QCoro::Task<> {
        if (!confirmed && closed && closed->dismissible()) {
            auto marking = markReadThenDismiss(ops, *closed);
            co_await marking;
        }
        if (life->destroyed)
            co_return;
        self->m_modal = false;
        Q_EMIT self->changed();
        self->schedule();
    };
    async::runDetached(finish(this, life, m_ops, closed, confirmed));
}

void RootPrompts::updateSheetClosed(bool manual)
{
    // A manual check opened from an announcement leaves the announcement's flag alone.
    if (manual || !m_promptSheet)
        return;
    m_promptSheet = false;
    m_modal = false;
    Q_EMIT changed();
}

} // namespace qihe::app
