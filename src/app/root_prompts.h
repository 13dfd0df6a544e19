#pragma once

#include "core/async/completion.h"
#include "core/async/life.h"
#include "core/async/timer_source.h"
#include "features/ops/domain/app_announcement.h"
#include "features/ops/presentation/announcement_dialog_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qihe::ops {
class OpsController;
} // namespace qihe::ops

namespace qihe::app {

/// The root's modal prompts: the first unread modal announcement, else the optional-update
/// prompt, one at a time, each after the next frame and only while nothing blocks the app.
///
/// The root's QML shows what this object asks for: the announcement dialog while `dialog` is set
/// (and reports its end through dialogClosed()), and the update sheet on updateSheetRequested()
/// (reporting its end through updateSheetClosed()). After an announcement the check runs again at
/// once; after the optional-update prompt it does not.
class RootPrompts final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_DISABLE_COPY_MOVE(RootPrompts)
    /// The announcement dialog's model while one is shown, else null.
    Q_PROPERTY(qihe::ops::AnnouncementDialogModel *dialog READ dialog NOTIFY changed)
    /// A prompt of the root is open.
    Q_PROPERTY(bool showing READ isShowing NOTIFY changed)
    /// What blocks the app: "maintenance" (which wins), "forceUpdate", or "" while nothing does.
    Q_PROPERTY(QString blockedBy READ blockedBy NOTIFY blockedByChanged)

public:
    /// Runs a callback once after the next frame has been drawn.
    using AfterFrame = std::function<void(std::function<void()>)>;

    RootPrompts(ops::OpsController *ops, AfterFrame afterFrame,
        async::TimerSource &timers = async::systemTimers(), QObject *parent = nullptr);
    ~RootPrompts() override;

    /// Starts following the service operations (and checks once).
    void start();
    /// Stops following them; a prompt already open stays until it closes.
    void stop();

    /// Asks for a prompt after the next frame when one is due and none is open.
    void schedule();

    ops::AnnouncementDialogModel *dialog() const { return m_dialog; }
    bool isShowing() const noexcept { return m_modal; }
    QString blockedBy() const;

    /// The announcement dialog has closed, by its confirm button or otherwise.
    Q_INVOKABLE void dialogClosed();
    /// The update sheet opened for `manual` has closed.
    Q_INVOKABLE void updateSheetClosed(bool manual);

signals:
    void changed();
    void blockedByChanged();
    /// Open the update sheet: `manual` for a check the student asked for (the "updates" action of
    /// an announcement), false for the optional-update prompt.
    void updateSheetRequested(bool manual);

private:
    void showDue();
    async::Completion confirm();
    bool blocked() const { return !blockedBy().isEmpty(); }

    ops::OpsController *m_ops;
    AfterFrame m_afterFrame;
    async::TimerSource &m_timers;
    async::LifePtr m_life = std::make_shared<async::Life>();
    bool m_started = false;
    bool m_modal = false;
    bool m_confirmed = false;
    bool m_promptSheet = false;
    std::optional<ops::AppAnnouncement> m_current;
    QPointer<ops::AnnouncementDialogModel> m_dialog;
};

} // namespace qihe::app
