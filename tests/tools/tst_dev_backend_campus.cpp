// The local backend's campus operations, called through the app's own encrypted transport and read
// with the app's own campus readers.

#include "core/network/platform_client.h"
#include "core/network/v2_failure.h"
#include "core/network/v2_transport.h"
#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/campus_code.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/card_account.h"
#include "features/campus/domain/card_recharge_config.h"
#include "features/campus/domain/electricity_account.h"
#include "features/campus/domain/electricity_recharge_config.h"
#include "features/campus/domain/exam.h"
#include "features/campus/domain/exam_occurrence.h"
#include "features/campus/domain/grades.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/payment_order.h"
#include "features/campus/domain/schedule.h"
#include "features/campus/domain/student_profile.h"
#include "features/campus/domain/transaction_page.h"
#include "support/backend_fixture_client.h"
#include "support/json_compare.h"
#include "support/json_metatype.h"
#include "support/test_main.h"
#include "support/v2_outcome.h"

#include <qihe/build_settings.h>

#include <QSet>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <exception>
#include <memory>
#include <variant>

using namespace qihe;
using namespace qihe::network;


namespace {

using Outcome = testing::V2Outcome;
using testing::outcomeOf;

// Turns a call's outcome into one text that QCOMPARE can check and print: a V2Failure with status
// 401 and code session_invalid becomes "401 session_invalid", and a JSON reply becomes "success".
// The data tables below spell their expected verdicts this way, so changing the format means
// changing them too.
QString campusVerdict(const Outcome &outcome)
{
    if (const auto *failure = std::get_if<V2Failure>(&outcome))
        return QStringLiteral("%1 %2").arg(failure->status()).arg(failure->code());
    return QStringLiteral("success");
}

// The tick of system_clock differs between platforms, and a finer one does not convert implicitly
// to a coarser one, hence the explicit cast to microseconds.
async::Instant instantNow()
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// Gives a new value on each call. A test that repeats a payment must therefore keep the body it
// sent, because a second call here would name a different operation.
std::string operationId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Reads `data` with the app's reader for `path`; the empty text when it reads.
QString readProblem(const QString &path, const Json &data)
{
    // The readers report bad data by throwing. Their results are dropped because only acceptance
    // matters here, and catching the exception lets the caller fail the current row with a
    // readable message.
    try {
        // Whole paths are compared first; the two suffixes at the end cover the order calls, which
        // are both read as a PaymentOrder. A path with no branch yields a text too, so a new table
        // row cannot pass without having been read.
        if (path == u"academic/profile")
            campus::StudentProfile::fromJson(data);
        else if (path == u"academic/schedule")
            campus::Schedule::fromJson(data);
        else if (path == u"academic/grades")
            campus::Grades::fromJson(data);
        else if (path == u"academic/exams")
            campus::listValue<campus::Exam>(campus::member(data, "exams"), campus::Exam::fromJson);
        else if (path == u"campus-card/balance")
            campus::listValue<campus::CardAccount>(
                campus::member(data, "accounts"), campus::CardAccount::fromJson);
        else if (path == u"campus-card/transactions")
            campus::TransactionPage::fromJson(data);
        else if (path == u"campus-card/payment-code")
            campus::CampusCode::fromJson(data, instantNow());
        else if (path == u"campus-card/recharge/config")
            campus::CardRechargeConfig::fromJson(data);
        else if (path == u"electricity/account")
            campus::ElectricityAccount::fromJson(data);
        else if (path == u"electricity/recharge/config")
            campus::ElectricityRechargeConfig::fromJson(data);
        else if (path.endsWith(u"create-order") || path.endsWith(u"/pay"))
            campus::PaymentOrder::fromJson(data);
        else
            return QStringLiteral("no reader for ") + path;
    } catch (const std::exception &failure) {
        // The full reply is part of the text, so a failed row shows the data that the reader
        // refused.
        return QStringLiteral("refused: %1 in %2").arg(failure.what(), QString::fromStdString(data.dump()));
    }
    return {};
}

} // namespace

// Runs all tests against one backend and one login, both set up in initTestCase. The tests change
// the backend through control() and through payments, so init() restores it before each test
// function and each data row; no test may count on what an earlier one left behind.
class TestDevBackendCampus final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void repliesReadByTheApp_data();
    void repliesReadByTheApp();
    void refusesCallsWithoutLiveSession_data();
    void refusesCallsWithoutLiveSession();
    void scheduleCalendarPutsTodayInWeekFive();
    void scheduleReplacedByTheControl();
    void auditGradeAndExamUnderWay();
    void transactionsComeInPages();
    void electricityPaidFromTheCardBalance();
    void electricityPaidThroughTheCashier();
    void refusedPayments_data();
    void refusedPayments();
    void aCashierSpendsFromTheCard();
    void refusedSpending_data();
    void refusedSpending();

private:
    // Calls count as read-only unless the caller says otherwise, so a payment has to pass false.
    Outcome call(const QString &path, Json body, bool readOnly = true);
    qint64 cashBalanceCents();
    QString roomReading(const char *room);

    // Declared before the transport, so that it is destroyed after it and the backend outlives the
    // client that talks to it.
    testing::BackendFixtureClient m_backend;
    // Held by pointer because it can be built only once the backend's origin is known, in
    // initTestCase.
    std::unique_ptr<V2Transport> m_transport;
    std::string m_token;
};

// Sends one request as the logged-in student and blocks until its outcome is there. The body is
// taken by value, so adding the token leaves the caller's JSON unchanged and ready to be sent
// again.
Outcome TestDevBackendCampus::call(const QString &path, Json body, bool readOnly)
{
    // Tests for the key, not its value: a body with "accessToken": null keeps its null, which the
    // tests of missing sessions depend on.
    if (!body.contains("accessToken"))
        body["accessToken"] = m_token;
    // waitFor runs an event loop until the coroutine ends, so the test code can stay sequential.
    return QCoro::waitFor(outcomeOf(m_transport->post(path, body, readOnly)));
}

// Works in whole cents so that the tests can add and compare balances exactly, for example before
// - 2000 after a payment of 20.00.
qint64 TestDevBackendCampus::cashBalanceCents()
{
    const Outcome outcome = call(QStringLiteral("campus-card/balance"), Json::object());
    // A failed call gives -1, which a check such as before > 2000 catches.
    if (campusVerdict(outcome) != u"success")
        return -1;
    // The balance is that of the first account listed; constFirst() needs the list to hold at
    // least one.
    const auto accounts = campus::listValue<campus::CardAccount>(
        campus::member(std::get<Json>(outcome), "accounts"), campus::CardAccount::fromJson);
    // Rounded, not truncated: 0.29 * 100 is 28.999999999999996 in a double, which a plain cast
    // would turn into 28 cents.
    return qRound64(accounts.constFirst().balance().toDouble() * 100);
}

// Returns the reading as text, so an unchanged meter can be checked by plain equality. A failed
// call gives a null string.
QString TestDevBackendCampus::roomReading(const char *room)
{
    const Outcome outcome = call(QStringLiteral("electricity/account"), Json {{"roomQuery", room}});
    if (campusVerdict(outcome) != u"success")
        return QString();
    return campus::ElectricityAccount::fromJson(std::get<Json>(outcome)).remainingElectricity().value();
}

// The order is fixed: the backend must be up before its origin can be used, and the login needs
// the transport. If a check fails here, Qt Test runs none of the test functions.
void TestDevBackendCampus::initTestCase()
{
    QVERIFY2(m_backend.isValid(), qPrintable(m_backend.errorString()));
    // The certificate authority comes from the backend's own folder, so the client can verify a
    // certificate that the system's store does not know.
    m_transport = std::make_unique<V2Transport>(platformClient(HttpClientOptions {
        .baseUrl = m_backend.origin().toString(), .extraCaFile = m_backend.folder() + "/certs/ca.pem"}));
    // Posted directly and not through call(), which would add the still empty token to the login
    // body.
    const Outcome session = QCoro::waitFor(outcomeOf(m_transport->post(QStringLiteral("auth/login"),
        Json {{"username", "2024010101"}, {"password", "qihe-demo-2024"}}, false)));
    QCOMPARE(campusVerdict(session), "success");
    // A reply without the key gives the empty text, which the next check reports.
    m_token = std::get<Json>(session).value("accessToken", "");
    QVERIFY(!m_token.empty());
}

// Runs before each data row as well as each plain test. The campus reset brings back the sample
// timetable and takes away the added grade, the added exam and the electricity cashier. A failed
// check here skips the test that would have followed.
void TestDevBackendCampus::init()
{
    QVERIFY(m_backend.control(Json {{"scenario", "reset"}}));
    QVERIFY(m_backend.control(Json {{"scenario", "campus_reset"}}));
}

// Each row is a request that must succeed. Bodies are kept as JSON text so that one column fits
// them all, and the rows that move money get an operation id when they run.
void TestDevBackendCampus::repliesReadByTheApp_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("movesMoney");
    // addRow takes a printf format, so the name is passed as an argument to "%s"; a percent sign
    // in a name would otherwise be read as a placeholder.
    const auto row = [](const char *name, const char *path, const char *body, bool moves = false) {
        QTest::addRow("%s", name) << QString::fromLatin1(path) << QByteArray(body) << moves;
    };
    row("profile", "academic/profile", "{}");
    row("schedule", "academic/schedule", "{}");
    row("grades", "academic/grades", R"({"mode":"best_by_course"})");
    row("exams", "academic/exams", "{}");
    // A term the backend does not know still has to give a successful reply with a list the reader
    // accepts, not an error.
    row("exams of an unknown term", "academic/exams", R"({"semester":"2001-2002-1"})");
    row("balance", "campus-card/balance", "{}");
    row("transactions", "campus-card/transactions", R"({"pageNo":1,"pageSize":20,"tradeType":"1,2,3"})");
    row("transactions of top-ups in a range", "campus-card/transactions",
        R"({"pageNo":1,"pageSize":20,"tradeType":"2","fromDate":"2000-01-01","toDate":"2100-12-31"})");
    row("payment code", "campus-card/payment-code", R"({"qrcodeType":""})");
    row("card top-up config", "campus-card/recharge/config", "{}");
    row("electricity of the own room", "electricity/account", "{}");
    row("electricity of another room", "electricity/account", R"({"roomQuery":"3#105"})");
    row("electricity config", "electricity/recharge/config", R"({"roomQuery":"6#312"})");
    // The three top-up rows differ in payCode and tradeType, so that orders leading to different
    // kinds of payResult go through the checks on the cashier's address.
    row("card top-up by h5 cashier", "campus-card/recharge/create-order",
        R"({"amount":"100.00","payCode":"02","tradeType":"h5","returnUrl":"https://app.example.edu/back"})",
        true);
    row("card top-up by form post", "campus-card/recharge/create-order",
        R"({"amount":"50.00","payCode":"01","tradeType":"web"})", true);
    row("card top-up by WeChat for another student", "campus-card/recharge/create-order",
        R"({"amount":"20.50","payCode":"04","tradeType":"JSAPI","otherStudentId":"2024010102"})", true);
    // The two raw strings are joined into one JSON text, so the comma that ends the first is
    // needed.
    row("electricity paid from the card", "electricity/recharge/pay",
        R"({"amount":"10.00","payCode":"06","roomQuery":"6#312","paymentPassword":"246810",)"
        R"("customFields":{"areaId":"01","buildingId":"06","remark":""}})",
        true);
}

void TestDevBackendCampus::repliesReadByTheApp()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, movesMoney);
    // A payment names its operation first, as the app sends it.
    Json payload = movesMoney ? Json {{"operationId", operationId()}} : Json::object();
    // update() merges at the top level: the operation id stays unless the row names its own.
    payload.update(Json::parse(body.toStdString()));
    // A payment is the one kind of call here that is not sent as read-only.
    const Outcome outcome = call(path, payload, !movesMoney);
    QCOMPARE(campusVerdict(outcome), "success");
    const QString problem = readProblem(path, std::get<Json>(outcome));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const Json &data = std::get<Json>(outcome);
    // Only card top-ups get the checks below. The electricity row ends in "/pay" and is settled
    // from the card, so it has no cashier to look for.
    if (path.endsWith(u"create-order")) {
        // The cashier is on the campus-card web origin.
        const campus::PaymentOrder order = campus::PaymentOrder::fromJson(data);
        // Code and amount must come back as sent. They are compared as texts, so "20.50" returned
        // as "20.5" would fail.
        QCOMPARE(order.payMethod().code(), QString::fromStdString(payload["payCode"].get<std::string>()));
        QCOMPARE(order.amount(), QString::fromStdString(payload["amount"].get<std::string>()));
        const Json &result = data["payResult"];
        // The address is the h5 link if there is one, else the target of the form. An order with
        // neither has no address to check, so the card origin stands in for it and the next check
        // holds.
        const std::string address = result.contains("h5Url") ? result["h5Url"].get<std::string>()
            : result.contains("form")                        ? result["form"]["action"].get<std::string>()
                                                             : std::string(qihe::build::kCardOrigin) + "/";
        // The slash marks the end of the host: without it, a longer host name that merely begins
        // with the same text would match too.
        QVERIFY2(address.starts_with(std::string(qihe::build::kCardOrigin) + "/"), address.c_str());
    }
}

// Crosses twelve paths with two kinds of token, which gives 24 rows. A new campus operation that
// needs a session belongs in this list.
void TestDevBackendCampus::refusesCallsWithoutLiveSession_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("token"); // "null" for no token at all
    const char *paths[] = {"academic/profile", "academic/schedule", "academic/grades", "academic/exams",
        "campus-card/balance", "campus-card/transactions", "campus-card/payment-code",
        "campus-card/recharge/config", "campus-card/recharge/create-order", "electricity/account",
        "electricity/recharge/config", "electricity/recharge/pay"};
    for (const char *path : paths) {
        // The token column holds JSON text, so null stands bare here while the unknown token below
        // carries its own quotes.
        QTest::addRow("%s without token", path) << QString::fromLatin1(path) << QByteArray("null");
        QTest::addRow("%s with unknown token", path)
            << QString::fromLatin1(path) << QByteArray("\"qh2_AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"");
    }
}

void TestDevBackendCampus::refusesCallsWithoutLiveSession()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, token);
    // The mode is there for the grades call; the other paths get it as well. The payment paths
    // receive no amount, pay code or operation id, so a 401 shows that the session is checked
    // before those fields are.
    const Json body = {{"accessToken", Json::parse(token.toStdString())}, {"mode", "best_by_course"}};
    const Outcome outcome = call(path, body, false);
    QCOMPARE(campusVerdict(outcome), "401 session_invalid");
    // The wording is compared too, so a changed message fails all the rows.
    QCOMPARE(std::get<V2Failure>(outcome).message(), QStringLiteral("登录状态已失效，请重新登录"));
}

// The week is worked out from the real clock, so this holds on any day only if the backend dates
// its sample calendar relative to today.
void TestDevBackendCampus::scheduleCalendarPutsTodayInWeekFive()
{
    const Outcome outcome = call(QStringLiteral("academic/schedule"), Json::object());
    QCOMPARE(campusVerdict(outcome), "success");
    const campus::Schedule schedule = campus::Schedule::fromJson(std::get<Json>(outcome));
    // The calendar is optional in a Schedule that otherwise reads well, so it has to be checked
    // before it is dereferenced below.
    QVERIFY2(schedule.calendar().has_value(), "the calendar was dropped");
    const campus::AcademicCalendar &calendar = *schedule.calendar();
    // A date outside the calendar has no week; value_or(0) turns that into a plain mismatch with
    // 5.
    QCOMPARE(calendar.weekOn(campus::campusNow(instantNow())).value_or(0), 5);
    QCOMPARE(calendar.weekCount(), 20);
    QCOMPARE(calendar.sectionTimes().size(), 12);
    QCOMPARE(calendar.dateOverrides().size(), 2);
    // A lower bound, so that courses can be added to the sample without touching this test.
    QVERIFY(schedule.courses().size() >= 12);
}

// A test puts its own timetable in place of the sample one: its courses, its periods, or no
// calendar at all; campus_reset serves the sample again.
void TestDevBackendCampus::scheduleReplacedByTheControl()
{
    const Json course = {{"day", "星期六"}, {"title", "周末实验"}, {"teacher", "周强"}, {"weeks", "1-20周"},
        {"sections", "1-2节"}, {"location", "信息楼A201"}};
    // Courses and periods are replaced as whole lists: one entry of each goes in, and exactly one
    // of each must come out.
    QVERIFY(m_backend.control(Json {{"scenario", "campus_schedule"}, {"courses", Json::array({course})},
        {"sectionTimes",
            Json::array({Json {{"startSection", 1}, {"startTime", "08:30"}, {"endTime", "10:05"}, {"endSection", 2}}})}}));
    // If the call fails, std::get throws and ends the test, so no separate check of the verdict is
    // needed.
    campus::Schedule schedule = campus::Schedule::fromJson(std::get<Json>(call(QStringLiteral("academic/schedule"), Json::object())));
    QCOMPARE(schedule.courses().size(), 1);
    QCOMPARE(schedule.courses().first().title(), QStringLiteral("周末实验"));
    QVERIFY(schedule.calendar().has_value());
    QCOMPARE(schedule.calendar()->sectionTimes().size(), 1);
    // 08:30 counted in minutes from midnight is 510.
    QCOMPARE(schedule.calendar()->sectionTimes().first().startMinute(), 8 * 60 + 30);

    // This request names no courses, and the checks below expect the sample ones again, not the
    // single course set above: each campus_schedule request starts from the sample and does not
    // add to the one before.
    QVERIFY(m_backend.control(Json {{"scenario", "campus_schedule"}, {"calendar", false}}));
    schedule = campus::Schedule::fromJson(std::get<Json>(call(QStringLiteral("academic/schedule"), Json::object())));
    QVERIFY(!schedule.calendar().has_value());
    QVERIFY(schedule.courses().size() >= 12);
    // Courses must be a list; a text in their place makes control() return false.
    QVERIFY(!m_backend.control(Json {{"scenario", "campus_schedule"}, {"courses", "none"}}));

    QVERIFY(m_backend.control(Json {{"scenario", "campus_reset"}}));
    schedule = campus::Schedule::fromJson(std::get<Json>(call(QStringLiteral("academic/schedule"), Json::object())));
    QVERIFY(schedule.calendar().has_value());
    QCOMPARE(schedule.calendar()->sectionTimes().size(), 12);
}

// The two scenarios that show every tag of the grades page and the countdown of an exam under
// way; campus_reset takes both away.
void TestDevBackendCampus::auditGradeAndExamUnderWay()
{
    const Json gradesBody = {{"mode", "best_by_course"}};
    // Counts the audit grades in two ways, by the source of each listed grade and by the summary's
    // own figure. Checking them as a pair catches a grade that was added without being counted, or
    // the reverse.
    const auto audited = [&] {
        const campus::Grades grades
            = campus::Grades::fromJson(std::get<Json>(call(QStringLiteral("academic/grades"), gradesBody)));
        int count = 0;
        for (const campus::Grade &grade : grades.normalGrades())
            count += grade.source() == u"graduationAudit" ? 1 : 0;
        return std::pair(count, grades.sourceSummary().addedFromGraduationAuditCount());
    };
    // Counts the exams that are running at this moment, using the app's own parsing of their
    // times.
    const auto underWay = [&] {
        const Json data = std::get<Json>(call(QStringLiteral("academic/exams"), Json::object()));
        // Read once, so that all exams are measured against the same moment.
        const async::Instant now = instantNow();
        int count = 0;
        for (const Json &item : data.at("exams")) {
            const campus::ExamOccurrence occurrence = campus::ExamOccurrence::parse(campus::Exam::fromJson(item));
            // hasTime() comes first because start and end are dereferenced after it. The end is
            // exclusive: an exam from 09:00 to 11:00 counts at 09:00 but no longer at 11:00.
            count += occurrence.hasTime() && *occurrence.start() <= now && now < *occurrence.end() ? 1 : 0;
        }
        return count;
    };
    QCOMPARE(audited(), std::pair(0, qint64(0)));
    // Measured and not taken to be zero, so an exam of the sample that happens to be running does
    // not upset the comparison.
    const int before = underWay();

    // The two scenarios are set one after the other and must both hold; the second may not undo
    // the first.
    QVERIFY(m_backend.control(Json {{"scenario", "campus_audit_grade"}}));
    QVERIFY(m_backend.control(Json {{"scenario", "campus_exam_under_way"}}));
    QCOMPARE(audited(), std::pair(1, qint64(1)));
    QCOMPARE(underWay(), before + 1);

    QVERIFY(m_backend.control(Json {{"scenario", "campus_reset"}}));
    QCOMPARE(audited(), std::pair(0, qint64(0)));
    QCOMPARE(underWay(), before);
}

// Asks for four pages of 20 and expects two full ones, a third with 1 to 20 entries and an empty
// fourth, so the sample must hold 41 to 60 transactions.
void TestDevBackendCampus::transactionsComeInPages()
{
    QList<qsizetype> sizes;
    QSet<QString> journals;
    for (int page = 1; page <= 4; ++page) {
        const Outcome outcome = call(QStringLiteral("campus-card/transactions"),
            Json {{"pageNo", page}, {"pageSize", 20}, {"tradeType", "1,2,3"}});
        QCOMPARE(campusVerdict(outcome), "success");
        const campus::TransactionPage read = campus::TransactionPage::fromJson(std::get<Json>(outcome));
        QCOMPARE(read.pageNo(), page);
        sizes << read.transactions().size();
        for (const auto &transaction : read.transactions())
            journals.insert(transaction.journo());
    }
    QCOMPARE(sizes.mid(0, 2), (QList<qsizetype> {20, 20}));
    QVERIFY2(sizes[2] > 0 && sizes[2] <= 20 && sizes[3] == 0, qPrintable(QString::number(sizes[2])));
    // A set drops repeats, so its size equals the sum only if each number was seen once: pages of
    // 20, 20 and 7 must give 47 different ones.
    QCOMPARE(journals.size(), sizes[0] + sizes[1] + sizes[2]); // no transaction on two pages

    // The range ends one day before it starts. It must be refused, not answered with an empty
    // page.
    QCOMPARE(campusVerdict(call(QStringLiteral("campus-card/transactions"),
                 Json {{"pageNo", 1}, {"pageSize", 20}, {"tradeType", "1"}, {"fromDate", "2026-02-02"},
                     {"toDate", "2026-02-01"}})),
        "400 invalid_input");
    // A page size of 101 is refused too, not quietly cut down to a smaller one.
    QCOMPARE(campusVerdict(call(QStringLiteral("campus-card/transactions"),
                 Json {{"pageNo", 1}, {"pageSize", 101}, {"tradeType", "1"}})),
        "400 invalid_input");
}

void TestDevBackendCampus::electricityPaidFromTheCardBalance()
{
    const qint64 before = cashBalanceCents();
    // Makes sure that the card can cover the 20.00 below; it also stops the test if the balance
    // could not be read.
    QVERIFY(before > 2000);
    // Kept in a constant because the retry at the end must send the same body, above all the same
    // operationId.
    const Json payment = {{"operationId", operationId()}, {"amount", "20.00"}, {"payCode", "06"},
        {"roomQuery", "6#312"}, {"paymentPassword", "246810"},
        {"customFields", {{"areaId", "01"}, {"buildingId", "06"}, {"remark", ""}}}};
    const Outcome paid = call(QStringLiteral("electricity/recharge/pay"), payment, false);
    QCOMPARE(campusVerdict(paid), "success");
    const campus::PaymentOrder order = campus::PaymentOrder::fromJson(std::get<Json>(paid));
    // Pay code 06 settles the order at once from the card, so the result names no cashier and the
    // balance can be checked straight away.
    QCOMPARE(order.payResult().resultType(), campus::PaymentResultType::balancePayment);
    QCOMPARE(cashBalanceCents(), before - 2000);

    // The payment is the newest transaction.
    const Outcome page = call(QStringLiteral("campus-card/transactions"),
        Json {{"pageNo", 1}, {"pageSize", 20}, {"tradeType", "1,2,3"}});
    QCOMPARE(campusVerdict(page), "success");
    // The list comes newest first, so the payment just made is at its head.
    const auto newest = campus::TransactionPage::fromJson(std::get<Json>(page)).transactions().constFirst();
    // Money leaving the card has a minus sign.
    QCOMPARE(newest.amount(), QStringLiteral("-20.00"));
    QCOMPARE(newest.summary(), QStringLiteral("电费充值"));

    // A retry of the same payment answers the same order and is not charged again.
    const Outcome retried = call(QStringLiteral("electricity/recharge/pay"), payment, false);
    QCOMPARE(campusVerdict(retried), "success");
    // The whole reply is compared, so the retry may not create a second order or change a field of
    // the first.
    QCOMPARE_JSON(std::get<Json>(retried), std::get<Json>(paid));
    QCOMPARE(cashBalanceCents(), before - 2000);
}

void TestDevBackendCampus::electricityPaidThroughTheCashier()
{
    // Adds a second way to pay for electricity; without it the config lists a single method, as
    // the end of this test checks.
    QVERIFY(m_backend.control(Json {{"scenario", "campus_electricity_cashier"}}));
    const Outcome config = call(QStringLiteral("electricity/recharge/config"), Json {{"roomQuery", "6#312"}});
    QCOMPARE(campusVerdict(config), "success");
    const auto methods = campus::ElectricityRechargeConfig::fromJson(std::get<Json>(config)).payMethods();
    QCOMPARE(methods.size(), 2);
    QCOMPARE(methods.at(1).code(), QStringLiteral("02"));

    // Ordered without a password; nothing moves until the cashier is paid.
    const qint64 balance = cashBalanceCents();
    // Balance and meter are both read before ordering, since the test has to tell apart the order,
    // which changes neither, and the payment, which changes only the meter.
    const QString reading = roomReading("6#312");
    const Outcome ordered = call(QStringLiteral("electricity/recharge/pay"),
        Json {{"operationId", operationId()}, {"amount", "28.00"}, {"payCode", "02"}, {"roomQuery", "6#312"},
            {"customFields", {{"areaId", "01"}, {"buildingId", "06"}, {"remark", ""}}}},
        false);
    QCOMPARE(campusVerdict(ordered), "success");
    const campus::PaymentOrder order = campus::PaymentOrder::fromJson(std::get<Json>(ordered));
    QCOMPARE(order.payResult().resultType(), campus::PaymentResultType::h5);
    // The link must lead to the h5 cashier on the card origin, with an order number that begins
    // with E.
    QVERIFY(order.payResult().h5Url()->toString().startsWith(QLatin1String(qihe::build::kCardOrigin) + "/cashier/h5?orderNo=E"));
    QCOMPARE(cashBalanceCents(), balance);
    QCOMPARE(roomReading("6#312"), reading);

    // Paid at the cashier: the meter is credited (28 yuan at 0.56 a kWh), the card is not touched.
    QVERIFY(m_backend.control(Json {{"scenario", "cashier_pay"}}));
    // 28.00 / 0.56 gives 50 kWh. The sum is written with two decimals to match the text of the
    // reading: 86.40 would become 136.40.
    QCOMPARE(roomReading("6#312"), QString::number(reading.toDouble() + 50, 'f', 2));
    QCOMPARE(cashBalanceCents(), balance);

    // campus_reset takes the cashier away again.
    QVERIFY(m_backend.control(Json {{"scenario", "campus_reset"}}));
    const Outcome plain = call(QStringLiteral("electricity/recharge/config"), Json {{"roomQuery", "6#312"}});
    QCOMPARE(campus::ElectricityRechargeConfig::fromJson(std::get<Json>(plain)).payMethods().size(), 1);
}

// Each row spoils one part of a payment that would otherwise go through. Malformed input is
// answered with 400, while a well-formed request that is turned down gets 422.
void TestDevBackendCampus::refusedPayments_data()
{
    QTest::addColumn<QByteArray>("changes"); // merged into a valid electricity payment
    QTest::addColumn<QString>("expected");
    QTest::addRow("wrong payment password")
        << QByteArray(R"({"paymentPassword":"000000"})") << "422 payment_rejected";
    QTest::addRow("more than the balance")
        << QByteArray(R"({"amount":"99999.00"})") << "422 payment_rejected";
    QTest::addRow("zero amount") << QByteArray(R"({"amount":"0.00"})") << "400 invalid_input";
    QTest::addRow("three decimals") << QByteArray(R"({"amount":"1.005"})") << "400 invalid_input";
    // This code is refused because init() has just taken the cashier away; under
    // campus_electricity_cashier the same code is accepted.
    QTest::addRow("other pay code") << QByteArray(R"({"payCode":"02"})") << "400 invalid_input";
    QTest::addRow("unknown room") << QByteArray(R"({"roomQuery":"9#999"})") << "422 school_rejected";
    // A field holding just a space counts as blank. The object replaces customFields as a whole,
    // so this row sends no remark either.
    QTest::addRow("required field blank")
        << QByteArray(R"({"customFields":{"areaId":" ","buildingId":"06"}})") << "400 invalid_input";
}

void TestDevBackendCampus::refusedPayments()
{
    QFETCH(QByteArray, changes);
    QFETCH(QString, expected);
    const qint64 before = cashBalanceCents();
    Json payment = {{"operationId", operationId()}, {"amount", "20.00"}, {"payCode", "06"},
        {"roomQuery", "6#312"}, {"paymentPassword", "246810"},
        {"customFields", {{"areaId", "01"}, {"buildingId", "06"}, {"remark", ""}}}};
    const Json overrides = Json::parse(changes.toStdString());
    // Replaces whole top-level members and does not merge nested ones.
    for (const auto &member : overrides.items())
        payment[member.key()] = member.value();
    QCOMPARE(campusVerdict(call(QStringLiteral("electricity/recharge/pay"), payment, false)), expected);
    // A refusal must leave the card as it was, whichever check turned the payment down.
    QCOMPARE(cashBalanceCents(), before);
}

QIHE_TEST_GUILESS_MAIN(TestDevBackendCampus)
void TestDevBackendCampus::aCashierSpendsFromTheCard()
{
    // The spending below is made through control(), not as a call of the student, so the balance
    // is read first and each amount is then measured against it.
    const qint64 before = cashBalanceCents();
    QVERIFY(m_backend.control(Json {{"scenario", "campus_spend"}, {"amount", "12.50"}, {"merchant", "第三食堂"}}));
    QCOMPARE(cashBalanceCents(), before - 1250);
    const Outcome page = call(QStringLiteral("campus-card/transactions"),
        Json {{"pageNo", 1}, {"pageSize", 20}, {"tradeType", "1,2,3"}});
    QCOMPARE(campusVerdict(page), "success");
    const auto newest = campus::TransactionPage::fromJson(std::get<Json>(page)).transactions().constFirst();
    QCOMPARE(newest.amount(), QStringLiteral("-12.50"));
    QCOMPARE(newest.merchantName(), QStringLiteral("第三食堂"));

    // Without a merchant the canteen is named; the payment code shows the balance after.
    QVERIFY(m_backend.control(Json {{"scenario", "campus_spend"}, {"amount", "3"}}));
    // Both amounts are now gone: 1250 + 300 = 1550 cents. The bare "3" shows that an amount may be
    // written without decimals.
    QCOMPARE(cashBalanceCents(), before - 1550);
    const Outcome code = call(QStringLiteral("campus-card/payment-code"), Json {{"qrcodeType", "1"}});
    QCOMPARE(campusVerdict(code), "success");
    // Turns cents back into the text form of the code's balance; two fixed decimals keep the last
    // zero, so 18450 becomes "184.50".
    QCOMPARE(campus::CampusCode::fromJson(std::get<Json>(code), instantNow()).balance(),
        QString::number(double(before - 1550) / 100.0, 'f', 2));
}

// These bodies go to control() as they stand, so each one names its scenario. Using Json as a
// column type relies on the metatype support included above.
void TestDevBackendCampus::refusedSpending_data()
{
    QTest::addColumn<Json>("body");

    QTest::addRow("no amount") << Json {{"scenario", "campus_spend"}};
    // An amount has to be a text, as in the payment calls; even a sensible number is refused.
    QTest::addRow("amount as a number") << Json {{"scenario", "campus_spend"}, {"amount", 12.5}};
    QTest::addRow("zero") << Json {{"scenario", "campus_spend"}, {"amount", "0.00"}};
    QTest::addRow("negative") << Json {{"scenario", "campus_spend"}, {"amount", "-1.00"}};
    // Finer than a cent, so it cannot be booked exactly; it must be refused and not rounded.
    QTest::addRow("three decimals") << Json {{"scenario", "campus_spend"}, {"amount", "1.005"}};
    QTest::addRow("more than the balance") << Json {{"scenario", "campus_spend"}, {"amount", "99999.00"}};
    // Leaving the merchant out is allowed, as the test above shows, but giving an empty one is
    // not.
    QTest::addRow("empty merchant") << Json {{"scenario", "campus_spend"}, {"amount", "1.00"}, {"merchant", ""}};
    // A name of 121 letters must be refused, not shortened.
    QTest::addRow("merchant too long")
        << Json {{"scenario", "campus_spend"}, {"amount", "1.00"}, {"merchant", std::string(121, 'm')}};
    QTest::addRow("merchant not a text") << Json {{"scenario", "campus_spend"}, {"amount", "1.00"}, {"merchant", 7}};
}

void TestDevBackendCampus::refusedSpending()
{
    QFETCH(Json, body);

    const qint64 before = cashBalanceCents();
    // Here control() has to report failure; the balance is read again afterwards to show that
    // nothing was booked before the refusal.
    QVERIFY(!m_backend.control(body));
    QCOMPARE(cashBalanceCents(), before);
}

#include "tst_dev_backend_campus.moc"
