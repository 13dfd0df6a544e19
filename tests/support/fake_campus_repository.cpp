/*
 * Answers campus calls from test handlers, with timing the test controls. Most methods turn their
 * arguments into JSON, bind them to a copy of their handler in a function without parameters, and
 * hand both to answer(), which logs the call, waits in waitTurn() and then runs that function. The
 * handler is therefore fixed when the call is made, not when it is answered. A gate, shared by the
 * calls made while it is held, can keep them waiting beyond their turn or delay. Preferences are
 * the state read or changed after the wait, which is why those two methods check `m_alive`.
 */
#include "support/fake_campus_repository.h"

#include "core/async/later_turn.h"
#include "core/async/sleep_for.h"
#include "features/campus/domain/campus_failure.h"

#include <QCoroFuture>

namespace qihe::testing {

using namespace qihe::campus;

namespace {

// A CampusFailure rather than a standard exception, so the caller's normal failure handling
// receives it and the text names the call.
CampusFailure unexpectedCall(const QString &call)
{
    return CampusFailure(CampusFailureKind::server, QStringLiteral("unexpected call: ") + call);
}

std::string text(const QString &value)
{
    return value.toStdString();
}

// Absent text becomes JSON null, which stays distinct from an empty string.
Json optionalText(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json();
}

Json methodJson(const PayMethod &method)
{
    return Json {{"code", text(method.code())}, {"tradeType", optionalText(method.tradeType())}};
}

} // namespace

void FakeCampusRepository::holdReplies()
{
    // A second hold keeps the existing gate; replacing it would cut releaseReplies() off from the
    // calls already waiting on the first.
    if (m_gate)
        return;
    m_gate = std::make_shared<QPromise<void>>();
    m_gate->start();
}

void FakeCampusRepository::releaseReplies()
{
    if (!m_gate)
        return;
    // Finishing lets the waiting calls go on, since each holds its own reference to the gate.
    // Dropping the member means that later calls do not pick it up and a new hold starts afresh.
    m_gate->finish();
    m_gate.reset();
}

QCoro::Task<> FakeCampusRepository::waitTurn()
{
    // Everything the frame needs is copied first: the fake may be gone when it resumes.
    std::shared_ptr<QPromise<void>> gate = m_gate;
    async::TimerSource *source = timers;
    const auto wait = delay;
    // The delay or loop turn comes first and the gate second, so opening the gate early does not
    // shorten the delay. With a delay of 5 and a release at 2, the answer comes at 5; with a
    // release at 8, at 8.
    if (source && wait.count() > 0) {
        auto sleep = async::sleepFor(*source, wait);
        co_await std::move(sleep);
    } else {
        co_await async::laterTurn();
    }
    if (gate)
        co_await gate->future();
}

// Runs up to the first suspension within the call itself, so `calls` and `arguments` grow together
// and the same index in both belongs to one call. After the wait it uses only its own parameters,
// never a member, so it can finish even when the fake is gone. A missing handler fails only here,
// after the same wait as a real answer.
template <typename T>
QCoro::Task<T> FakeCampusRepository::answer(QString call, Json args, std::function<T()> reply)
{
    calls.append(call);
    arguments.append(std::move(args));
    auto turn = waitTurn();
    co_await std::move(turn);
    if (!reply)
        throw unexpectedCall(call);
    co_return reply();
}

QCoro::Task<StudentProfile> FakeCampusRepository::profile()
{
    // Passing the handler by value takes the copy that the waiting call will use.
    return answer<StudentProfile>(QStringLiteral("profile"), Json::object(), onProfile);
}

QCoro::Task<Schedule> FakeCampusRepository::schedule()
{
    return answer<Schedule>(QStringLiteral("schedule"), Json::object(), onSchedule);
}

QCoro::Task<Grades> FakeCampusRepository::grades(GradeMode mode)
{
    const auto handler = onGrades;
    // An empty handler must be passed on as nullptr: a lambda around it would itself count as set,
    // and would slip past the check in answer() that reports an unexpected call.
    return answer<Grades>(QStringLiteral("grades"), Json {{"mode", text(nameOf(mode))}},
        handler ? std::function<Grades()>([handler, mode] { return handler(mode); }) : nullptr);
}

QCoro::Task<QList<Exam>> FakeCampusRepository::exams(std::optional<QString> semester)
{
    const auto handler = onExams;
    return answer<QList<Exam>>(QStringLiteral("exams"), Json {{"semester", optionalText(semester)}},
        handler ? std::function<QList<Exam>()>([handler, semester] { return handler(semester); }) : nullptr);
}

QCoro::Task<QList<CardAccount>> FakeCampusRepository::balance()
{
    return answer<QList<CardAccount>>(QStringLiteral("balance"), Json::object(), onBalance);
}

QCoro::Task<TransactionPage> FakeCampusRepository::transactions(TransactionQuery query, qint64 pageNo)
{
    const auto handler = onTransactions;
    // The recorded query is built with 1 whatever page is asked for, so equal queries compare
    // equal across pages; the page really wanted is in "pageNo".
    Json args = Json {{"pageNo", pageNo}, {"query", query.params(1)}};
    return answer<TransactionPage>(QStringLiteral("transactions"), std::move(args),
        handler
            ? std::function<TransactionPage()>([handler, query, pageNo] { return handler(query, pageNo); })
            : nullptr);
}

QCoro::Task<CampusCode> FakeCampusRepository::campusCode()
{
    return answer<CampusCode>(QStringLiteral("campusCode"), Json::object(), onCampusCode);
}

QCoro::Task<CardRechargeConfig> FakeCampusRepository::cardRechargeConfig()
{
    return answer<CardRechargeConfig>(
        QStringLiteral("cardRechargeConfig"), Json::object(), onCardRechargeConfig);
}

QCoro::Task<ElectricityAccount> FakeCampusRepository::electricity(QString room)
{
    const auto handler = onElectricity;
    return answer<ElectricityAccount>(QStringLiteral("electricity"), Json {{"room", text(room)}},
        handler ? std::function<ElectricityAccount()>([handler, room] { return handler(room); }) : nullptr);
}

QCoro::Task<ElectricityRechargeConfig> FakeCampusRepository::electricityRechargeConfig(QString room)
{
    const auto handler = onElectricityRechargeConfig;
    return answer<ElectricityRechargeConfig>(QStringLiteral("electricityRechargeConfig"),
        Json {{"room", text(room)}},
        handler ? std::function<ElectricityRechargeConfig()>([handler, room] { return handler(room); })
                : nullptr);
}

QCoro::Task<PaymentOrder> FakeCampusRepository::createCardOrder(MoneyAmount amount, PayMethod method,
    QString operationId, std::optional<QString> otherStudentId, std::optional<QUrl> returnUrl)
{
    // The handler gets this same JSON, so what it sees and what `arguments` holds agree. A missing
    // student or return URL is null.
    Json args = Json {{"amount", text(amount.value())}, {"method", methodJson(method)},
        {"operationId", text(operationId)}, {"otherStudentId", optionalText(otherStudentId)},
        {"returnUrl", returnUrl ? Json(text(returnUrl->toString())) : Json()}};
    const auto handler = onCardOrder;
    return answer<PaymentOrder>(QStringLiteral("createCardOrder"), args,
        handler ? std::function<PaymentOrder()>([handler, args] { return handler(args); }) : nullptr);
}

QCoro::Task<PaymentOrder> FakeCampusRepository::payElectricity(MoneyAmount amount, TextMap customFields,
    PayMethod method, QString operationId, std::optional<QString> paymentPassword, QString room)
{
    // Starts as an object so that a call without custom fields records {} and not null.
    Json fields = Json::object();
    for (const auto &[name, value] : customFields)
        fields[text(name)] = text(value);
    Json args = Json {{"amount", text(amount.value())}, {"customFields", fields},
        {"method", methodJson(method)}, {"operationId", text(operationId)},
        {"paymentPassword", optionalText(paymentPassword)}, {"room", text(room)}};
    const auto handler = onPayElectricity;
    return answer<PaymentOrder>(QStringLiteral("payElectricity"), args,
        handler ? std::function<PaymentOrder()>([handler, args] { return handler(args); }) : nullptr);
}

QCoro::Task<std::optional<CachedData<CampusRecord>>> FakeCampusRepository::readCached(
    QString operation, CampusCacheQuery query)
{
    const auto handler = onReadCached;
    // Only the operation name is recorded; the cache query reaches the handler alone.
    return answer<std::optional<CachedData<CampusRecord>>>(QStringLiteral("readCached"),
        Json {{"operation", text(operation)}},
        std::function<std::optional<CachedData<CampusRecord>>()>(
            [handler, operation, query]() -> std::optional<CachedData<CampusRecord>> {
                // The wrapper is always set, so without a handler this answers "nothing cached"
                // instead of failing as an unexpected call.
                return handler ? handler(operation, query) : std::nullopt;
            }));
}

QCoro::Task<std::optional<QString>> FakeCampusRepository::readPreference(QString name)
{
    const auto handler = onReadPreference;
    return answer<std::optional<QString>>(QStringLiteral("readPreference"), Json {{"name", text(name)}},
        std::function<std::optional<QString>()>(
            [this, alive = m_alive, handler, name]() -> std::optional<QString> {
                if (!*alive)
                    return std::nullopt;
                // Runs before the lookup, so a handler may throw or change the preference that is
                // about to be returned.
                if (handler)
                    handler(name);
                const auto found = preferences.constFind(name);
                return found == preferences.cend() ? std::nullopt : std::optional(*found);
            }));
}

QCoro::Task<> FakeCampusRepository::writePreference(QString name, std::optional<QString> value)
{
    calls.append(QStringLiteral("writePreference"));
    arguments.append(Json {{"name", text(name)}, {"value", optionalText(value)}});
    // Handler and flag are copied before the suspension, because after it the members may no
    // longer exist.
    const auto handler = onWritePreference;
    const auto alive = m_alive;
    auto turn = waitTurn();
    co_await std::move(turn);
    // Ends quietly when the fake is gone: neither the handler runs nor is a preference written.
    if (!*alive)
        co_return;
    // A handler that throws leaves the preference as it was.
    if (handler)
        handler(name, value);
    // No value removes the entry, while an empty text is stored as a value.
    if (value)
        preferences.insert(name, *value);
    else
        preferences.remove(name);
}

} // namespace qihe::testing
