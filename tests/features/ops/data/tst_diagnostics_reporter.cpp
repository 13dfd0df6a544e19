// Error reports: their fields, how they are cut, identified and throttled, and the error context
// kept for feedback.

#include "core/async/clock.h"
#include "core/network/v2_failure.h"
#include "features/ops/data/diagnostics_reporter.h"
#include "support/test_main.h"

#include <QCryptographicHash>
#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace std::chrono_literals;

// Needed so that errorsAreNamedByTheirType can hold exception pointers in a data column and read
// them back with QFETCH. The macro has to stand outside any namespace and before the first use of
// the type as a column.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Passed to each reporter in this class. The samples in everyTextIsRedacted start with qh2_, so
// changing this list means changing them too.
const QStringList kPrefixes = {QStringLiteral("qh2_"), QStringLiteral("qh2r_")};

// Keeps the error type the same, so that two reports built with it differ only in message, stack
// trace, level or route.
ReportedError failure(const QString &message)
{
    return {QStringLiteral("V2Failure"), message};
}

// A dropped report reads as "<dropped>", so a comparison fails with a readable value instead of
// reading an empty optional. A report that lacks the key makes at() throw, so a missing field
// cannot pass for an empty one.
QString field(const std::optional<Json> &report, const char *key)
{
    return report ? fromUtf8(report->at(key).get<std::string>()) : QStringLiteral("<dropped>");
}

} // namespace

// Each test builds its own manual clock and reporter, so no throttling state or error context
// carries over from another test or data row. Time stands still unless a test moves the clock,
// which lets the limits be checked to the microsecond.
class TestDiagnosticsReporter : public QObject
{
    Q_OBJECT

private slots:
    void aReportHasItsFieldsInOrder()
    {
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        // One input exercises several rules at once: quotes, a tab and a line break must be
        // escaped, the phone number masked, the Chinese text left unescaped, and the route cut at
        // its query.
        const std::optional<Json> report
            = reporter.prepare(failure(QStringLiteral("say \"hi\"\t网络 13800138000")),
                QStringLiteral("#0 main (app.cpp:1)\n#1 start"), QStringLiteral("fatal"),
                QStringLiteral("home/grades?term=2024#top"));
        QVERIFY(report);
        // Compares the whole dump as text, so the order of the members counts as well as their
        // values. The fingerprint is filled in from the report itself; its value is checked
        // separately below.
        const QString expected
            = QStringLiteral("{\"errorType\":\"V2Failure\",\"message\":\"say \\\"hi\\\"\\t网络 "
                             "[已隐藏]\",\"stackTrace\":\"#0 main (app.cpp:1)\\n#1 start\","
                             "\"route\":\"home/grades\",\"fingerprint\":\"%1\",\"level\":\"fatal\"}");
        QCOMPARE(fromUtf8(report->dump()), expected.arg(field(report, "fingerprint")));
        // The digest of the compact array of type, message, first stack line and route, with
        // non-ASCII text written as itself.
        const QByteArray array = QStringLiteral(
            "[\"V2Failure\",\"say \\\"hi\\\"\\t网络 [已隐藏]\",\"#0 main (app.cpp:1)\",\"home/grades\"]")
                                     .toUtf8();
        // The digest is expected as lowercase hex. It covers the masked message and the shortened
        // route, so neither the phone number nor the query influences it.
        QCOMPARE(field(report, "fingerprint"),
            QString::fromLatin1(QCryptographicHash::hash(array, QCryptographicHash::Sha256).toHex()));
    }

    // Puts a secret in each of the type, message, stack trace and route, because each of them
    // reaches the report by its own argument.
    void everyTextIsRedacted()
    {
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        const std::optional<Json> report = reporter.prepare(
            ReportedError {QStringLiteral("qh2_typeSecret"), QStringLiteral("password=hunter2")},
            QStringLiteral("at /home/alice/app\nAuthorization: Bearer qh2_stackSecret"),
            QStringLiteral("error"), QStringLiteral("mine/zhang@example.edu?ticket=ST-1"));
        QVERIFY(report);
        // Searches the whole dump instead of single fields, so a secret that ends up in an
        // unexpected field is found too.
        const QString sent = fromUtf8(report->dump());
        for (const char *secret : {"typeSecret", "hunter2", "alice", "stackSecret", "zhang@", "ST-1"})
            QVERIFY2(!sent.contains(QLatin1String(secret)), secret);
        // Two steps show here: the query with the ticket is cut off, and the address left in the
        // path becomes a mask while "mine/" stays.
        QCOMPARE(field(report, "route"), QStringLiteral("mine/[邮箱]"));
    }

    // Three levels pass through. Anything else is sent as "error", including the empty text and
    // "FATAL", since the match is case-sensitive.
    void levels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("sent");
        QTest::addRow("error") << "error"
                               << "error";
        QTest::addRow("fatal") << "fatal"
                               << "fatal";
        QTest::addRow("warning") << "warning"
                                 << "warning";
        QTest::addRow("info") << "info"
                              << "error";
        QTest::addRow("upper case") << "FATAL"
                                    << "error";
        QTest::addRow("empty") << ""
                               << "error";
    }

    // The reporter is new for each row, so the repeated message "x" is not dropped as a duplicate.
    void levels()
    {
        QFETCH(QString, level);
        QFETCH(QString, sent);
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        QCOMPARE(field(reporter.prepare(failure(QStringLiteral("x")), QString(), level, QStringLiteral("r")),
                     "level"),
            sent);
    }

    // The key column names the report field to compare; the other texts in a row are only filler.
    // The limits shown are 512 for the message, 4096 for the stack trace and 64 for the route.
    void textsAreCutAfterRedaction_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stackTrace");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sent");

        // With 508 letters and a space, 509 places are taken and three of the 512 remain. The mask
        // for 123456 has five characters, so only "[已隐" fits. Cutting before masking would have
        // left the bare digits "123" in the report.
        const QString a508(508, u'a');
        QTest::addRow("message at its limit") << QString(512, u'm') << ""
                                              << "r"
                                              << "message" << QString(512, u'm');
        QTest::addRow("message over its limit") << QString(600, u'm') << ""
                                                << "r"
                                                << "message" << QString(512, u'm');
        QTest::addRow("mask at the cut") << a508 + " 123456"
                                         << ""
                                         << "r"
                                         << "message" << a508 + " [已隐";
        // The result has 512 code points but 513 UTF-16 units, as the emoji takes two. A cut that
        // counted units would split the pair and leave half a character.
        QTest::addRow("character outside the basic plane kept whole")
            << QString(511, u'a') + "😀b"
            << ""
            << "r"
            << "message" << QString(511, u'a') + "😀";
        // The input has 1012 characters, so cutting first would lose ", then". Masked first, it
        // shrinks to 11 characters and the tail survives.
        QTest::addRow("a long secret shrinks before the cut") << "token=" + QString(1000, u'x') + ", then"
                                                              << ""
                                                              << "r"
                                                              << "message"
                                                              << "[已隐藏], then";
        // Only four times the length is checked at all: what lies beyond never reaches the report,
        // however the redaction would have shrunk what comes before it.
        QTest::addRow("text beyond the checked length") << "token=" + QString(3000, u'x') + ", then"
                                                        << ""
                                                        << "r"
                                                        << "message"
                                                        << "[已隐藏]";
        QTest::addRow("stack trace") << "m" << QString(5000, u's') << "r"
                                     << "stackTrace" << QString(4096, u's');
        // The route limit applies to a plain path too, not only after a query has been removed:
        // 100 characters become 64.
        QTest::addRow("route") << "m"
                               << "" << QString(100, u'r') << "route" << QString(64, u'r');
        QTest::addRow("route with a query") << "m"
                                            << ""
                                            << "home/grades?term=1"
                                            << "route"
                                            << "home/grades";
        // The cut falls at whichever of "?" and "#" comes first. Looking for the query alone would
        // leave "a#b".
        QTest::addRow("route with a fragment first") << "m"
                                                     << ""
                                                     << "a#b?c"
                                                     << "route"
                                                     << "a";
        // Nothing is left of such a route, yet the field is still present as an empty text;
        // field() would throw if it were missing.
        QTest::addRow("route made of a query") << "m"
                                               << ""
                                               << "?x=1"
                                               << "route"
                                               << "";
        QTest::addRow("plain route") << "m"
                                     << ""
                                     << "platform"
                                     << "route"
                                     << "platform";
    }

    // Runs one row through a fresh reporter, so throttling cannot drop the report and only the
    // cutting decides the outcome.
    void textsAreCutAfterRedaction()
    {
        QFETCH(QString, message);
        QFETCH(QString, stackTrace);
        QFETCH(QString, route);
        QFETCH(QString, key);
        QFETCH(QString, sent);
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        const std::optional<Json> report
            = reporter.prepare(failure(message), stackTrace, QStringLiteral("error"), route);
        QCOMPARE(field(report, key.toUtf8().constData()), sent);
    }

    // The type has 63 letters and two emoji, 65 code points in all. The first emoji is the 64th
    // and stays whole; the second is dropped. Empty level, route and stack trace do not stop the
    // report.
    void theErrorTypeIsCutToSixtyFourCodePoints()
    {
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        const std::optional<Json> report
            = reporter.prepare(ReportedError {QString(63, u'E') + QStringLiteral("😀😀"), QString()}, QString(),
                QString(), QString());
        QCOMPARE(field(report, "errorType"), QString(63, u'E') + QStringLiteral("😀"));
    }

    void theSameReportIsSentOncePerFiveMinutes()
    {
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        // Level and route are fixed here, so only the message and the stack trace can make two
        // fingerprints differ.
        const auto send = [&reporter](const QString &message, const QString &stack) {
            return reporter.prepare(failure(message), stack, QStringLiteral("error"), QStringLiteral("home"))
                .has_value();
        };
        QVERIFY(send(QStringLiteral("boom"), QStringLiteral("#0 a\n#1 b")));
        // One microsecond short of 300 seconds after the first report, the latest moment at which
        // a repeat must still be dropped.
        clock.advance(299s + 999999us);
        QVERIFY(!send(QStringLiteral("boom"), QStringLiteral("#0 a\n#1 b")));
        // Only the first line of the stack trace tells reports apart.
        QVERIFY(!send(QStringLiteral("boom"), QStringLiteral("#0 a\n#1 elsewhere")));
        // A new first stack line gives a new fingerprint, so this report goes out although type,
        // message and route are unchanged.
        QVERIFY(send(QStringLiteral("boom"), QStringLiteral("#0 elsewhere")));
        // A message that differs only in a masked secret is the same report.
        QVERIFY(send(QStringLiteral("for 2023123456"), QString()));
        // Both numbers are masked before the fingerprint is taken, so the two messages become
        // identical.
        QVERIFY(!send(QStringLiteral("for 2023999999"), QString()));
        // Reaches exactly 300 seconds, where the same report may go out again. If a dropped repeat
        // restarted the wait, the next call would fail.
        clock.advance(1us);
        // Five minutes after the first, not after the dropped repeats.
        QVERIFY(send(QStringLiteral("boom"), QStringLiteral("#0 a\n#1 b")));
    }

    // This limit counts different reports together, on top of the one that holds back repeats of
    // the same report.
    void atMostTwentyReportsInFiveMinutes()
    {
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        // The number makes each message different, so a refusal here comes from the total and not
        // from the duplicate check.
        const auto send = [&reporter](int n) {
            return reporter
                .prepare(
                    failure(QStringLiteral("error %1").arg(n)), QString(), QString(), QStringLiteral("home"))
                .has_value();
        };
        // The twenty reports go out at seconds 0 to 19, so that they later expire one at a time.
        // The clock stands at 20 seconds afterwards.
        for (int n = 0; n < 20; ++n) {
            QVERIFY(send(n));
            clock.advance(1s);
        }
        QVERIFY(!send(20));
        QVERIFY(!send(21));
        // The first expires 300 seconds after it was sent, which frees one place.
        clock.set(async::Instant {} + 300s);
        // At 300 seconds the report from second 0 no longer counts. Nineteen remain, so this one
        // fills the last place and the next is refused.
        QVERIFY(send(22));
        QVERIFY(!send(23));
        clock.set(async::Instant {} + 301s);
        // The report from second 1 has now expired. Number 23 was refused a second ago and still
        // goes out, so a report dropped for the total is not remembered as sent.
        QVERIFY(send(23));
    }

    // The context describes the latest error seen, not the latest one sent. Otherwise feedback
    // written after a repeated error would name an older, different one.
    void theContextFollowsTheLastReportEvenWhenDropped()
    {
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        QCOMPARE(reporter.errorContext(), std::nullopt);

        QVERIFY(
            reporter.prepare(failure(QStringLiteral("a")), QString(), QString(), QStringLiteral("home?x=1")));
        QVERIFY(reporter.prepare(ReportedError {QStringLiteral("CampusFailure"), QStringLiteral("b")},
            QString(), QString(), QStringLiteral("card")));
        QCOMPARE(reporter.errorContext(),
            (ErrorContext {QStringLiteral("CampusFailure"), QStringLiteral("card")}));
        // The clock has not moved and the route is "home" again once its query is cut, so this
        // repeats the first report and is dropped. The context must still move back from "card" to
        // "home".
        QVERIFY(!reporter.prepare(
            failure(QStringLiteral("a")), QString(), QString(), QStringLiteral("home?y=2")));
        QCOMPARE(
            reporter.errorContext(), (ErrorContext {QStringLiteral("V2Failure"), QStringLiteral("home")}));
        // The error type is written under the name lastErrorCode, the shape that the feedback call
        // in tst_ops_api.cpp sends as its diagnostics.
        QCOMPARE(fromUtf8(reporter.errorContext()->toJson().dump()),
            QStringLiteral("{\"lastErrorCode\":\"V2Failure\",\"route\":\"home\"}"));

        reporter.clearContext();
        QCOMPARE(reporter.errorContext(), std::nullopt);
    }

    // The type is expected without its namespace, as in "runtime_error". A thrown value that is no
    // exception object, such as 42, has a type but an empty message, and a null pointer gives
    // "UnknownError".
    void errorsAreNamedByTheirType_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        // The expected message is taken from what() itself, so rewording that text does not break
        // this row.
        QTest::addRow("backend failure")
            << std::make_exception_ptr(network::V2Failure::network()) << "V2Failure"
            << QString::fromUtf8(network::V2Failure::network().what());
        QTest::addRow("standard exception")
            << std::make_exception_ptr(std::runtime_error("boom")) << "runtime_error"
            << "boom";
        QTest::addRow("not an exception") << std::make_exception_ptr(42) << "int"
                                          << "";
        QTest::addRow("none") << std::exception_ptr() << "UnknownError"
                              << "";
    }

    void errorsAreNamedByTheirType()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, type);
        QFETCH(QString, message);
        async::ManualClock clock;
        DiagnosticsReporter reporter(clock, kPrefixes);
        // Uses the overload that takes an exception pointer, which must work out type and message
        // itself instead of receiving a ReportedError.
        const std::optional<Json> report = reporter.prepare(error, QString(), QString(), QString());
        QCOMPARE(field(report, "errorType"), type);
        QCOMPARE(field(report, "message"), message);
    }
};

// The moc file included after this line holds the meta-object code for the class. It is needed
// because a Q_OBJECT class is defined in a source file here and not in a header.
QIHE_TEST_GUILESS_MAIN(TestDiagnosticsReporter)
#include "tst_diagnostics_reporter.moc"
