#pragma once

#include "core/async/clock.h"
#include "core/async/timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_code_controller.h"
#include "features/campus/application/course_activity_controller.h"
#include "features/campus/application/home_controller.h"
#include "features/campus/application/payment_controller.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/application/transactions_controller.h"
#include "features/campus/application/campus_widget_source.h"
#include "features/campus/data/campus_repository.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace qihe::campus {

inline constexpr char16_t kRoomNotSavedMessage[] = u"电量已查询，但宿舍未能保存，请稍后重试";

/// The campus side as one object: the seven remote resources of the campus screens and the parts
/// home, widget source, class reminders, transactions, payments and payment code. Every new sign-in
/// situation (a new sign-in revision, or signing in or out) empties them all; a token renewal does
/// not. Load operations never fail: outcomes land in the resources' states.
class CampusController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusController)

public:
    /// `onDispose` runs last in dispose() (the factory closes the campus HTTP client there).
    /// `activityHost` defaults to the host app's course-activity channel.
    CampusController(auth::AuthController *auth, std::function<void()> onDispose,
        std::shared_ptr<CampusRepository> repository, const async::Clock &clock = async::systemClock(),
        async::TimerSource &timers = async::systemTimers(),
        std::shared_ptr<CourseActivityHost> activityHost = nullptr, QObject *parent = nullptr);
    ~CampusController() override;

    Completion loadProfile();
    /// Without `refresh`, a timetable the home tab already loaded shows at once.
    Completion loadSchedule(bool refresh = false);
    Completion loadGrades(bool refresh = false);
    Completion loadExams(bool refresh = false);
    Completion loadBalance(bool refresh = false);
    /// Loads the reading of `room` (trimmed; empty means the student's own) and, once it is
    /// ready, remembers the room for the account.
    Completion loadElectricity(QString room, bool refresh = false);
    /// Loads the remembered room's reading once per sign-in session, unless a room was chosen.
    Completion restorePreferences();
    void dispose();

    ResourceController<StudentProfile> &profile() { return *m_profile; }
    ResourceController<Schedule> &schedule() { return *m_schedule; }
    ResourceController<Grades> &grades() { return *m_grades; }
    ResourceController<QList<Exam>> &exams() { return *m_exams; }
    ResourceController<QList<TrainingRecord>> &training() { return *m_training; }
    ResourceController<QList<CardAccount>> &balance() { return *m_balance; }
    ResourceController<ElectricityAccount> &electricity() { return *m_electricity; }

    HomeController &home() { return *m_home; }
    CampusWidgetSource &widgetSource() { return *m_widgetSource; }
    CourseActivityController &courseActivities() { return *m_courseActivities; }
    TransactionsController &transactions() { return *m_transactions; }
    PaymentController &payments() { return *m_payments; }
    CampusCodeController &campusCode() { return *m_campusCode; }

    /// The trimmed room of the latest electricity load of this session.
    const std::optional<QString> &electricityRoom() const { return m_electricityRoom; }
    /// A warning for the electricity sheet after a reading whose room could not be saved;
    /// roomNoticeChanged() tells when it is set or cleared.
    const std::optional<QString> &roomNotice() const { return m_roomNotice; }

    bool isDisposed() const { return m_life->disposed; }

    /// The clock and timers the controllers run on, for the screens' view models to read the same
    /// "now" (tests drive both).
    const async::Clock &clock() const { return m_clock; }
    async::TimerSource &timers() const { return m_timers; }

signals:
    /// The room notice was set or cleared.
    void roomNoticeChanged();

private:
    struct Life
    {
        bool destroyed = false;
        bool disposed = false;
    };
    using LifePtr = std::shared_ptr<Life>;

    void onSignInChanged();
    void setRoomNotice(std::optional<QString> notice);
    qint64 signInRevision() const;
    static QCoro::Task<> saveRoom(CampusController *self, LifePtr life, Completion load,
        qint64 roomGeneration, qint64 revision, QString room);
    static QCoro::Task<> restoreRoom(
        CampusController *self, LifePtr life, qint64 roomGeneration, qint64 revision);

    QPointer<auth::AuthController> m_auth;
    std::shared_ptr<CampusRepository> m_repository;
    std::function<void()> m_onDispose;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;

    std::shared_ptr<ResourceController<StudentProfile>> m_profile;
    std::shared_ptr<ResourceController<Schedule>> m_schedule;
    std::shared_ptr<ResourceController<Grades>> m_grades;
    std::shared_ptr<ResourceController<QList<Exam>>> m_exams;
    std::shared_ptr<ResourceController<QList<TrainingRecord>>> m_training;
    std::shared_ptr<ResourceController<QList<CardAccount>>> m_balance;
    std::shared_ptr<ResourceController<ElectricityAccount>> m_electricity;

    std::unique_ptr<HomeController> m_home;
    std::unique_ptr<CampusWidgetSource> m_widgetSource;
    std::unique_ptr<CourseActivityController> m_courseActivities;
    std::unique_ptr<TransactionsController> m_transactions;
    std::unique_ptr<PaymentController> m_payments;
    std::unique_ptr<CampusCodeController> m_campusCode;

    qint64 m_revision = 0;
    bool m_authenticated = false;
    LifePtr m_life = std::make_shared<Life>();
    qint64 m_roomGeneration = 0;
    std::optional<Completion> m_restore;
    std::optional<QString> m_roomNotice;
    std::optional<QString> m_electricityRoom;
    QMetaObject::Connection m_authConnection;
};

} // namespace qihe::campus
