/*
 * Answers the academic, campus-card and electricity operations from one in-memory sample account,
 * and registers them together with the controls that change that account. A single shared
 * CampusBackend holds the state; operations reach it behind a session check, controls reach it
 * directly. Paying from the card balance moves balance, meter and transactions at once, while a
 * cashier order waits until pay() settles it. Payment replies are kept by operation id, so a retry
 * finds the first result. The sign-in operations must be in the registry beforehand, because their
 * session check is copied at registration.
 */
#include "campus_operations.h"

#include "backend_crypto.h"
#include "campus_sample_data.h"
#include "operations.h"

#include <qihe/build_settings.h>

#include <algorithm>

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qihe::dev_backend {

namespace {

// The sample student's campus-card payment password (sample data, also in the README).
constexpr char samplePaymentPassword[] = "246810";
constexpr qint64 paymentCodeLifetimeS = 60;
// The limit of one card top-up, in cents: 100000 is 1000.00 yuan. cardOrder() compares with >, so
// exactly 1000.00 still passes.
constexpr qint64 cardTopUpLimitCents = 100000;
// Turns money into meter credit: 20.00 yuan / 0.56 adds about 35.71 kWh.
constexpr double electricityPrice = 0.56; // yuan per kWh
// electricityPay() branches on this code: it charges the card at once, and another offered code
// creates a cashier order instead.
constexpr char cardBalanceCode[] = "06";

// Campus wall-clock time (UTC+8) as a UTC-flagged value, as the school writes its times.
QDateTime campusNow()
{
    // Shifting the UTC clock makes date() and toString() give campus time whatever zone the
    // machine is in: 17:00 UTC reads as 01:00 of the next day. The value is not the true instant,
    // so do not take epoch seconds from it.
    return QDateTime::currentDateTimeUtc().addSecs(8 * 60 * 60);
}

// The argument counts random bytes, not characters. Base64 writes four characters for three bytes,
// so 24 bytes give 32 characters.
std::string randomText(int bytes)
{
    return encodeBase64Url(randomBytes(bytes)).toStdString();
}

// Draws digit by digit, so leading zeros stay, the length is exact and the count may exceed what
// an integer type can hold.
std::string randomDigits(int count)
{
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += char('0' + QRandomGenerator::global()->bounded(10));
    return digits;
}

// Absent, null and wrongly typed members all give none. A caller that must tell a missing member
// from a mistyped one asks present() first.
std::optional<std::string> textMember(const Json &payload, const char *name)
{
    const auto found = payload.find(name);
    if (found == payload.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// A JSON null counts as absent, so an optional member sent as null gets its default instead of an
// error.
bool present(const Json &payload, const char *name)
{
    const auto found = payload.find(name);
    return found != payload.end() && !found->is_null();
}

// For requests that are malformed or incomplete, status 400. Requests that are well formed but
// refused by the simulated school get 422 from the two helpers below.
OperationError invalidInput(std::string message)
{
    return OperationError {400, "invalid_input", std::move(message), {}};
}

OperationError schoolRejected(std::string message)
{
    return OperationError {422, "school_rejected", std::move(message), {}};
}

// Same status as schoolRejected(), but with its own code, so a client can tell a wrong password or
// a low balance from other refusals.
OperationError paymentRejected(std::string message)
{
    return OperationError {422, "payment_rejected", std::move(message), {}};
}

// An amount as the app sends it ("20.00"): up to nine digits, up to two decimals, above zero.
std::optional<qint64> amountCents(const Json &payload)
{
    // The nine-digit cap keeps the value in cents below 10^11, so the arithmetic below cannot
    // overflow. Signs, spaces and exponents do not match.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})(?:\\.([0-9]{1,2}))?$"));
    const auto text = textMember(payload, "amount");
    // An amount sent as a JSON number ends here too, as textMember() accepts strings only.
    if (!text)
        return std::nullopt;
    const auto match = form.match(QString::fromStdString(*text));
    if (!match.hasMatch())
        return std::nullopt;
    // Pads the decimals to two digits: "20.5" gives "5", then "500", then "50", hence 2050 cents,
    // and "20" gives "00". Whole-number arithmetic avoids the rounding of floating point.
    const QString fraction = (match.captured(2) + QStringLiteral("00")).left(2);
    const qint64 cents = match.captured(1).toLongLong() * 100 + fraction.toLongLong();
    // "0" and "0.00" match the pattern, so zero has to be refused separately.
    if (cents <= 0)
        return std::nullopt;
    return cents;
}

// A YYYY-MM-DD date member that names a real day; none when absent, `valid` false when malformed.
std::optional<QDate> dateMember(const Json &payload, const char *name, bool &valid)
{
    // Leaves `valid` as it was. The flag is never set to true here, so the caller initialises it
    // once and can share it between several dates.
    if (!present(payload, name))
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const auto text = textMember(payload, name);
    const QDate date = text ? QDate::fromString(QString::fromStdString(*text), Qt::ISODate) : QDate();
    // The pattern fixes the shape and isValid() refuses days that do not exist, such as 30
    // February. After a failure the returned optional still holds a date, possibly an invalid one,
    // so `valid` must be tested before the result is used.
    if (!text || !form.match(QString::fromStdString(*text)).hasMatch() || !date.isValid())
        valid = false;
    return date;
}

// A whole-number member within [low, high]; `fallback` when absent; none when malformed.
std::optional<qint64> integerMember(
    const Json &payload, const char *name, qint64 low, qint64 high, qint64 fallback)
{
    // The fallback is returned without a range check, so the caller must pass one that fits.
    if (!present(payload, name))
        return fallback;
    const Json &value = payload.at(name);
    // A number written with a fraction, such as 20.0, is a floating-point value in JSON and is
    // refused.
    if (!value.is_number_integer())
        return std::nullopt;
    // Compared as unsigned before the conversion: a value above the signed 64-bit range could
    // otherwise turn negative when read as qint64. This relies on `high` not being negative.
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(high))
        return std::nullopt;
    const qint64 number = value.get<qint64>();
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

// Rounds for display only: a meter at 35.714 is sent as "35.71" while the stored value keeps its
// full precision.
Json quantity(double value, const char *unit)
{
    return Json {{"value", QString::number(value, 'f', 2).toStdString()}, {"unit", unit}};
}

// The returned "query" is the text room() compares with, so a client can send it back as
// "roomQuery" to name the same room.
Json roomJson(const DormRoomRecord &room)
{
    return Json {{"query", room.query}, {"buildingName", room.buildingName}, {"levelName", room.levelName},
        {"roomName", room.roomName}};
}

Json utilityAccountJson(const DormRoomRecord &room)
{
    return Json {{"utilityAccount", room.utilityAccount},
        {"utilityUsername", room.buildingName + room.roomName}, {"utilityStatusName", "正常"},
        {"accStatusName", "正常"}};
}

// Amounts are texts with two decimals, the form amountCents() accepts when the client sends the
// chosen one back.
Json amountOption(const char *id, const char *amount, const char *name)
{
    return Json {{"id", id}, {"amount", amount}, {"name", name}};
}

// The code picks the kind of reply in cardResult(): "02" a link, "01" a form to post, all others
// the WeChat parameters. A method added here needs its own branch there, or it is answered as
// WeChat.
Json cardPayMethods()
{
    return Json::array({
        Json {
            {"code", "02"}, {"name", "支付宝"}, {"tradeType", "h5"}, {"h5", true}, {"successToHome", false}},
        Json {{"code", "01"}, {"name", "银行卡支付"}, {"tradeType", "web"}, {"h5", false},
            {"successToHome", false}},
        Json {{"code", "04"}, {"name", "微信支付"}, {"tradeType", "JSAPI"}, {"h5", false},
            {"successToHome", true}},
    });
}

// The card balance; with `cashier`, also a payment app through the school's cashier.
Json electricityPayMethods(bool cashier)
{
    Json methods = Json::array({Json {{"code", cardBalanceCode}, {"name", "校园卡余额"}, {"tradeType", nullptr},
        {"h5", false}, {"successToHome", true}}});
    // electricityPay() builds its list with the same flag as the configuration, so code "02" is
    // refused as long as it is not offered.
    if (cashier)
        methods.push_back(
            Json {{"code", "02"}, {"name", "支付宝"}, {"tradeType", "h5"}, {"h5", true}, {"successToHome", false}});
    return methods;
}

// The pointer leads into `methods`, so the caller must keep that array in a variable for as long
// as it uses the result. An empty code, from a request without one, matches no method.
const Json *findMethod(const Json &methods, const std::string &code)
{
    for (const Json &method : methods) {
        if (method.at("code") == code)
            return &method;
    }
    return nullptr;
}

// The school's extra fields of an electricity payment, and which of them it insists on.
Json electricityCustomFields(const DormRoomRecord &room)
{
    // The building id is cut from the utility account, two characters starting at the second: an
    // account "X1234" would give "12". An empty account would make substr() throw.
    return Json {{"areaId", "01"}, {"buildingId", room.utilityAccount.substr(1, 2)}, {"remark", ""}};
}

// Sent to the client by electricityConfig() and enforced by electricityPay(), so the announced and
// the checked fields stay the same. "remark" is left out, as it may be empty.
const std::vector<std::string> requiredCustomFields = {"areaId", "buildingId"};

// The sample student's campus-card and electricity state, one instance shared by the handlers.
class CampusBackend final : public CardCashier
{
public:
    explicit CampusBackend(OperationHandler currentSession);

    std::optional<qint64> orderCents(const std::string &orderNo) const override;
    bool pay(const std::string &orderNo) override;
    std::optional<std::string> latestUnpaid() const override;
    std::string balanceText() const override { return moneyText(m_balanceCents); }

    OperationResult profile(const Json &payload);
    OperationResult schedule(const Json &payload);
    OperationResult grades(const Json &payload);
    OperationResult exams(const Json &payload);
    OperationResult balance(const Json &payload);
    OperationResult transactions(const Json &payload);
    OperationResult paymentCode(const Json &payload);
    OperationResult cardConfig(const Json &payload);
    OperationResult cardOrder(const Json &payload);
    OperationResult electricity(const Json &payload);
    OperationResult electricityConfig(const Json &payload);
    OperationResult electricityPay(const Json &payload);

    ControlResult reset(const Json &body);
    ControlResult replaceSchedule(const Json &body);
    ControlResult addAuditGrade(const Json &body);
    ControlResult addExamUnderWay(const Json &body);
    ControlResult spend(const Json &body);
    ControlResult offerElectricityCashier(const Json &body);

    /// The handler `member` behind the session check.
    OperationHandler guarded(
        OperationResult (CampusBackend::*member)(const Json &), const std::shared_ptr<CampusBackend> &self);

private:
    bool sessionLive(const Json &payload) const;
    // The room a request names with "roomQuery", else the student's own; none for an unknown room.
    DormRoomRecord *room(const Json &payload);
    Json cardResult(const std::string &payCode, const std::string &orderNo, const std::string &amount,
        const std::optional<std::string> &returnUrl) const;

    // Empty when no session check was registered; sessionLive() then refuses every request.
    OperationHandler m_currentSession;
    // Built once for the campus date at construction. reset() copies from it but does not rebuild
    // it, so its dates do not move on while the process runs.
    CampusSampleData m_data;
    // The timetable a test put in place of the sample one, until the next campus_reset.
    std::optional<Json> m_schedule;
    // A grade taken from the graduation audit joins the grades, until the next campus_reset.
    bool m_auditGrade = false;
    // An exam that started 30 minutes before the scenario joins the exams, until campus_reset.
    std::optional<Json> m_examUnderWay;
    // Electricity may also be paid through the school's cashier, until the next campus_reset.
    bool m_electricityCashier = false;
    qint64 m_balanceCents = 0;
    // New entries go in at the front, and transactions() pages through the list as stored, without
    // sorting.
    std::vector<CardTransactionRecord> m_transactions;
    // room() hands out pointers into this vector; they hold only until reset() replaces its
    // contents.
    std::vector<DormRoomRecord> m_rooms;
    // Successful payment replies by operation path and operation id: a retry of the same payment
    // gets the same order and is not charged twice.
    std::map<std::pair<std::string, std::string>, Json> m_payments;
    // Deliberately outlives reset(): the numbers built from it stay distinct within a run, even
    // for two orders in the same second.
    int m_orderCount = 0;
    // Orders waiting for the school's cashier by number, for the cashier pages, and the order of
    // their creation: card top-ups, and electricity paid through the cashier (for `room`).
    struct CardOrder
    {
        qint64 cents = 0;
        bool paid = false;
        // Empty for a card top-up, otherwise the query text of the room. pay() decides by this
        // what to credit.
        std::string room;
    };
    std::map<std::string, CardOrder> m_cardOrders;
    // The map sorts by number, which puts "E" orders before "R" orders whatever their age, so the
    // sequence of creation needs its own list. Both containers must be filled and cleared
    // together.
    std::vector<std::string> m_cardOrderNumbers;
};

// Paid orders still give their amount. None means the number was never issued or a reset has
// removed it.
std::optional<qint64> CampusBackend::orderCents(const std::string &orderNo) const
{
    const auto found = m_cardOrders.find(orderNo);
    if (found == m_cardOrders.end())
        return std::nullopt;
    return found->second.cents;
}

// Settles a waiting order. False means only that the number is unknown.
bool CampusBackend::pay(const std::string &orderNo)
{
    const auto found = m_cardOrders.find(orderNo);
    if (found == m_cardOrders.end())
        return false;
    // Paying a second time reports success without crediting again, so a reloaded cashier page
    // does no harm to the balance.
    if (found->second.paid)
        return true;
    found->second.paid = true;
    if (!found->second.room.empty()) {
        // Electricity paid with a payment app: the meter is credited, the card is not touched.
        for (DormRoomRecord &room : m_rooms) {
            // An electricity order of 2000 cents adds 2000 / 100 / 0.56, about 35.71 kWh.
            if (room.query == found->second.room)
                room.kilowattHours += double(found->second.cents) / 100.0 / electricityPrice;
        }
        // Returns before the top-up code below, so this payment neither raises the balance nor
        // enters the card's transactions.
        return true;
    }
    m_balanceCents += found->second.cents;
    CardTransactionRecord topUp;
    topUp.time = campusNow();
    topUp.summary = "充值";
    topUp.merchant = "学校收银台";
    topUp.cents = found->second.cents;
    // The type transactions() filters by: top-ups are 2, purchases made here are 1, and 3 is
    // reported as a refund.
    topUp.tradeType = 2;
    topUp.journo = "T" + orderNo;
    m_transactions.insert(m_transactions.begin(), topUp);
    return true;
}

std::optional<std::string> CampusBackend::latestUnpaid() const
{
    // Walks from the newest order back and stops at the first unpaid one.
    for (auto it = m_cardOrderNumbers.rbegin(); it != m_cardOrderNumbers.rend(); ++it) {
        // at() throws for an unknown number; that cannot happen while each listed number also has
        // its entry in the map.
        if (!m_cardOrders.at(*it).paid)
            return *it;
    }
    return std::nullopt;
}

CampusBackend::CampusBackend(OperationHandler currentSession)
    : m_currentSession(std::move(currentSession))
    , m_data(campusNow().date())
{
    // The starting state and the state after campus_reset come from the same code, so a field
    // added to one cannot be forgotten in the other. It needs m_data, which is built before the
    // body runs.
    reset(Json::object());
}

ControlResult CampusBackend::reset(const Json &)
{
    m_balanceCents = CampusSampleData::openingBalanceCents();
    m_transactions = m_data.transactions();
    m_rooms = CampusSampleData::rooms();
    // Forgetting the stored replies also frees their operation ids: the same id sent after a reset
    // creates and charges a new payment.
    m_payments.clear();
    m_cardOrders.clear();
    m_cardOrderNumbers.clear();
    m_schedule.reset();
    m_auditGrade = false;
    m_examUnderWay.reset();
    m_electricityCashier = false;
    return Json {{"balance", moneyText(m_balanceCents)}};
}

ControlResult CampusBackend::offerElectricityCashier(const Json &)
{
    // Read again by both electricityConfig() and electricityPay(), so the next request already
    // sees the extra method.
    m_electricityCashier = true;
    return Json {{"electricityCashier", true}};
}

ControlResult CampusBackend::addAuditGrade(const Json &)
{
    // Only a flag: grades() adds the entry to each reply it builds, so calling this twice still
    // gives one extra grade.
    m_auditGrade = true;
    return Json {{"auditGrade", true}};
}

ControlResult CampusBackend::addExamUnderWay(const Json &)
{
    // Within one campus day: the school writes a date and a time range of that day.
    const QDateTime now = campusNow();
    // Flagged as UTC like campusNow(), so that the comparisons below are between values of the
    // same shifted clock.
    const QDateTime dayStart(now.date(), QTime(0, 0), Qt::UTC);
    const QDateTime dayEnd(now.date(), QTime(23, 59), Qt::UTC);
    // Shortly after midnight the start is cut: at 00:10, half an hour earlier would be 23:40 of
    // the day before, so 00:00 is used.
    const QDateTime start = std::max(now.addSecs(-30 * 60), dayStart);
    // The same cut at the other end: at 23:00 the exam would run until 00:30, so it ends at 23:59.
    const QDateTime end = std::min(now.addSecs(90 * 60), dayEnd);
    // One date followed by a time range, which works because both ends were kept within that day.
    // At 14:00 the range reads 13:30-15:30.
    const std::string time = now.toString(QStringLiteral("yyyy-MM-dd ")).toStdString()
        + start.toString(QStringLiteral("HH:mm")).toStdString() + "-" + end.toString(QStringLiteral("HH:mm")).toStdString();
    m_examUnderWay = Json {{"courseName", "计算机网络"}, {"teacher", "刘洋"}, {"examTime", time},
        {"examPlace", "理工楼A302"}, {"seatNo", "6"}, {"courseCode", "B1002077"}, {"examSession", "期中考试"},
        {"campus", "主校区"}};
    return Json {{"examTime", time}};
}

ControlResult CampusBackend::replaceSchedule(const Json &body)
{
    // Starts from the sample timetable on each call, not from an earlier replacement, so members
    // left out of the body return to the sample.
    Json reply = m_data.schedule();
    if (body.contains("courses")) {
        if (!body.at("courses").is_array())
            return ControlRefusal {"\"courses\" must be an array"};
        reply["courses"] = body.at("courses");
    }
    if (body.contains("sectionTimes")) {
        if (!body.at("sectionTimes").is_array())
            return ControlRefusal {"\"sectionTimes\" must be an array"};
        // Section times live inside the calendar, so they are written before the calendar may be
        // removed. The other way round, this assignment would create a new calendar holding
        // nothing else.
        reply["calendar"]["sectionTimes"] = body.at("sectionTimes");
    }
    if (body.contains("calendar")) {
        if (!body.at("calendar").is_boolean())
            return ControlRefusal {"\"calendar\" must be true or false"};
        if (!body.at("calendar").get<bool>()) {
            // With "calendar": false the reply looks like a school calendar that is not ready yet:
            // a pending status and no calendar member, even if section times were given.
            reply["calendarStatus"] = "pending";
            reply.erase("calendar");
        }
    }
    // Stored only after the checks have passed, so a refused body leaves the earlier timetable in
    // force.
    m_schedule = reply;
    return Json {{"courses", reply.at("courses").size()}, {"calendar", reply.contains("calendar")}};
}

ControlResult CampusBackend::spend(const Json &body)
{
    // A cashier scanned the payment code: the money leaves the card and the purchase heads the
    // transactions.
    const auto cents = amountCents(body);
    if (!cents)
        return ControlRefusal {"\"amount\" must be a text amount above zero with up to two decimals"};
    // Spending the exact balance is allowed and leaves zero.
    if (*cents > m_balanceCents)
        return ControlRefusal {"the card balance is too low"};
    std::string merchant = "第一食堂";
    if (body.contains("merchant")) {
        const auto given = textMember(body, "merchant");
        // The limit counts bytes: a common Chinese character takes three in UTF-8, so 120 bytes
        // hold about 40 of them.
        if (!given || given->empty() || given->size() > 120)
            return ControlRefusal {"\"merchant\" must be a text of 1 to 120 bytes"};
        merchant = *given;
    }
    m_balanceCents -= *cents;
    const QDateTime now = campusNow();
    const std::string stamp = now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    // The amount is negative, which transactions() reports as money going out. The journal number
    // is the time plus 7000 and the shared counter, so a first purchase ends in 7001.
    m_transactions.insert(m_transactions.begin(),
        CardTransactionRecord {now, "消费", merchant, -*cents, 1, stamp + std::to_string(7000 + ++m_orderCount)});
    return Json {{"balance", moneyText(m_balanceCents)}, {"amount", moneyText(*cents)}};
}

bool CampusBackend::sessionLive(const Json &payload) const
{
    const auto token = textMember(payload, "accessToken");
    if (!token || !m_currentSession)
        return false;
    // Asks the sign-in check with the token alone. A Json result means the session is live; an
    // error result means it is not.
    return std::holds_alternative<Json>(m_currentSession(Json {{"accessToken", *token}}));
}

OperationHandler CampusBackend::guarded(
    OperationResult (CampusBackend::*member)(const Json &), const std::shared_ptr<CampusBackend> &self)
{
    // The lambda holds the shared pointer, so the backend lives as long as a registered handler
    // does.
    return [self, member](const Json &payload) -> OperationResult {
        // The object test comes first, as the session check reads a member. The operations behind
        // it can therefore rely on an object payload and a live session.
        if (!payload.is_object() || !self->sessionLive(payload))
            return OperationError {401, "session_invalid", "登录状态已失效，请重新登录", {}};
        return ((*self).*member)(payload);
    };
}

OperationResult CampusBackend::profile(const Json &)
{
    return m_data.profile();
}

OperationResult CampusBackend::schedule(const Json &payload)
{
    // An absent or null term means the current one. A term of the wrong type becomes an empty text
    // and is compared like any other.
    if (present(payload, "term") && textMember(payload, "term").value_or("") != m_data.term())
        return schoolRejected("教务系统暂无该学期课表");
    // A timetable set by the campus_schedule control takes the place of the sample one entirely.
    return m_schedule ? *m_schedule : m_data.schedule();
}

OperationResult CampusBackend::grades(const Json &payload)
{
    if (textMember(payload, "mode").value_or("") != "best_by_course")
        return invalidInput("不支持的成绩查询方式");
    if (present(payload, "term") && !textMember(payload, "term"))
        return invalidInput("学期参数无效");
    const std::string term = QString::fromStdString(textMember(payload, "term").value_or("")).trimmed().toStdString();
    Json reply = m_data.grades(term);
    // The extra grade is dated to the first listed term, so it is left out when the term list is
    // empty.
    if (m_auditGrade && !reply.at("terms").empty()) {
        // A course the audit lists before the grade list has it: a grade word and a deferral.
        const std::string latest = reply.at("terms").at(0).at("term").get<std::string>();
        reply["normalGrades"].push_back(Json {{"term", latest}, {"courseCode", "B1009001"},
            {"courseName", "形势与政策"}, {"score", "优秀"}, {"credit", "2.0"}, {"gradePoint", ""},
            {"examNature", "正常考试"}, {"source", "graduationAudit"}, {"makeupTerm", ""}, {"scoreFlag", "缓考"}});
        // Keeps the summary in step with the one grade appended above.
        reply["sourceSummary"]["graduationAuditCount"] = 1;
        reply["sourceSummary"]["addedFromGraduationAuditCount"] = 1;
    }
    return reply;
}

OperationResult CampusBackend::exams(const Json &payload)
{
    if (present(payload, "semester") && !textMember(payload, "semester"))
        return invalidInput("学期参数无效");
    const QString semester = QString::fromStdString(textMember(payload, "semester").value_or("")).trimmed();
    Json reply = m_data.exams(semester.toStdString());
    // The exam under way belongs to the current term, so it is added when no semester is given or
    // that one is named, and left out for others.
    if (m_examUnderWay && (semester.isEmpty() || semester.toStdString() == m_data.term()))
        reply["exams"].push_back(*m_examUnderWay);
    return reply;
}

OperationResult CampusBackend::balance(const Json &)
{
    return Json {{"accounts",
        Json::array({
            Json {{"typeCode", "1"}, {"typeName", "现金账户"}, {"balance", moneyText(m_balanceCents)},
                {"unit", "元"}},
            Json {{"typeCode", "2"}, {"typeName", "补助账户"}, {"balance", "0.00"}, {"unit", "元"}},
        })}};
}

OperationResult CampusBackend::transactions(const Json &payload)
{
    // Accepts lists such as "1" or "1,3" and refuses "4", "1,,3" and an empty text. The
    // single-character search in the loop relies on this form.
    static const QRegularExpression tradeTypes(QStringLiteral("^[123](,[123])*$"));
    const auto pageNo = integerMember(payload, "pageNo", 1, 1'000'000, 1);
    const auto pageSize = integerMember(payload, "pageSize", 1, 100, 20);
    if (!pageNo || !pageSize)
        return invalidInput("流水分页参数无效");
    // A mistyped filter becomes an empty text, which the pattern then refuses, while an absent one
    // means all three types.
    const std::string tradeType
        = present(payload, "tradeType") ? textMember(payload, "tradeType").value_or("") : "1,2,3";
    if (!tradeTypes.match(QString::fromStdString(tradeType)).hasMatch())
        return invalidInput("交易类型无效");
    bool datesValid = true;
    const auto from = dateMember(payload, "fromDate", datesValid);
    const auto to = dateMember(payload, "toDate", datesValid);
    // Must come before the dates are compared, because a malformed date is still returned as a
    // value.
    if (!datesValid)
        return invalidInput("日期格式无效");
    if (from && to && *from > *to)
        return invalidInput("开始日期不能晚于结束日期");

    Json list = Json::array();
    // Page 3 with 20 entries skips 40. The limits on both numbers keep the product far inside the
    // 64-bit range.
    const qint64 skip = (*pageNo - 1) * *pageSize;
    qint64 matched = 0;
    for (const CardTransactionRecord &record : m_transactions) {
        const QDate day = record.time.date();
        // Both dates are inclusive, as whole days are compared and the time of day is ignored.
        if (tradeType.find(char('0' + record.tradeType)) == std::string::npos || (from && day < *from)
            || (to && day > *to))
            continue;
        // Counts a matching record before deciding whether it is on the page. For page 2 of 20,
        // records 0 to 19 are skipped and number 20 is the first one listed.
        if (matched++ < skip || qint64(list.size()) >= *pageSize)
            continue;
        list.push_back(
            Json {{"date", record.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
                {"summary", record.summary}, {"merchantName", record.merchant},
                {"amount", moneyText(record.cents)}, {"isRefund", record.tradeType == 3 ? "是" : "否"},
                {"journo", record.journo}, {"operation", record.cents < 0}});
    }
    return Json {{"fromDate", from ? from->toString(Qt::ISODate).toStdString() : ""},
        {"toDate", to ? to->toString(Qt::ISODate).toStdString() : ""}, {"tradeType", tradeType},
        {"pageNo", *pageNo}, {"pageSize", *pageSize}, {"transactions", list}};
}

// The code is "28" and 18 random digits, 20 in all. It is not stored, and spend() does not ask for
// it.
OperationResult CampusBackend::paymentCode(const Json &payload)
{
    if (present(payload, "qrcodeType") && !textMember(payload, "qrcodeType"))
        return invalidInput("付款码类型无效");
    // A fresh code on every call; the card reader takes it for a minute.
    return Json {{"qrcode", "28" + randomDigits(18)}, {"mode", "offline"},
        {"qrcodeType", textMember(payload, "qrcodeType").value_or("")},
        {"balance", moneyText(m_balanceCents)}, {"idSerial", CampusSampleData::studentId()},
        {"userName", CampusSampleData::studentName()}, {"displayInfo", true}, {"displayBalance", true},
        {"expiresInSeconds", paymentCodeLifetimeS}};
}

OperationResult CampusBackend::cardConfig(const Json &)
{
    return Json {{"balance", moneyText(m_balanceCents)}, {"idSerial", CampusSampleData::studentId()},
        {"username", CampusSampleData::studentName()},
        {"amountOptions",
            Json::array({amountOption("1", "50.00", "50元"), amountOption("2", "100.00", "100元"),
                amountOption("3", "200.00", "200元"), amountOption("4", "500.00", "500元")})},
        {"payMethods", cardPayMethods()}, {"canPayOther", true}, {"hostApp", false},
        {"daLianPayEnable", false}, {"wapPayEnable", true}};
}

Json CampusBackend::cardResult(const std::string &payCode, const std::string &orderNo,
    const std::string &amount, const std::optional<std::string> &returnUrl) const
{
    const std::string origin = qihe::build::kCardOrigin;
    if (payCode == "02") {
        std::string h5Url = origin + "/cashier/h5?orderNo=" + orderNo;
        // Percent-encoding keeps a "&" or "=" inside the return address from being read as part of
        // the cashier link's own query.
        if (returnUrl)
            h5Url
                += "&returnUrl=" + QUrl::toPercentEncoding(QString::fromStdString(*returnUrl)).toStdString();
        return Json {{"type", "h5_url"}, {"payCode", payCode}, {"h5Url", h5Url}, {"referer", origin + "/"},
            {"officialTransferUrl",
                origin + "/#/pages_plugins/recharge/superTransfer?orderNo=" + orderNo + "&amount=" + amount}};
    }
    if (payCode == "01") {
        // "sign" is random text and not computed from the other fields. The return address goes in
        // as it is, since a form field needs no encoding at this point.
        Json fields = {{"orderNo", orderNo}, {"amount", amount}, {"sign", randomText(24)}};
        if (returnUrl)
            fields["returnUrl"] = *returnUrl;
        return Json {{"type", "html_post"}, {"payCode", payCode},
            {"form", {{"action", origin + "/cashier/gateway"}, {"fields", fields}}},
            {"webCheckoutKey", randomText(32)}}; // 43 URL-safe characters
    }
    // Reached by each code other than "02" and "01". The return address plays no part in this
    // reply.
    return Json {{"type", "wechat_jsapi"}, {"payCode", payCode},
        {"wechatJsapi",
            {{"appId", "wx5f3a9c2e81d04b67"},
                {"timeStamp", std::to_string(QDateTime::currentSecsSinceEpoch())},
                {"nonceStr", randomText(12)}, {"package", "prepay_id=wx" + randomDigits(24)},
                {"signType", "RSA"}, {"paySign", randomText(48)}}}};
}

OperationResult CampusBackend::cardOrder(const Json &payload)
{
    const auto operationId = textMember(payload, "operationId");
    if (!operationId || QString::fromStdString(*operationId).trimmed().isEmpty())
        return invalidInput("缺少操作编号");
    // Looked up before the rest of the request is checked, so a retry gets the first order even if
    // other members differ. Refused requests are not stored, and their id can be used again.
    if (const auto done = m_payments.find({"card", *operationId}); done != m_payments.end())
        return done->second;
    const auto cents = amountCents(payload);
    if (!cents)
        return invalidInput("请输入大于 0 的金额，最多两位小数");
    const Json methods = cardPayMethods();
    const Json *method = findMethod(methods, textMember(payload, "payCode").value_or(""));
    if (!method)
        return invalidInput("请选择支付方式");
    std::optional<std::string> returnUrl;
    if (present(payload, "returnUrl")) {
        returnUrl = textMember(payload, "returnUrl");
        const QUrl url(QString::fromStdString(returnUrl.value_or("")), QUrl::StrictMode);
        // A value that is not a string was parsed as an empty address and is refused here, as are
        // other schemes, a missing host and an embedded user name or password.
        if (!returnUrl || !url.isValid() || url.scheme() != u"https" || url.host().isEmpty()
            || !url.userInfo().isEmpty())
            return invalidInput("回跳地址必须为 HTTPS 地址");
    }
    if (present(payload, "otherStudentId")) {
        static const QRegularExpression studentNumber(QStringLiteral("^[0-9]{10}$"));
        // Tests only the form, ten digits; no list of students is consulted.
        if (!studentNumber.match(QString::fromStdString(textMember(payload, "otherStudentId").value_or("")))
                 .hasMatch())
            return schoolRejected("未找到该学生，请核对学号");
    }
    if (*cents > cardTopUpLimitCents)
        return schoolRejected("单笔充值金额不能超过1000元");

    // "R", a 14-digit time and 1000 plus the counter, so the first order of a run ends in 1001.
    // The counter separates orders made in the same second.
    const std::string orderNo = "R" + campusNow().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString()
        + std::to_string(1000 + ++m_orderCount);
    const std::string amount = moneyText(*cents);
    Json order = {{"amount", amount}, {"payMethod", *method}, {"partnerJourno", orderNo},
        {"payResult", cardResult(method->at("code").get<std::string>(), orderNo, amount, returnUrl)}};
    // "card" in the key keeps these ids apart from the electricity payments, which may use the
    // same id for a payment of their own.
    m_payments[{"card", *operationId}] = order;
    // The empty room marks a card top-up. The balance stays as it is until pay() is called for
    // this number.
    m_cardOrders[orderNo] = {*cents, false, {}};
    m_cardOrderNumbers.push_back(orderNo);
    return order;
}

DormRoomRecord *CampusBackend::room(const Json &payload)
{
    // The first sample room is the student's own, so the room list must not be empty.
    if (!present(payload, "roomQuery"))
        return &m_rooms.front();
    const QString query = QString::fromStdString(textMember(payload, "roomQuery").value_or("")).trimmed();
    for (DormRoomRecord &room : m_rooms) {
        // Case and surrounding spaces are ignored, but otherwise the whole query has to match.
        if (query.compare(QString::fromStdString(room.query), Qt::CaseInsensitive) == 0)
            return &room;
    }
    return nullptr;
}

OperationResult CampusBackend::electricity(const Json &payload)
{
    const DormRoomRecord *found = room(payload);
    if (!found)
        return schoolRejected("未找到该宿舍，请核对楼栋和房间号");
    return Json {{"room", roomJson(*found)}, {"remainingElectricity", quantity(found->kilowattHours, "度")}};
}

OperationResult CampusBackend::electricityConfig(const Json &payload)
{
    const DormRoomRecord *found = room(payload);
    if (!found)
        return schoolRejected("未找到该宿舍，请核对楼栋和房间号");
    // The card balance is turned into a double for display only; payments are checked against the
    // cents. The tip contains HTML tags, an entity and a script element, so a client receives
    // markup and not plain text.
    return Json {{"room", roomJson(*found)}, {"account", utilityAccountJson(*found)},
        {"remainingElectricity", quantity(found->kilowattHours, "度")},
        {"cardBalance", quantity(double(m_balanceCents) / 100.0, "元")},
        {"price", quantity(electricityPrice, "元/度")},
        {"amountOptions",
            Json::array({amountOption("1", "10.00", "10元"), amountOption("2", "20.00", "20元"),
                amountOption("3", "50.00", "50元"), amountOption("4", "100.00", "100元")})},
        {"payMethods", electricityPayMethods(m_electricityCashier)}, {"needPaymentPassword", true}, {"canPayOther", false},
        {"confirm", true}, {"hostApp", false}, {"daLianPayEnable", false}, {"amtInputDisabled", false},
        {"customFields", electricityCustomFields(*found)}, {"requiredCustomFields", requiredCustomFields},
        {"tip",
            "<p>电费从校园卡余额中扣除，到账可能有几分钟延迟。</"
            "p><p>剩余电量低于&nbsp;5&nbsp;度时请及时充值，"
            "欠费将自动断电。</p><script>track()</script>"}};
}

OperationResult CampusBackend::electricityPay(const Json &payload)
{
    const auto operationId = textMember(payload, "operationId");
    if (!operationId || QString::fromStdString(*operationId).trimmed().isEmpty())
        return invalidInput("缺少操作编号");
    // This is what prevents a second charge: a retry whose first reply was lost gets the stored
    // order before a check or a change of state is reached.
    if (const auto done = m_payments.find({"electricity", *operationId}); done != m_payments.end())
        return done->second;
    const auto cents = amountCents(payload);
    if (!cents)
        return invalidInput("请输入大于 0 的金额，最多两位小数");
    const Json methods = electricityPayMethods(m_electricityCashier);
    const Json *method = findMethod(methods, textMember(payload, "payCode").value_or(""));
    if (!method)
        return invalidInput("请选择支付方式");
    const auto fields = payload.find("customFields");
    if (fields == payload.end() || !fields->is_object())
        return invalidInput("缺少缴费信息");
    // Checks every field, not only the required ones. It also makes the text lookup in the next
    // loop sound, which would throw on a value of another type.
    for (const auto &field : fields->items()) {
        if (!field.value().is_string())
            return invalidInput("缴费信息格式错误");
    }
    for (const std::string &name : requiredCustomFields) {
        // A missing field falls back to an empty text, so missing and blank are refused alike.
        if (QString::fromStdString(fields->value(name, "")).trimmed().isEmpty())
            return invalidInput("缺少必要的缴费信息");
    }
    DormRoomRecord *target = room(payload);
    if (!target)
        return schoolRejected("未找到该宿舍，请核对楼栋和房间号");
    // The cashier branch returns before the password and balance checks, which concern payments
    // from the card only.
    if (method->at("code") != cardBalanceCode) {
        // Through the school's cashier: nothing moves until the order is paid there.
        const std::string orderNo = "E" + campusNow().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString()
            + std::to_string(1000 + ++m_orderCount);
        const std::string amount = moneyText(*cents);
        Json order = {{"amount", amount}, {"payMethod", *method}, {"partnerJourno", orderNo},
            {"payResult", cardResult(method->at("code").get<std::string>(), orderNo, amount, std::nullopt)},
            {"room", roomJson(*target)}, {"account", utilityAccountJson(*target)}};
        m_payments[{"electricity", *operationId}] = order;
        // Remembers the room by its query text and not by pointer, since the order is settled in a
        // later call.
        m_cardOrders[orderNo] = {*cents, false, target->query};
        m_cardOrderNumbers.push_back(orderNo);
        return order;
    }
    // A missing password is an incomplete request (400), whereas a wrong one, or one that is not
    // text, is a refused payment (422).
    if (!present(payload, "paymentPassword"))
        return invalidInput("请输入校园卡支付密码");
    if (textMember(payload, "paymentPassword").value_or("") != samplePaymentPassword)
        return paymentRejected("支付密码错误");
    // The last check before state changes, so a refused payment leaves balance, meter and
    // transactions untouched.
    if (*cents > m_balanceCents)
        return paymentRejected("校园卡余额不足");

    // Paid from the card balance: the money leaves the card and the room's meter is credited.
    m_balanceCents -= *cents;
    target->kilowattHours += double(*cents) / 100.0 / electricityPrice;
    const QDateTime now = campusNow();
    const std::string stamp = now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    // Raises the counter once, and the journal number below reuses it: a first payment gets an
    // order ending in 1001 and a journal number ending in 5001.
    const std::string orderNo = "E" + stamp + std::to_string(1000 + ++m_orderCount);
    m_transactions.insert(m_transactions.begin(),
        CardTransactionRecord {
            now, "电费充值", "后勤电控中心", -*cents, 1, stamp + std::to_string(5000 + m_orderCount)});

    const std::string amount = moneyText(*cents);
    Json order = {{"amount", amount}, {"payMethod", *method}, {"partnerJourno", orderNo},
        {"payResult",
            {{"type", "balance_payment"}, {"payCode", cardBalanceCode}, {"orderNo", orderNo},
                {"payTime", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()}}},
        {"room", roomJson(*target)}, {"account", utilityAccountJson(*target)}};
    // Stored in the same call that charged the card, so the next request with this id returns
    // above instead of paying again.
    m_payments[{"electricity", *operationId}] = order;
    return order;
}

} // namespace

CardCashier::~CardCashier() = default;

std::shared_ptr<CardCashier> addCampusOperations(OperationRegistry &registry)
{
    // The sign-in operations own the sessions; a copy of their check shares their state.
    const OperationHandler *current = registry.find("sessions/current");
    // Without a registered session check the backend gets an empty handler, and the operations
    // then answer 401.
    const auto backend = std::make_shared<CampusBackend>(current ? *current : OperationHandler());
    // Registers through guarded(), so an operation added with this helper cannot miss the session
    // check.
    const auto add = [&](const char *path, OperationResult (CampusBackend::*member)(const Json &)) {
        registry.add(path, backend->guarded(member, backend));
    };
    add("academic/profile", &CampusBackend::profile);
    add("academic/schedule", &CampusBackend::schedule);
    add("academic/grades", &CampusBackend::grades);
    add("academic/exams", &CampusBackend::exams);
    add("campus-card/balance", &CampusBackend::balance);
    add("campus-card/transactions", &CampusBackend::transactions);
    add("campus-card/payment-code", &CampusBackend::paymentCode);
    add("campus-card/recharge/config", &CampusBackend::cardConfig);
    add("campus-card/recharge/create-order", &CampusBackend::cardOrder);
    add("electricity/account", &CampusBackend::electricity);
    add("electricity/recharge/config", &CampusBackend::electricityConfig);
    add("electricity/recharge/pay", &CampusBackend::electricityPay);

    // The controls are registered without guarded(), so a test can prepare the account before
    // anyone has signed in.
    registry.addControl(
        "campus_reset", [backend](const Json &body) -> ControlResult { return backend->reset(body); });
    registry.addControl("campus_schedule",
        [backend](const Json &body) -> ControlResult { return backend->replaceSchedule(body); });
    registry.addControl("campus_audit_grade",
        [backend](const Json &body) -> ControlResult { return backend->addAuditGrade(body); });
    registry.addControl("campus_exam_under_way",
        [backend](const Json &body) -> ControlResult { return backend->addExamUnderWay(body); });
    registry.addControl(
        "campus_spend", [backend](const Json &body) -> ControlResult { return backend->spend(body); });
    registry.addControl("campus_electricity_cashier",
        [backend](const Json &body) -> ControlResult { return backend->offerElectricityCashier(body); });
    // The caller gets the very object the handlers use, seen through the cashier interface, so an
    // order created by an operation can be paid there at once.
    return backend;
}

} // namespace qihe::dev_backend
