/*
 * Sends campus requests to the backend and turns each JSON reply into a typed value, a cache entry
 * or a failure. The public methods build the request members and pass them, with a reader for the
 * reply, to runShared, which joins equal reads under way, parses the reply and starts the cache
 * write. readCached works from the store alone, rebuilding members from a query to form the cache
 * key. Account data is filed under the scope from scopeOf; runShared compares it again before
 * caching, and the cache and preference reads do so before returning. Coroutines hold State by
 * shared pointer, so they don't need the repository.
 */
#include "features/campus/data/default_campus_repository.h"

#include "core/async/detached.h"
#include "core/async/shared_operation.h"
#include "core/text/json_fields.h"
#include "core/text/white_space.h"
#include "features/campus/domain/json_readers.h"

#include <map>

namespace qihe::campus {

// Coroutines copy the pointer to this struct and never refer to the repository object itself.
struct DefaultCampusRepository::State
{
    std::shared_ptr<CampusApi> api;
    // May be an empty function; scopeOf then treats the user as signed out.
    std::function<std::optional<QString>()> account;
    std::shared_ptr<CampusLocalData> store;
    // Not owned: the clock given to the constructor must live as long as this state, which calls
    // under way may keep beyond the repository.
    const async::Clock *clock;
    // Replies of cached reads under way, by revision, scope and cache key.
    std::map<QString, async::SharedOperation<Json>::Pointer> inFlight;
};

namespace {

using StatePtr = std::shared_ptr<DefaultCampusRepository::State>;
using namespace std::chrono_literals;

bool is(const QString &operation, CampusFeature feature)
{
    return operation == keyOf(feature);
}

bool isTraining(const QString &operation)
{
    return operation == QStringView(kTrainingKey);
}

// Seven operations are tested through their CampusFeature and training through its own key, which
// makes the eight. The answer decides both whether runShared merges a call and whether
// readCachedRecord looks in the store at all.
bool isCached(const QString &operation)
{
    for (CampusFeature feature : {CampusFeature::profile, CampusFeature::schedule, CampusFeature::grades,
             CampusFeature::exams, CampusFeature::balance, CampusFeature::electricity,
             CampusFeature::transactions}) {
        if (is(operation, feature))
            return true;
    }
    return isTraining(operation);
}

// Builds the scope from the current base address and user name, so the same user on another
// backend has separate data. A missing account function, no user and an empty name all give none,
// and callers then neither read nor write the store.
std::optional<QString> scopeOf(const DefaultCampusRepository::State &state)
{
    const std::optional<QString> user = state.account ? state.account() : std::nullopt;
    if (!user || user->isEmpty())
        return std::nullopt;
    return state.api->client()->baseUrl() + QLatin1Char('|') + *user;
}

// JSON strings hold UTF-8, while QString holds UTF-16, so text passes through here before it
// enters a request.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The task is taken by value so that this coroutine's frame owns it until the write has ended.
// Swallowing the exception here matters because the detached caller has nobody to hand it to.
QCoro::Task<> ignoreFailure(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // A cache write that failed costs a refetch later, nothing more.
    }
}

// A reply whose page is other than the first, or an operation outside the eight, is not cached.
bool cachesReply(const QString &operation, const Json &params)
{
    if (!isCached(operation))
        return false;
    // The page number is compared as a JSON value: a pageNo of 1 is cached, while 2 or a missing
    // member is not.
    if (is(operation, CampusFeature::transactions))
        return text::jsonMember(params, "pageNo") == Json(1);
    return true;
}

// The one step of every operation: merge, wait, read, check, cache.
template <typename R>
QCoro::Task<R> runShared(
    StatePtr state, CampusFeature feature, Json params, std::function<R(const Json &)> reader)
{
    const QString operation = keyOf(feature);
    std::exception_ptr error;
    try {
        // Scope and revision are noted before the request goes out and compared again before
        // caching. If the revision was 7 here and is 8 when the reply arrives, the caller still
        // gets the result but nothing is stored.
        const std::optional<QString> scope = scopeOf(*state);
        const qint64 revision = state->api->session()->revision();
        // Only reads get a key: a top-up's members (a payment password among them) go nowhere else.
        const bool cached = isCached(operation);
        const QString cacheKey = cached ? DefaultCampusRepository::cacheKey(operation, params) : QString();

        Json reply;
        if (cached) {
            // The revision and scope are part of the key so that a read begun under one sign-in is
            // never joined by a call from another. With revision 7 and nobody signed in, the key
            // is "7:null:" followed by the cache key.
            const QString mergeKey = QString::number(revision) + QLatin1Char(':')
                + scope.value_or(QStringLiteral("null")) + QLatin1Char(':') + cacheKey;
            // For a new key the lookup inserts a null pointer, which is what the next test
            // detects.
            async::SharedOperation<Json>::Pointer pending = state->inFlight[mergeKey];
            if (!pending) {
                pending = async::SharedOperation<Json>::start(state->api->run(feature, params));
                // Registered before the first wait below, so an equal read that starts while this
                // one is suspended finds it and sends no second request.
                state->inFlight[mergeKey] = pending;
            }
            // Every caller that joined runs this when it resumes. The first removes the entry, and
            // a new read may already have been registered under the same key by the time the next
            // resumes. The pointer comparison keeps that late caller from removing the newer
            // operation.
            const auto forget = [&] {
                const auto found = state->inFlight.find(mergeKey);
                if (found != state->inFlight.end() && found->second == pending)
                    state->inFlight.erase(found);
            };
            try {
                auto answer = pending->future();
                reply = co_await answer;
            } catch (...) {
                // A failed read must leave the map too, or later calls with this key would join
                // the finished failure instead of trying again.
                forget();
                throw;
            }
            // The map holds reads under way, not results: the next call after this sends a new
            // request.
            forget();
        } else {
            auto call = state->api->run(feature, params);
            reply = co_await std::move(call);
        }

        try {
            // The reader runs before the cache write, so a reply it rejects is never stored.
            // Callers that shared one request each parse the reply with their own reader.
            R result = reader(reply);
            if (scope && scopeOf(*state) == scope && state->api->session()->revision() == revision
                && cachesReply(operation, params))
                async::runDetached(ignoreFailure(state->store->put(*scope, cacheKey, reply)));
            co_return result;
        } catch (...) {
            // By now the backend has answered, so the money may have moved even though the reply
            // can't be read or failed its cross-check. Reporting a plain failure would invite a
            // second payment; outcomeUnknown keeps the question open.
            if (movesMoney(feature))
                throw CampusFailure(
                    CampusFailureKind::outcomeUnknown, QString::fromUtf16(kUnreadablePaymentMessage));
            throw;
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Failures from the scope, the request and the reader all leave through this one line,
    // including the outcomeUnknown thrown above, so campusFailure sees each of them together with
    // the operation key.
    throw campusFailure(error, operation);
}

// The order must be the one that was asked for; anything else leaves the outcome open.
void crossCheck(const PaymentOrder &order, const Json &sent, CampusFeature feature)
{
    // Both members must be present in what was sent, since at() throws otherwise. This runs inside
    // the reader, so a throw here is handled by runShared like an unreadable reply.
    const QString amount = QString::fromStdString(sent.at("amount").get<std::string>());
    const QString payCode = QString::fromStdString(sent.at("payCode").get<std::string>());
    try {
        // The order's amount goes through MoneyAmount before the comparison because the sent text
        // came from MoneyAmount::value() as well; comparing the raw text could reject an equal
        // amount written differently.
        if (MoneyAmount::parse(order.amount()).value() != amount)
            throw invalidResponseFailure();
    } catch (const CampusFailure &) {
        // An amount that doesn't parse is the reply's fault, not the user's input, so the parser's
        // own failure is replaced.
        throw invalidResponseFailure();
    }
    const PaymentResult &result = order.payResult();
    // The reply names the pay code twice, in the result and in the method, and both must equal the
    // one sent.
    if (result.payCode() != payCode || order.payMethod().code() != payCode)
        throw invalidResponseFailure();
    const PaymentResultType type = result.resultType();
    if (type == PaymentResultType::unsupported)
        throw invalidResponseFailure();
    // The balance result type and this condition must hold together or not at all. An electricity
    // payment with "06" must answer balancePayment; a card order with "06" that answers
    // balancePayment is refused, because the condition is false for it.
    const bool paidFromBalance = feature == CampusFeature::electricityPay && payCode == u"06";
    if ((type == PaymentResultType::balancePayment) != paidFromBalance)
        throw invalidResponseFailure();
}

// The members every top-up starts with; throws at once on a blank pay code or a bad return address.
void addPaymentMembers(
    Json &params, const MoneyAmount &amount, const PayMethod &method, const std::optional<QUrl> &returnUrl)
{
    if (text::isBlank(method.code()))
        invalidInput(QString::fromUtf16(kChoosePayMethodMessage));
    // A return address is optional, but a given one needs the https scheme in any letter case, a
    // host, and no user name or password.
    if (returnUrl
        && (returnUrl->scheme().compare(u"https", Qt::CaseInsensitive) != 0 || returnUrl->host().isEmpty()
            || !returnUrl->userInfo().isEmpty()))
        invalidInput(QString::fromUtf16(kReturnUrlMessage));
    // Members are written only after both checks, so a refused call leaves params as it was.
    params["amount"] = utf8(amount.value());
    params["payCode"] = utf8(method.code());
    if (method.tradeType())
        params["tradeType"] = utf8(*method.tradeType());
    if (returnUrl)
        params["returnUrl"] = utf8(returnUrl->toString(QUrl::FullyEncoded));
}

// Trimming makes " 101 " and "101" the same request and so the same cache key. A blank room sends
// no member at all.
Json roomParams(const QString &room)
{
    Json params = Json::object();
    const QString trimmed = text::trimmed(room);
    if (!trimmed.isEmpty())
        params["roomQuery"] = utf8(trimmed);
    return params;
}

template <typename T> QList<T> recordList(const Json &reply, const char *member)
{
    return listValue<T>(
        campus::member(reply, member), [](const Json &object) { return T::fromJson(object); });
}

// The request members a cached read would have sent for `query`; none when the query does not
// fit the operation.
std::optional<Json> cachedParams(const QString &operation, const CampusCacheQuery &query)
{
    // The cache key contains the JSON of these members, so an entry is found only if they equal
    // those the live call sent. Changing a member in a public method means changing it here too.
    Json params = Json::object();
    const auto addTerm = [&](const std::optional<QString> &term) {
        // A blank term is left out, giving the same key as a request without a term.
        if (term && !text::isBlank(*term))
            params["term"] = utf8(text::trimmed(*term));
    };
    // A schedule query may be empty, which looks up the entry stored under no members. Grades,
    // electricity and transactions need their own query type and give none for another.
    if (is(operation, CampusFeature::schedule)) {
        if (const auto *schedule = std::get_if<ScheduleCacheQuery>(&query))
            addTerm(schedule->term);
        else if (!std::holds_alternative<std::monostate>(query))
            return std::nullopt;
    } else if (is(operation, CampusFeature::grades)) {
        const auto *grades = std::get_if<GradesCacheQuery>(&query);
        if (!grades)
            return std::nullopt;
        addTerm(grades->term);
        params["mode"]
            = std::string(wireText(grades->mode).data(), std::size_t(wireText(grades->mode).size()));
    } else if (is(operation, CampusFeature::electricity)) {
        const auto *room = std::get_if<RoomCacheQuery>(&query);
        if (!room)
            return std::nullopt;
        params["roomQuery"] = utf8(room->room);
    } else if (is(operation, CampusFeature::transactions)) {
        const auto *transactions = std::get_if<TransactionQuery>(&query);
        if (!transactions)
            return std::nullopt;
        // Page 1 is the one transactions page that cachesReply lets into the store, so no other
        // page is looked up.
        params = transactions->params(1);
    }
    return params;
}

// Relies on the caller having checked isCached: whatever matches no test above the last line is
// read as a transactions page.
CampusRecord cachedRecord(const QString &operation, const Json &data)
{
    if (is(operation, CampusFeature::profile))
        return StudentProfile::fromJson(data);
    if (is(operation, CampusFeature::schedule))
        return Schedule::fromJson(data);
    if (is(operation, CampusFeature::grades))
        return Grades::fromJson(data);
    if (is(operation, CampusFeature::exams))
        return recordList<Exam>(data, "exams");
    if (isTraining(operation))
        return recordList<TrainingRecord>(data, "training");
    if (is(operation, CampusFeature::balance))
        return recordList<CardAccount>(data, "accounts");
    if (is(operation, CampusFeature::electricity))
        return ElectricityAccount::fromJson(data);
    return TransactionPage::fromJson(data);
}

QCoro::Task<std::optional<CachedData<CampusRecord>>> readCachedRecord(
    StatePtr state, QString operation, CampusCacheQuery query)
{
    try {
        const std::optional<QString> scope = scopeOf(*state);
        if (!scope || !isCached(operation))
            co_return std::nullopt;
        const std::optional<Json> params = cachedParams(operation, query);
        if (!params)
            co_return std::nullopt;
        // Operations under the "newcard." prefix accept entries up to 86,400 seconds old, which is
        // one day; the others accept 2,592,000 seconds, which is 30 days.
        const auto maxAge = operation.startsWith(u"newcard.") ? std::chrono::seconds(86'400s)
                                                              : std::chrono::seconds(2'592'000s);
        auto read = state->store->read(*scope, DefaultCampusRepository::cacheKey(operation, *params), maxAge);
        const std::optional<CachedData<Json>> entry = co_await std::move(read);
        // The account may have changed while the store was being read; the entry then belongs to
        // the previous scope and is dropped.
        if (!entry || scopeOf(*state) != scope)
            co_return std::nullopt;
        co_return CachedData<CampusRecord> {cachedRecord(operation, entry->value), entry->savedAt};
    } catch (...) {
        // An entry that no longer reads is as good as none.
    }
    co_return std::nullopt;
}

// Unlike a cached record, a store failure here reaches the caller. None means nobody is signed in,
// no value is stored, or the account changed during the read.
QCoro::Task<std::optional<QString>> readPreferenceOf(StatePtr state, QString name)
{
    const std::optional<QString> scope = scopeOf(*state);
    if (!scope)
        co_return std::nullopt;
    auto read = state->store->preference(*scope, name);
    std::optional<QString> value = co_await std::move(read);
    if (scopeOf(*state) != scope)
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<> writePreferenceOf(StatePtr state, QString name, std::optional<QString> value)
{
    const std::optional<QString> scope = scopeOf(*state);
    // Without an account there is nowhere to save. Most preferences are dropped silently, but the
    // pending payment record must not seem saved when it isn't, so that name throws.
    if (!scope) {
        if (name == QStringView(kPendingPaymentPreference))
            throw CampusStateError(QString::fromUtf16(kJournalUnsavedMessage));
        co_return;
    }
    auto write = state->store->setPreference(*scope, name, std::move(value));
    co_await std::move(write);
}

} // namespace

DefaultCampusRepository::DefaultCampusRepository(std::shared_ptr<CampusApi> api,
    std::function<std::optional<QString>()> account, std::shared_ptr<CampusLocalData> store,
    const async::Clock &clock)
    : m_state(std::make_shared<State>(State {.api = std::move(api),
        .account = std::move(account),
        .store = std::move(store),
        .clock = &clock,
        .inFlight = {}}))
{ }

DefaultCampusRepository::~DefaultCampusRepository() = default;

std::optional<QString> DefaultCampusRepository::accountScope() const
{
    return scopeOf(*m_state);
}

// Params that are not a JSON object count as an empty one, so the key still ends in an object: "x"
// with no members gives "x:{}".
QString DefaultCampusRepository::cacheKey(const QString &operation, const Json &params)
{
    return operation + QLatin1Char(':') + fromUtf8(compactJson(params.is_object() ? params : Json::object()));
}

QCoro::Task<StudentProfile> DefaultCampusRepository::profile()
{
    return runShared<StudentProfile>(
        m_state, CampusFeature::profile, Json::object(), &StudentProfile::fromJson);
}

QCoro::Task<Schedule> DefaultCampusRepository::schedule()
{
    return runShared<Schedule>(m_state, CampusFeature::schedule, Json::object(), &Schedule::fromJson);
}

QCoro::Task<Grades> DefaultCampusRepository::grades(GradeMode mode)
{
    Json params = Json::object();
    params["mode"] = std::string(wireText(mode).data(), std::size_t(wireText(mode).size()));
    return runShared<Grades>(m_state, CampusFeature::grades, std::move(params), &Grades::fromJson);
}

QCoro::Task<QList<Exam>> DefaultCampusRepository::exams(std::optional<QString> semester)
{
    // The trimmed semester is part of the cache key, so surrounding spaces make no separate entry.
    Json params = Json::object();
    if (semester)
        params["semester"] = utf8(text::trimmed(*semester));
    return runShared<QList<Exam>>(m_state, CampusFeature::exams, std::move(params),
        [](const Json &reply) { return recordList<Exam>(reply, "exams"); });
}

QCoro::Task<QList<CardAccount>> DefaultCampusRepository::balance()
{
    return runShared<QList<CardAccount>>(m_state, CampusFeature::balance, Json::object(),
        [](const Json &reply) { return recordList<CardAccount>(reply, "accounts"); });
}

QCoro::Task<TransactionPage> DefaultCampusRepository::transactions(TransactionQuery query, qint64 pageNo)
{
    Json params = query.params(pageNo);
    return runShared<TransactionPage>(
        m_state, CampusFeature::transactions, std::move(params), &TransactionPage::fromJson);
}

QCoro::Task<CampusCode> DefaultCampusRepository::campusCode()
{
    // Taken before the request is sent, so the time spent waiting for the reply counts from this
    // instant. The reader captures it by value because it runs after this method has returned.
    const async::Instant startedAt = m_state->clock->now();
    Json params = Json::object();
    params["qrcodeType"] = "";
    return runShared<CampusCode>(m_state, CampusFeature::campusCode, std::move(params),
        [startedAt](const Json &reply) { return CampusCode::fromJson(reply, startedAt); });
}

QCoro::Task<CardRechargeConfig> DefaultCampusRepository::cardRechargeConfig()
{
    return runShared<CardRechargeConfig>(
        m_state, CampusFeature::cardConfig, Json::object(), &CardRechargeConfig::fromJson);
}

QCoro::Task<ElectricityAccount> DefaultCampusRepository::electricity(QString room)
{
    return runShared<ElectricityAccount>(
        m_state, CampusFeature::electricity, roomParams(room), &ElectricityAccount::fromJson);
}

QCoro::Task<ElectricityRechargeConfig> DefaultCampusRepository::electricityRechargeConfig(QString room)
{
    return runShared<ElectricityRechargeConfig>(
        m_state, CampusFeature::electricityConfig, roomParams(room), &ElectricityRechargeConfig::fromJson);
}

// Not a coroutine itself: addPaymentMembers throws from the call, before any request is started or
// a task returned.
QCoro::Task<PaymentOrder> DefaultCampusRepository::createCardOrder(MoneyAmount amount, PayMethod method,
    QString operationId, std::optional<QString> otherStudentId, std::optional<QUrl> returnUrl)
{
    Json params = Json::object();
    params["operationId"] = utf8(operationId);
    addPaymentMembers(params, amount, method, returnUrl);
    if (otherStudentId && !text::isBlank(*otherStudentId))
        params["otherStudentId"] = utf8(text::trimmed(*otherStudentId));
    // Params is copied into both arguments. The order in which arguments are evaluated isn't
    // fixed, so moving it into the call could empty it before the reader captures it.
    return runShared<PaymentOrder>(
        m_state, CampusFeature::cardOrder, params, [sent = params](const Json &reply) {
            PaymentOrder order = PaymentOrder::fromJson(reply);
            crossCheck(order, sent, CampusFeature::cardOrder);
            return order;
        });
}

QCoro::Task<PaymentOrder> DefaultCampusRepository::payElectricity(MoneyAmount amount, TextMap customFields,
    PayMethod method, QString operationId, std::optional<QString> paymentPassword, QString room)
{
    Json params = Json::object();
    params["operationId"] = utf8(operationId);
    addPaymentMembers(params, amount, method, std::nullopt);
    const QString trimmedRoom = text::trimmed(room);
    if (!trimmedRoom.isEmpty())
        params["roomQuery"] = utf8(trimmedRoom);
    if (paymentPassword)
        params["paymentPassword"] = utf8(*paymentPassword);
    // The object is sent even when there are no custom fields.
    Json fields = Json::object();
    for (const auto &[name, value] : customFields)
        fields[utf8(name)] = utf8(value);
    params["customFields"] = std::move(fields);
    // The checks need only the amount and the pay code: the password stays out of the reader.
    Json sent = Json::object();
    sent["amount"] = params["amount"];
    sent["payCode"] = params["payCode"];
    return runShared<PaymentOrder>(m_state, CampusFeature::electricityPay, std::move(params),
        [sent = std::move(sent)](const Json &reply) {
            PaymentOrder order = PaymentOrder::fromJson(reply);
            crossCheck(order, sent, CampusFeature::electricityPay);
            return order;
        });
}

QCoro::Task<std::optional<CachedData<CampusRecord>>> DefaultCampusRepository::readCached(
    QString operation, CampusCacheQuery query)
{
    return readCachedRecord(m_state, std::move(operation), std::move(query));
}

QCoro::Task<std::optional<QString>> DefaultCampusRepository::readPreference(QString name)
{
    return readPreferenceOf(m_state, std::move(name));
}

QCoro::Task<> DefaultCampusRepository::writePreference(QString name, std::optional<QString> value)
{
    return writePreferenceOf(m_state, std::move(name), std::move(value));
}

} // namespace qihe::campus
