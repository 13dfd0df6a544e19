#pragma once

#include "core/async/timer_source.h"
#include "features/campus/data/campus_repository.h"

#include <QMap>
#include <QPromise>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace qihe::testing {

/// A campus repository for controller tests. Every call is recorded in `calls` (its name) and
/// `arguments` (its arguments as JSON: texts, amounts and codes as text) and answered later: on
/// the next loop turn, after `delay` on `timers` when both are set, and in any case not before
/// the gate opens while one is held (holdReplies/releaseReplies). The answer comes from the
/// matching handler, which may throw to make the call fail; an operation without a handler fails
/// with a server failure, so an unexpected call shows. Preferences live in `preferences`.
class FakeCampusRepository final : public campus::CampusRepository
{
public:
    QStringList calls;
    QList<Json> arguments;
    QMap<QString, QString> preferences;

    std::function<campus::StudentProfile()> onProfile;
    std::function<campus::Schedule()> onSchedule;
    std::function<campus::Grades(campus::GradeMode)> onGrades;
    std::function<QList<campus::Exam>(std::optional<QString>)> onExams;
    std::function<QList<campus::CardAccount>()> onBalance;
    std::function<campus::TransactionPage(const campus::TransactionQuery &, qint64)> onTransactions;
    std::function<campus::CampusCode()> onCampusCode;
    std::function<campus::CardRechargeConfig()> onCardRechargeConfig;
    std::function<campus::ElectricityAccount(const QString &)> onElectricity;
    std::function<campus::ElectricityRechargeConfig(const QString &)> onElectricityRechargeConfig;
    /// Both top-ups; `arguments.last()` holds what was asked.
    std::function<campus::PaymentOrder(const Json &)> onCardOrder;
    std::function<campus::PaymentOrder(const Json &)> onPayElectricity;
    std::function<std::optional<campus::CachedData<campus::CampusRecord>>(
        const QString &, const campus::CampusCacheQuery &)>
        onReadCached;
    /// Run before the preference is read or written; may throw.
    std::function<void(const QString &)> onReadPreference;
    std::function<void(const QString &, const std::optional<QString> &)> onWritePreference;

    async::TimerSource *timers = nullptr;
    std::chrono::microseconds delay {0};

    FakeCampusRepository() = default;
    ~FakeCampusRepository() override { *m_alive = false; }
    FakeCampusRepository(const FakeCampusRepository &) = delete;
    FakeCampusRepository &operator=(const FakeCampusRepository &) = delete;

    int count(const QString &call) const { return int(calls.count(call)); }

    /// Calls wait until releaseReplies(); calls made before still answer as usual.
    void holdReplies();
    void releaseReplies();

    QCoro::Task<campus::StudentProfile> profile() override;
    QCoro::Task<campus::Schedule> schedule() override;
    QCoro::Task<campus::Grades> grades(campus::GradeMode mode) override;
    QCoro::Task<QList<campus::Exam>> exams(std::optional<QString> semester = std::nullopt) override;
    QCoro::Task<QList<campus::CardAccount>> balance() override;
    QCoro::Task<campus::TransactionPage> transactions(campus::TransactionQuery query, qint64 pageNo) override;
    QCoro::Task<campus::CampusCode> campusCode() override;
    QCoro::Task<campus::CardRechargeConfig> cardRechargeConfig() override;
    QCoro::Task<campus::ElectricityAccount> electricity(QString room) override;
    QCoro::Task<campus::ElectricityRechargeConfig> electricityRechargeConfig(QString room) override;
    QCoro::Task<campus::PaymentOrder> createCardOrder(campus::MoneyAmount amount, campus::PayMethod method,
        QString operationId, std::optional<QString> otherStudentId, std::optional<QUrl> returnUrl) override;
    QCoro::Task<campus::PaymentOrder> payElectricity(campus::MoneyAmount amount, campus::TextMap customFields,
        campus::PayMethod method, QString operationId, std::optional<QString> paymentPassword,
        QString room) override;
    QCoro::Task<std::optional<campus::CachedData<campus::CampusRecord>>> readCached(
        QString operation, campus::CampusCacheQuery query) override;
    QCoro::Task<std::optional<QString>> readPreference(QString name) override;
    QCoro::Task<> writePreference(QString name, std::optional<QString> value) override;

private:
    template <typename T> QCoro::Task<T> answer(QString call, Json args, std::function<T()> reply);
    QCoro::Task<> waitTurn();

    std::shared_ptr<QPromise<void>> m_gate;
    // Calls still waiting when the fake goes away must not touch it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qihe::testing
