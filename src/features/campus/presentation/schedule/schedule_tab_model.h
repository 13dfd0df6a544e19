#pragma once

#include "features/campus/application/resource_controller.h"
#include "features/campus/domain/schedule.h"
#include "features/campus/presentation/parts/signed_in_memo.h"
#include "features/campus/presentation/schedule/schedule_day_view.h"
#include "features/campus/presentation/schedule/term_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/campus/presentation/home/home_shell_model.h")

#include <memory>
#include <optional>

namespace qihe::auth {
class AuthController;
}

namespace qihe::campus {

class CampusController;
class HomeShellModel;

/// The timetable tab's fixed texts.
struct ScheduleTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString syncing MEMBER syncing CONSTANT)
    Q_PROPERTY(QString failedTitle MEMBER failedTitle CONSTANT)
    Q_PROPERTY(QString retry MEMBER retry CONSTANT)
    Q_PROPERTY(QString noCalendar MEMBER noCalendar CONSTANT)
    Q_PROPERTY(QString noCourses MEMBER noCourses CONSTANT)
    Q_PROPERTY(QString previousWeek MEMBER previousWeek CONSTANT)
    Q_PROPERTY(QString nextWeek MEMBER nextWeek CONSTANT)
    Q_PROPERTY(QString swipeHint MEMBER swipeHint CONSTANT)
    Q_PROPERTY(QString current MEMBER current CONSTANT)
    Q_PROPERTY(QString undated MEMBER undated CONSTANT)

public:
    QString title = QStringLiteral("课表");
    QString syncing = QStringLiteral("正在同步课表…");
    QString failedTitle = QStringLiteral("课表加载失败");
    QString retry = QStringLiteral("重试");
    QString noCalendar = QStringLiteral("本学期校历尚未配置，暂按星期排列，未按教学周筛选。");
    QString noCourses = QStringLiteral("本学期暂无课程");
    QString previousWeek = QStringLiteral("上一周");
    QString nextWeek = QStringLiteral("下一周");
    QString swipeHint = QStringLiteral("左右滑动查看完整课表");
    QString current = QStringLiteral("进行中");
    QString undated = QStringLiteral("时间待定");
};

/// The timetable tab: which state it shows (syncing, failed, the timetable), its day and week
/// modes, the displayed teaching week and day, the header's week pill, the day strip, the day
/// list, the week grid and the course details, over the campus controller's timetable and, when
/// the timetable has no calendar, the home timetable's calendar.
///
/// It rebuilds whenever the sign-in, the timetable or the home timetable notify, and whenever a
/// control changes its state; it runs no timer. A rebuild in the same minute over the same
/// timetable, key and calendar reuses the term model, so no day is planned twice (a refresh's
/// loading phase included); a new minute, new data or another calendar builds a new one.
/// While the student is being signed out it keeps showing the last signed-in timetable.
class ScheduleTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ScheduleTabModel)
    /// The home shell that shows the tab; it gives the sign-in and campus controllers.
    Q_PROPERTY(qihe::campus::HomeShellModel *shell READ shell WRITE setShell NOTIFY shellChanged REQUIRED)
    Q_PROPERTY(Shown shown READ shown NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    /// The note over older data after a failed refresh; empty when there is none.
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)
    Q_PROPERTY(bool hasCalendar READ hasCalendar NOTIFY changed)
    Q_PROPERTY(bool noCourses READ noCourses NOTIFY changed)
    Q_PROPERTY(QString termLine READ termLine NOTIFY changed)
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(int week READ week NOTIFY changed)
    Q_PROPERTY(int day READ day NOTIFY changed)
    Q_PROPERTY(int slideDirection READ slideDirection NOTIFY changed)
    /// The header's week pill: weekText, label, labelKind ("current", "outside", "back"),
    /// tappable, accessibleName, prevEnabled, nextEnabled.
    Q_PROPERTY(QVariantMap weekPill READ weekPill NOTIFY changed)
    /// Seven cells: weekday, label, figure, dots, selected, today, accessibleName.
    Q_PROPERTY(QVariantList strip READ strip NOTIFY changed)
    /// title, trailing, banner, notice and rows (title, ink colours come from CourseColors,
    /// startText, endText, state, unresolved, meta, progress, progressLabel).
    Q_PROPERTY(QVariantMap dayView READ dayView NOTIFY changed)
    /// The width offered to the week grid; the grid is laid out for it.
    Q_PROPERTY(double gridWidth READ gridWidth WRITE setGridWidth NOTIFY gridChanged)
    /// The system's text size the grid's rows and columns grow with (the theme's, at most 2).
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY gridChanged)
    Q_PROPERTY(QVariantMap grid READ grid NOTIFY gridChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    /// The tab's fixed texts.
    Q_PROPERTY(qihe::campus::ScheduleTexts texts READ texts CONSTANT)

public:
    enum class Shown { Loading, Failure, Timetable };
    Q_ENUM(Shown)
    enum Mode { DayMode = 0, WeekMode = 1 };
    Q_ENUM(Mode)

    /// Flings slower than this (points per second) do not change the day.
    static constexpr double kFlingVelocity = 300;

    explicit ScheduleTabModel(QObject *parent = nullptr);
    ~ScheduleTabModel() override;

    HomeShellModel *shell() const;
    void setShell(HomeShellModel *shell);
    /// The controllers behind the tab, without a shell (tests).
    void setControllers(auth::AuthController *auth, CampusController *campus);
    /// Plans the days of every term model built from now on (tests count the plans).
    void setPlanner(TermModel::Planner planner);

    Shown shown() const { return m_shown; }
    QString failureMessage() const { return m_failureMessage; }
    QString staleText() const { return m_staleText; }
    bool hasCalendar() const { return m_model && m_model->hasCalendar(); }
    bool noCourses() const { return m_model && m_model->schedule().courses().isEmpty(); }
    QString termLine() const;
    int mode() const { return m_mode; }
    int week() const { return m_week; }
    int day() const { return m_day; }
    int slideDirection() const { return m_direction; }
    QVariantMap weekPill() const { return m_weekPill; }
    QVariantList strip() const { return m_strip; }
    QVariantMap dayView() const { return m_dayView; }
    double gridWidth() const { return m_gridWidth; }
    void setGridWidth(double width);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    QVariantMap grid() const { return m_grid; }
    bool refreshing() const { return m_refreshing; }
    static QStringList modeLabels();
    static ScheduleTexts texts() { return {}; }

    /// The term model of the latest rebuild (none before a timetable arrived).
    const TermModel *termModel() const { return m_model.get(); }

    /// The mode control: the other mode switches (direction 0); the selected one does nothing.
    Q_INVOKABLE void selectMode(int mode);
    /// The week arrows: one teaching week back or forward within the term.
    Q_INVOKABLE void stepWeek(int delta);
    /// The week label while it reads "回到本周": back to today in the current week.
    Q_INVOKABLE void backToThisWeek();
    /// A day-strip cell; the displayed day does nothing.
    Q_INVOKABLE void selectDay(int weekday);
    /// A horizontal drag on the viewport ended at `velocity` points per second: in day mode a
    /// fast fling to the left shows the next day, to the right the previous one, crossing into
    /// the neighbouring week when the calendar allows it.
    Q_INVOKABLE void fling(double velocity);
    /// Pull to refresh: a forced reload; `refreshing` stays set until it ends.
    Q_INVOKABLE void refresh();
    /// The failure panel's "重试": a reload that may be answered by fresh data.
    Q_INVOKABLE void retry();
    /// The detail sheet of a day-list row (`source` "day") or a grid block ("grid"): title,
    /// hasValue, value, label, rows ({label, value}).
    Q_INVOKABLE QVariantMap courseDetail(const QString &source, int index) const;

    /// The side inset of the tab's content on a screen `width` wide: 16 under 360, else 24, or
    /// more so that the content stays at most 720 wide.
    Q_INVOKABLE static double inset(double width);
    /// The day list's box: max(320, the screen's height less its safe areas and 300).
    Q_INVOKABLE static double dayViewportHeight(double screenHeight);

signals:
    void shellChanged();
    void changed();
    void gridChanged();
    void refreshingChanged();

private:
    void connectSources();
    void rebuild();
    void rebuildGrid();
    const TermModel *modelFor(const Schedule &schedule, const ResourceKey &key);
    void stepDay(int delta);
    int displayedWeek() const;
    int displayedDay() const;
    bool signedIn() const;

    QPointer<HomeShellModel> m_shell;
    QPointer<auth::AuthController> m_auth;
    QPointer<CampusController> m_campus;
    QList<QMetaObject::Connection> m_connections;
    TermModel::Planner m_planner;

    SignedInMemo<ResourceState<Schedule>> m_memo;
    std::optional<Schedule> m_schedule;
    std::shared_ptr<const TermModel> m_model;
    ResourceKey m_modelKey;
    qint64 m_modelMinute = 0;

    int m_mode = DayMode;
    std::optional<int> m_selectedWeek;
    std::optional<int> m_selectedDay;
    int m_direction = 0;

    Shown m_shown = Shown::Loading;
    QString m_failureMessage;
    QString m_staleText;
    int m_week = 1;
    int m_day = 1;
    QVariantMap m_weekPill;
    QVariantList m_strip;
    QVariantMap m_dayView;
    QList<ClassRow> m_rows;
    std::shared_ptr<const TermModel> m_gridModel;
    QList<TermBlock> m_blocks;
    double m_gridWidth = 0;
    double m_textScale = 1;
    QVariantMap m_grid;
    bool m_refreshing = false;
    int m_refreshes = 0;
};

} // namespace qihe::campus
