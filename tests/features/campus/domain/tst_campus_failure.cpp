/*
 * Exercises how campus failures are built, mapped and compared. An error enters campusFailure() as
 * a campus failure, a foreign exception or an exception_ptr, together with an operation name, and
 * comes out as a failure bound to that operation. Campus failures keep their kind, message and
 * code, while foreign errors become an invalidResponse failure with a fixed message. Equality goes
 * by identity and not by fields, so the tests compare fields one by one, or toString() where two
 * separately built failures should agree.
 */
#include "core/text/json.h"
#include "features/campus/domain/campus_failure.h"
#include "support/test_main.h"

#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::campus;

// Lets the enum travel through QVariant in the data table. The macro specialises a Qt template, so
// it has to stand at global scope with the full name.
Q_DECLARE_METATYPE(qihe::campus::CampusFailureKind)

namespace {

// Fills both optional fields, so that a mapping can be seen to replace the operation and keep the
// code. Each call constructs anew: two results have the same fields but do not compare equal.
CampusFailure examsFailure()
{
    return CampusFailure(CampusFailureKind::server, QStringLiteral("教务系统繁忙，请稍后重试"),
        {.operation = QStringLiteral("jw.exams"), .code = QStringLiteral("school_busy")});
}

// What a record reader raises when it copies a member with a plain type check.
std::exception_ptr typeErrorOfReply()
{
    // parse() and at() succeed here; get<std::string>() on the number 12 is what throws, and it
    // throws the JSON library's own type, not a CampusFailure.
    try {
        const Json reply = Json::parse(R"({"amount": 12})");
        (void)reply.at("amount").get<std::string>();
    } catch (...) {
        // The pointer keeps the exception alive after this handler ends, so it can be stored in a
        // data row.
        return std::current_exception();
    }
    return {};
}

} // namespace

// The one failure type of the campus side: kinds, the mapping of caught errors, identity.
class TestCampusFailure : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void kindText_data()
    {
        QTest::addColumn<CampusFailureKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addRow("validation") << CampusFailureKind::validation << "CampusFailureKind.validation";
        QTest::addRow("unauthenticated") << CampusFailureKind::unauthenticated << "CampusFailureKind.unauthenticated";
        QTest::addRow("forbidden") << CampusFailureKind::forbidden << "CampusFailureKind.forbidden";
        QTest::addRow("network") << CampusFailureKind::network << "CampusFailureKind.network";
        QTest::addRow("server") << CampusFailureKind::server << "CampusFailureKind.server";
        QTest::addRow("rejected") << CampusFailureKind::rejected << "CampusFailureKind.rejected";
        QTest::addRow("invalidResponse") << CampusFailureKind::invalidResponse << "CampusFailureKind.invalidResponse";
        QTest::addRow("cancelled") << CampusFailureKind::cancelled << "CampusFailureKind.cancelled";
        QTest::addRow("outcomeUnknown") << CampusFailureKind::outcomeUnknown << "CampusFailureKind.outcomeUnknown";
    }
    // clang-format on

    void kindText()
    {
        QFETCH(CampusFailureKind, kind);
        QFETCH(QString, text);
        QCOMPARE(textOf(kind), text);
    }

    void kindOrder()
    {
        // Stored and compared by position elsewhere: the order is part of the type.
        QCOMPARE(int(CampusFailureKind::validation), 0);
        // Counting the rows of kindText_data() from 0, invalidResponse is the seventh and gets 6,
        // outcomeUnknown the ninth and gets 8. A kind inserted ahead of either one shifts its
        // number and fails here.
        QCOMPARE(int(CampusFailureKind::invalidResponse), 6);
        QCOMPARE(int(CampusFailureKind::outcomeUnknown), 8);
    }

    void campusFailureRenamesTheOperation()
    {
        const CampusFailure original = examsFailure();
        const CampusFailure mapped = campusFailure(original, QStringLiteral("jw.grades"));
        QCOMPARE(mapped.kind(), CampusFailureKind::server);
        QCOMPARE(mapped.message(), QStringLiteral("教务系统繁忙，请稍后重试"));
        QCOMPARE(mapped.code(), std::optional<QString>(QStringLiteral("school_busy")));
        QCOMPARE(mapped.operation(), std::optional<QString>(QStringLiteral("jw.grades")));
        // The mapping returns a failure with its own identity, and the next line shows that the
        // original keeps its operation.
        QVERIFY(mapped != original);
        QCOMPARE(original.operation(), std::optional<QString>(QStringLiteral("jw.exams")));

        // Caught as a pointer, through a base reference, or named by forOperation(): the same.
        const CampusFailure fromPointer
            = campusFailure(std::make_exception_ptr(original), QStringLiteral("jw.grades"));
        QCOMPARE(fromPointer.kind(), CampusFailureKind::server);
        QCOMPARE(fromPointer.code(), original.code());
        QCOMPARE(fromPointer.operation(), std::optional<QString>(QStringLiteral("jw.grades")));
        // With the static type reduced to std::exception, the mapping has only the dynamic type to
        // recognise a campus failure by.
        const std::exception &asBase = original;
        QCOMPARE(campusFailure(asBase, QStringLiteral("jw.grades")).operation(), mapped.operation());
        QCOMPARE(original.forOperation(QStringLiteral("jw.grades")).toString(), mapped.toString());
    }

    void campusFailureOfInvalidInputTakesTheOperation()
    {
        try {
            invalidInput(QStringLiteral("请输入充值金额"));
        } catch (const CampusFailure &failure) {
            QCOMPARE(failure.kind(), CampusFailureKind::validation);
            QCOMPARE(failure.message(), QStringLiteral("请输入充值金额"));
            QVERIFY(!failure.operation());
            QVERIFY(!failure.code());
            const CampusFailure mapped = campusFailure(failure, QStringLiteral("newcard.recharge"));
            QCOMPARE(mapped.kind(), CampusFailureKind::validation);
            QCOMPARE(mapped.operation(), std::optional<QString>(QStringLiteral("newcard.recharge")));
            // Leaves before the QFAIL below, which is reached only when invalidInput() comes back
            // without throwing.
            return;
        }
        QFAIL("invalidInput returned");
    }

    void foreignErrorsBecomeMalformedReplies_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addRow("json type error") << typeErrorOfReply();
        QTest::addRow("runtime error") << std::make_exception_ptr(std::runtime_error("bad state"));
        // An int has no what() and is not matched by a handler for std::exception, so it needs a
        // catch-all.
        QTest::addRow("not an exception") << std::make_exception_ptr(42);
        // Rethrowing a null exception_ptr is undefined, so this case has to be told apart before
        // any rethrow.
        QTest::addRow("no error") << std::exception_ptr();
    }

    void foreignErrorsBecomeMalformedReplies()
    {
        QFETCH(std::exception_ptr, error);
        const CampusFailure failure = campusFailure(error, QStringLiteral("newcard.balance"));
        QCOMPARE(failure.kind(), CampusFailureKind::invalidResponse);
        QCOMPARE(failure.message(), QStringLiteral("数据格式异常，请稍后重试"));
        QCOMPARE(failure.operation(), std::optional<QString>(QStringLiteral("newcard.balance")));
        QVERIFY(!failure.code());
        // Same kind as the shared failure, yet a different message and identity: a reader's
        // refusal and a foreign error stay distinguishable.
        QVERIFY(failure != invalidResponseFailure());
    }

    void foreignErrorByReference()
    {
        const std::out_of_range error("no member");
        const CampusFailure failure = campusFailure(error, QStringLiteral("jw.profile"));
        QCOMPARE(failure.kind(), CampusFailureKind::invalidResponse);
        QCOMPARE(failure.message(), QStringLiteral("数据格式异常，请稍后重试"));
    }

    void sharedInvalidResponse()
    {
        const CampusFailure &failure = invalidResponseFailure();
        QCOMPARE(failure.kind(), CampusFailureKind::invalidResponse);
        QCOMPARE(failure.message(), QStringLiteral("服务器数据不完整，请稍后重试"));
        QVERIFY(!failure.operation());
        QVERIFY(!failure.code());
        // Each call must hand out the same identity, because callers recognise a refused field by
        // comparing with this failure.
        QCOMPARE(invalidResponseFailure().identity(), failure.identity());

        // Passing through an operation makes a new failure and leaves the shared one untouched.
        const CampusFailure mapped = campusFailure(failure, QStringLiteral("jw.schedule"));
        QCOMPARE(mapped.message(), failure.message());
        QVERIFY(mapped != failure);
        QVERIFY(!invalidResponseFailure().operation());
    }

    // Construction gives a fresh identity, even for equal fields; copying, assigning and moving
    // carry the source's identity along. This is what lets a failure still be recognised after it
    // was thrown and caught.
    void identity()
    {
        const CampusFailure first(CampusFailureKind::network, QStringLiteral("网络连接失败"));
        const CampusFailure equalFields(CampusFailureKind::network, QStringLiteral("网络连接失败"));
        CampusFailure copy = first;
        QVERIFY(copy == first);
        QVERIFY(equalFields != first);
        copy = equalFields;
        QVERIFY(copy == equalFields);
        const CampusFailure moved = std::move(copy);
        QVERIFY(moved == equalFields);
    }

    // The text holds the kind and whichever of operation and code are set, and leaves the message
    // out. With neither set, only the kind stands in the brackets. what() gives the same form as
    // UTF-8.
    void description()
    {
        QCOMPARE(examsFailure().toString(),
            QStringLiteral(
                "CampusFailure(CampusFailureKind.server, operation: jw.exams, code: school_busy)"));
        QCOMPARE(QString::fromUtf8(invalidResponseFailure().what()),
            QStringLiteral("CampusFailure(CampusFailureKind.invalidResponse)"));
    }
};

// Q_OBJECT is used in a .cpp, so the moc output has to be included after the class.
QIHE_TEST_GUILESS_MAIN(TestCampusFailure)
#include "tst_campus_failure.moc"
