#pragma once

#include "core/async/clock.h"
#include "core/async/completion.h"
#include "core/async/life.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

Q_MOC_INCLUDE("features/campus/application/campus_controller.h")

namespace qihe::campus {

class CampusController;
class CourseActivityController;

/// The class-reminder sheet's fixed texts.
struct ReminderSheetTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString leadTitle MEMBER leadTitle CONSTANT)
    Q_PROPERTY(QString leadFigure MEMBER leadFigure CONSTANT)
    Q_PROPERTY(QString leadUnit MEMBER leadUnit CONSTANT)
    Q_PROPERTY(QString islandTitle MEMBER islandTitle CONSTANT)
    Q_PROPERTY(QString detailsTitle MEMBER detailsTitle CONSTANT)
    Q_PROPERTY(QString detailsBarrier MEMBER detailsBarrier CONSTANT)
    Q_PROPERTY(QString syncTooltip MEMBER syncTooltip CONSTANT)
    Q_PROPERTY(QString syncingLabel MEMBER syncingLabel CONSTANT)

public:
    QString title = QStringLiteral("课前提醒");
    QString leadTitle = QStringLiteral("提前提醒");
    QString leadFigure = QStringLiteral("15");
    QString leadUnit = QStringLiteral(" 分钟");
    QString islandTitle = QStringLiteral("灵动岛");
    QString detailsTitle = QStringLiteral("提醒说明");
    QString detailsBarrier = QStringLiteral("关闭提醒说明");
    QString syncTooltip = QStringLiteral("同步课表与提醒");
    QString syncingLabel = QStringLiteral("正在同步");
};

/// The class-reminder sheet ("课前提醒"): the reminders switch, the live-activity switch with its
/// confirmation, the notice of what stands in the way, the status line with its sync button and
/// the explanation. It holds no reminder state: it reads and drives the campus controller's
/// course-activity controller and reloads the home data when asked to sync; only its own
/// refreshing flag lives here, and ends with the sheet. Notifies `changed` whenever the
/// course-activity controller or the home timetable does.
///
/// The notice, the first that applies: the controller's error ("重试": status again, error
/// colour); then only while reminders are on: permission denied ("通知未开启", "去设置"), live
/// activities on but not allowed ("实时活动未开启", "去设置"), a failed timetable load
/// ("课表更新失败，已保留原提醒", "重试": sync), no calendar ("课表时间待同步", "同步": sync),
/// the host's warning ("重试": status again).
class CourseReminderSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(CourseReminderSheetModel)
    /// Given once, by the page that opens the sheet; the sheet asks for the status at once.
    Q_PROPERTY(qihe::campus::CampusController *campus READ campus WRITE setCampus NOTIFY campusChanged REQUIRED)

    Q_PROPERTY(bool remindersOn READ remindersOn NOTIFY changed)
    Q_PROPERTY(bool islandOn READ islandOn NOTIFY changed)
    Q_PROPERTY(bool remindersSwitchEnabled READ remindersSwitchEnabled NOTIFY changed)
    Q_PROPERTY(bool islandSwitchEnabled READ islandSwitchEnabled NOTIFY changed)
    /// "课程与倒计时", or "需要 iOS 26 或更新版本" without scheduled live activities.
    Q_PROPERTY(QString islandSubtitle READ islandSubtitle NOTIFY changed)
    /// The sheet's own sync runs.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    /// The controller is configuring or the sheet syncs: the switches and the sync wait.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    /// The lower section has something to show (a notice or the status).
    Q_PROPERTY(bool lowerShown READ lowerShown NOTIFY changed)
    /// {"message", "actionLabel", "actionKey", "action", "actionEnabled", "error"}; empty for none.
    Q_PROPERTY(QVariantMap notice READ notice NOTIFY changed)
    Q_PROPERTY(bool statusShown READ statusShown NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    /// The explanation's last lines ("已安排至 …", "安排更新于 …"); empty ones are left out.
    Q_PROPERTY(QString scheduledUntilLine READ scheduledUntilLine NOTIFY changed)
    Q_PROPERTY(QString lastSyncedLine READ lastSyncedLine NOTIFY changed)
    /// The sheet's fixed texts.
    Q_PROPERTY(qihe::campus::ReminderSheetTexts texts READ texts CONSTANT)

public:
    /// The two steps of a sync: reloading the home data, then asking for the status. Tests
    /// replace them to see a failing step.
    using Step = std::function<async::Completion()>;

    explicit CourseReminderSheetModel(QObject *parent = nullptr);
    ~CourseReminderSheetModel() override;

    CampusController *campus() const;
    void setCampus(CampusController *campus);
    void setSyncSteps(Step reloadHome, Step refreshStatus);

    bool remindersOn() const;
    bool islandOn() const;
    bool remindersSwitchEnabled() const;
    bool islandSwitchEnabled() const;
    QString islandSubtitle() const;
    bool refreshing() const { return m_refreshing; }
    bool busy() const;
    bool lowerShown() const;
    QVariantMap notice() const;
    bool statusShown() const;
    QString status() const;
    QString scheduledUntilLine() const;
    QString lastSyncedLine() const;

    /// "9月3日 08:05": the campus month and day without leading zeros, the campus time in two
    /// digits.
    static QString date(async::Instant instant);

    /// The reminders switch was flipped: configure at once.
    Q_INVOKABLE void setReminders(bool on);
    /// The live-activity switch was flipped: on asks first (islandConfirmationRequested), off
    /// configures at once.
    Q_INVOKABLE void setIsland(bool on);
    /// The confirmation closed with `result`: only true turns live activities on.
    Q_INVOKABLE void islandConfirmed(const QVariant &result);
    /// The notice's button.
    Q_INVOKABLE void runNoticeAction();
    /// The sync button: reloads the home data, then asks for the status; nothing while busy.
    /// The refreshing flag is cleared at the end, failed or not; a failure passes on.
    async::Completion sync();
    Q_INVOKABLE void syncNow() { sync(); }

    /// Texts of the live-activity confirmation and of the explanation.
    Q_INVOKABLE static QVariantMap islandDialog();
    Q_INVOKABLE static QVariantList explanation();
    static ReminderSheetTexts texts() { return {}; }

signals:
    void campusChanged();
    void changed();
    void islandConfirmationRequested();

private:
    enum class NoticeAction { none, status, settings, sync };
    struct Notice
    {
        QString message;
        QString actionLabel;
        NoticeAction action = NoticeAction::none;
        QString actionKey;
        bool error = false;
    };
    std::optional<Notice> currentNotice() const;
    CourseActivityController *activities() const;
    void syncEnded();

    QPointer<CampusController> m_campus;
    Step m_reloadHome;
    Step m_refreshStatus;
    bool m_refreshing = false;
    async::LifePtr m_life = std::make_shared<async::Life>();
};

} // namespace qihe::campus
