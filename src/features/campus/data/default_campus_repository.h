#pragma once

#include "core/async/clock.h"
#include "features/campus/data/campus_api.h"
#include "features/campus/data/campus_local_data.h"
#include "features/campus/data/campus_repository.h"

#include <functional>
#include <memory>

namespace qihe::campus {

/// The campus repository over the backend runner and the account's cache.
///
/// Reads of the eight cached operations that are already under way for the same sign-in
/// revision, account and request are shared; their replies are cached per account unless the
/// sign-in moved on meanwhile (a transactions page other than the first is never cached). The
/// payment code, both payment configurations and both top-ups are never merged or cached. A
/// top-up's order is checked against what was sent; anything doubtful about it is an open outcome.
///
/// The account scope is the backend's base address, "|" and the signed-in user name, computed
/// afresh on every call. All state is shared with the calls under way, so a call may outlive the
/// repository.
class DefaultCampusRepository final : public CampusRepository
{
public:
    /// `account` gives the signed-in user name, or none while nobody is signed in.
    DefaultCampusRepository(std::shared_ptr<CampusApi> api, std::function<std::optional<QString>()> account,
        std::shared_ptr<CampusLocalData> store, const async::Clock &clock = async::systemClock());
    ~DefaultCampusRepository() override;
    DefaultCampusRepository(const DefaultCampusRepository &) = delete;
    DefaultCampusRepository &operator=(const DefaultCampusRepository &) = delete;

    QCoro::Task<StudentProfile> profile() override;
    QCoro::Task<Schedule> schedule() override;
    QCoro::Task<Grades> grades(GradeMode mode) override;
    QCoro::Task<QList<Exam>> exams(std::optional<QString> semester = std::nullopt) override;
    QCoro::Task<QList<CardAccount>> balance() override;
    QCoro::Task<TransactionPage> transactions(TransactionQuery query, qint64 pageNo) override;
    QCoro::Task<CampusCode> campusCode() override;
    QCoro::Task<CardRechargeConfig> cardRechargeConfig() override;
    QCoro::Task<ElectricityAccount> electricity(QString room) override;
    QCoro::Task<ElectricityRechargeConfig> electricityRechargeConfig(QString room) override;
    QCoro::Task<PaymentOrder> createCardOrder(MoneyAmount amount, PayMethod method, QString operationId,
        std::optional<QString> otherStudentId, std::optional<QUrl> returnUrl) override;
    QCoro::Task<PaymentOrder> payElectricity(MoneyAmount amount, TextMap customFields, PayMethod method,
        QString operationId, std::optional<QString> paymentPassword, QString room) override;

    QCoro::Task<std::optional<CachedData<CampusRecord>>> readCached(
        QString operation, CampusCacheQuery query) override;
    QCoro::Task<std::optional<QString>> readPreference(QString name) override;
    QCoro::Task<> writePreference(QString name, std::optional<QString> value) override;

    /// The account scope now: none while nobody is signed in.
    std::optional<QString> accountScope() const;

    /// The cache key of an operation's request: the key, ":" and the compact JSON of its members.
    static QString cacheKey(const QString &operation, const Json &params);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace qihe::campus
