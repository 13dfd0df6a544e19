#pragma once

#include "features/campus/data/cached_data.h"
#include "features/campus/domain/campus_code.h"
#include "features/campus/domain/card_account.h"
#include "features/campus/domain/card_recharge_config.h"
#include "features/campus/domain/electricity_account.h"
#include "features/campus/domain/electricity_recharge_config.h"
#include "features/campus/domain/exam.h"
#include "features/campus/domain/grade_mode.h"
#include "features/campus/domain/grades.h"
#include "features/campus/domain/money_amount.h"
#include "features/campus/domain/pay_method.h"
#include "features/campus/domain/payment_order.h"
#include "features/campus/domain/schedule.h"
#include "features/campus/domain/student_profile.h"
#include "features/campus/domain/text_map.h"
#include "features/campus/domain/training_record.h"
#include "features/campus/domain/transaction_page.h"
#include "features/campus/domain/transaction_query.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace qihe::campus {

inline constexpr char16_t kChoosePayMethodMessage[] = u"请选择支付方式";
inline constexpr char16_t kReturnUrlMessage[] = u"回跳地址必须为 HTTPS 地址";
inline constexpr char16_t kUnreadablePaymentMessage[] = u"交易响应无法识别，请先核对余额和流水";
inline constexpr char16_t kJournalUnsavedMessage[] = u"无法保存充值状态";

/// The preference that holds the journal of a payment in progress.
inline constexpr char16_t kPendingPaymentPreference[] = u"pendingPayment";
/// The preference that remembers the dormitory room.
inline constexpr char16_t kRoomPreference[] = u"room";

/// A request that cannot be made in the current state (a payment journal while nobody is signed in).
class CampusStateError : public std::runtime_error
{
public:
    explicit CampusStateError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

/// What a resource asks the cache for: the key its data was loaded under.
struct ScheduleCacheQuery
{
    std::optional<QString> term;
    friend bool operator==(const ScheduleCacheQuery &, const ScheduleCacheQuery &) = default;
};
struct GradesCacheQuery
{
    std::optional<QString> term;
    GradeMode mode = GradeMode::bestByCourse;
    friend bool operator==(const GradesCacheQuery &, const GradesCacheQuery &) = default;
};
struct RoomCacheQuery
{
    QString room;
    friend bool operator==(const RoomCacheQuery &, const RoomCacheQuery &) = default;
};
/// None (monostate), or the query matching the operation: a term for "jw.schedule", term and mode
/// for "jw.grades", the room for "newcard.electricity.account", the query for
/// "newcard.transactions". Resources use it as their key, compared by value.
using CampusCacheQuery
    = std::variant<std::monostate, ScheduleCacheQuery, GradesCacheQuery, RoomCacheQuery, TransactionQuery>;

/// The records the cache can give back, one per cached operation.
using CampusRecord = std::variant<StudentProfile, Schedule, Grades, QList<Exam>, QList<TrainingRecord>,
    QList<CardAccount>, ElectricityAccount, TransactionPage>;

/// The campus data every campus controller asks for. Each operation yields its record or throws a
/// CampusFailure naming the operation, except for input checks that fail before anything is sent:
/// those throw from the call itself (a validation CampusFailure without an operation).
class CampusRepository
{
public:
    virtual ~CampusRepository() = default;

    virtual QCoro::Task<StudentProfile> profile() = 0;
    virtual QCoro::Task<Schedule> schedule() = 0;
    virtual QCoro::Task<Grades> grades(GradeMode mode) = 0;
    /// The semester, when given, is sent trimmed (even when that leaves it empty).
    virtual QCoro::Task<QList<Exam>> exams(std::optional<QString> semester = std::nullopt) = 0;
    virtual QCoro::Task<QList<CardAccount>> balance() = 0;
    /// Throws at once when the query refuses `pageNo` or its own fields.
    virtual QCoro::Task<TransactionPage> transactions(TransactionQuery query, qint64 pageNo) = 0;
    /// Never cached or merged; the code expires counting from the start of this call.
    virtual QCoro::Task<CampusCode> campusCode() = 0;
    virtual QCoro::Task<CardRechargeConfig> cardRechargeConfig() = 0;
    /// An empty (trimmed) room asks for the student's own room.
    virtual QCoro::Task<ElectricityAccount> electricity(QString room) = 0;
    virtual QCoro::Task<ElectricityRechargeConfig> electricityRechargeConfig(QString room) = 0;

    /// Creates a card top-up order, cross-checked against what was sent. Throws at once for a
    /// blank pay code or a return address that is not https; a doubtful or unreadable answer is an
    /// outcomeUnknown failure.
    virtual QCoro::Task<PaymentOrder> createCardOrder(MoneyAmount amount, PayMethod method,
        QString operationId, std::optional<QString> otherStudentId, std::optional<QUrl> returnUrl)
        = 0;
    /// Pays for electricity; with pay code "06" the card balance pays at once. The payment
    /// password is sent with this one request and kept nowhere.
    virtual QCoro::Task<PaymentOrder> payElectricity(MoneyAmount amount, TextMap customFields,
        PayMethod method, QString operationId, std::optional<QString> paymentPassword, QString room)
        = 0;

    /// The cached record of `operation` for `query`, with its save time; none when there is no
    /// account, no fresh entry, or the entry no longer reads. Never throws.
    virtual QCoro::Task<std::optional<CachedData<CampusRecord>>> readCached(
        QString operation, CampusCacheQuery query)
        = 0;
    /// The account's preference, or none (also while nobody is signed in). Storage failures pass.
    virtual QCoro::Task<std::optional<QString>> readPreference(QString name) = 0;
    /// Stores the account's preference; none deletes it. While nobody is signed in the journal
    /// preference throws CampusStateError (a payment must never go out without it) and others
    /// are dropped.
    virtual QCoro::Task<> writePreference(QString name, std::optional<QString> value) = 0;
};

/// readCached() for a record type: none also when the entry holds another type.
template <typename T>
QCoro::Task<std::optional<CachedData<T>>> readCachedAs(
    std::shared_ptr<CampusRepository> repository, QString operation, CampusCacheQuery query)
{
    auto read = repository->readCached(std::move(operation), std::move(query));
    std::optional<CachedData<CampusRecord>> cached = co_await std::move(read);
    if (!cached || !std::holds_alternative<T>(cached->value))
        co_return std::nullopt;
    co_return CachedData<T> {std::get<T>(std::move(cached->value)), cached->savedAt};
}

} // namespace qihe::campus
