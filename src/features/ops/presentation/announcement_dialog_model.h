#pragma once

#include "core/async/completion.h"
#include "core/async/life.h"
#include "core/async/timer_handle.h"
#include "core/async/timer_source.h"
#include "features/ops/domain/app_announcement.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qihe::ops {

/// The modal dialog of one announcement placed "modal", shown by the app root. It may hold the
/// reader for a countdown of up to 30 seconds before it can be confirmed, and refuses every way
/// out but its confirm button while the announcement requires confirmation.
///
/// Layout: the title row (the look's icon, 20 points in look.foreground, centred in a 34 × 34
/// square of radius 10 in look.background, 12 points, the title); the body (line height 1.6,
/// scrolling; nothing when hasBody is false); then, full width, the outlined action button
/// (when actionable, 8 points above the confirm button) and the filled confirm button with the
/// objectName confirmKey. Corner radius 24.
class AnnouncementDialogModel final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the announcement dialog is shown by the app root")
    Q_DISABLE_COPY_MOVE(AnnouncementDialogModel)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(bool hasBody READ hasBody CONSTANT)
    /// SeverityLook::toMap() of the announcement's severity.
    Q_PROPERTY(QVariantMap look READ look CONSTANT)
    Q_PROPERTY(bool actionable READ actionable CONSTANT)
    Q_PROPERTY(QString actionLabel READ actionLabel CONSTANT)
    /// Whole seconds left before the confirm button is enabled.
    Q_PROPERTY(int remaining READ remaining NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY changed)
    /// The back gesture may close the dialog.
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    /// A tap on the barrier closes the dialog.
    Q_PROPERTY(bool barrierDismissible READ barrierDismissible NOTIFY changed)
    Q_PROPERTY(QString confirmKey READ confirmKey CONSTANT)

public:
    /// The confirm button's objectName.
    static constexpr QLatin1String kConfirmKey {"announcementDialog.confirm"};
    /// The countdown never runs longer than this many seconds.
    static constexpr int kMaxConfirmDelaySeconds = 30;

    /// Awaited when the reader confirms; the dialog closes once it has completed.
    using ConfirmAction = std::function<async::Completion()>;

    /// The dialog of `announcement`. The countdown starts at once on `timers`, which must outlive
    /// the model; closing the dialog (destroying the model) stops it.
    AnnouncementDialogModel(AppAnnouncement announcement, ConfirmAction onConfirm,
        async::TimerSource &timers = async::systemTimers(), QObject *parent = nullptr);
    ~AnnouncementDialogModel() override;

    const AppAnnouncement &announcement() const { return m_announcement; }

    QString title() const { return m_announcement.title(); }
    QString body() const { return m_announcement.body(); }
    bool hasBody() const { return !m_announcement.body().isEmpty(); }
    QVariantMap look() const;
    bool actionable() const;
    QString actionLabel() const { return m_announcement.actionLabel().value_or(QString()); }
    int remaining() const { return m_remaining; }
    /// "我知道了" once the countdown has ended, before that "请阅读公告 (Ns)".
    QString confirmLabel() const;
    bool confirmEnabled() const { return m_remaining < 1; }
    /// Neither while confirmation is required nor while the countdown runs.
    bool canPop() const;
    /// canPop() and the announcement is dismissible.
    bool barrierDismissible() const;
    QString confirmKey() const { return kConfirmKey; }

    /// The enabled confirm button: awaits the confirm action, then emits closeRequested() if the
    /// dialog is still shown. Ignored while the countdown runs and once a confirmation is under
    /// way or done (a second press must not close twice). When the action fails the dialog stays,
    /// may be confirmed again, and the failure goes to the detached-task error hook.
    Q_INVOKABLE void confirm();
    /// The action button: runs the announcement's action and leaves the dialog open.
    Q_INVOKABLE void runAction();

signals:
    void changed();
    /// The dialog closes itself (after a confirmation).
    void closeRequested();
    /// A route action, for the app root's route handler.
    void routeRequested(const QString &route);
    /// A transient message for the message area, shown for `durationMs`.
    void messageRequested(const QString &text, int durationMs);

private:
    using LifePtr = async::LifePtr;

    void tick();
    static QCoro::Task<> runConfirm(AnnouncementDialogModel *self, LifePtr life, async::Completion pending);

    AppAnnouncement m_announcement;
    ConfirmAction m_onConfirm;
    LifePtr m_life = std::make_shared<async::Life>();
    int m_remaining = 0;
    bool m_confirming = false;
    async::TimerHandle m_countdown;
};

} // namespace qihe::ops
