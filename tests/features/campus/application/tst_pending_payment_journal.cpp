/*
 * Checks how a pending payment journal is written as JSON text and how stored text becomes a
 * payment state again. Both tests are table-driven: one starts from a journal object, compares its
 * text and then restores it, the other feeds hand-written text straight to restore(). A restored
 * state is flattened by describe() into one JSON line and compared with a line built by
 * expected(), so phase, members, failure kind and message are all checked in a single comparison.
 * Refused text is marked by an empty expected string.
 */
#include "features/campus/application/pending_payment_journal.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace Qt::StringLiterals;

// Lets a journal be the value of a QTest data column. The macro has to stand at global scope,
// outside any namespace, and ahead of the first use of the type in a column.
Q_DECLARE_METATYPE(qihe::campus::PendingPaymentJournal)

namespace {

// Copies by explicit length, since a QLatin1String need not end in a null byte. The bytes are
// taken over unconverted, so the result is valid UTF-8 only for ASCII names.
std::string utf8(QLatin1String text)
{
    return std::string(text.data(), size_t(text.size()));
}

// The restored state in one line: members only when present, so a table row can spell it out.
QString describe(const PaymentState &state)
{
    // The expected strings list members in the order they are assigned here, not alphabetically,
    // so the comparison depends on both the order of these statements and the object keeping it.
    Json object = Json::object();
    object["phase"] = utf8(nameOf(state.phase()));
    if (state.operation())
        object["operation"] = utf8(nameOf(*state.operation()));
    if (state.operationId())
        object["operationId"] = toUtf8(*state.operationId());
    if (state.amount())
        object["amount"] = toUtf8(*state.amount());
    if (state.room())
        object["room"] = toUtf8(*state.room());
    if (state.otherStudentId())
        object["otherStudentId"] = toUtf8(*state.otherStudentId());
    // Only the presence of an order is recorded. No table row expects this member, so a restored
    // state that carried an order would fail its row.
    if (state.order())
        object["order"] = true;
    if (state.failure()) {
        object["failure"] = utf8(nameOf(state.failure()->kind()));
        object["message"] = toUtf8(state.failure()->message());
    }
    // Dumped without indentation, which gives the compact form that the table rows spell out.
    return fromUtf8(object.dump());
}

// Compared word for word with the restored failure message, so a change of wording in the journal
// has to be repeated here. The tables pair this text with the kind outcomeUnknown and kRetry with
// rejected.
const char *const kCheck = "上次充值结果尚未核对，请先查看余额和交易记录";
const char *const kRetry = "上次充值尚未提交，可修改后重试";

// Table texts write JSON with single quotes, which become double quotes.
QString journalText(const char *text)
{
    // Replaces every single quote, so a text passed through here cannot contain a real apostrophe.
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

// Takes an object left open, without its closing brace, and appends the failure, the message and
// the brace. For example {'phase':'outcomeUnknown' with its quotes doubled becomes a complete
// object ending in "message":"..."}.
QString expected(const QString &members, const char *kind, const char *message)
{
    // Both values go into one arg() call, so a percent sign followed by a digit inside a value
    // would not be taken for a placeholder.
    return members
        + journalText(",'failure':'%1','message':'%2'}").arg(QLatin1String(kind), QString::fromUtf8(message));
}

} // namespace

// QTest pairs each test with the slot of the same name plus _data and runs it once per row, so the
// two must be renamed together.
class TestPendingPaymentJournal : public QObject
{
    Q_OBJECT

private slots:
    // The stored text is exact (members, order, compact form, escaping), and it reads back into
    // the state of the next session.
    void writesAndReadsBack_data()
    {
        // Each row must stream its values in the order of these columns, and QFETCH finds them by
        // these names and types.
        QTest::addColumn<PendingPaymentJournal>("journal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("restored");

        const auto card = PaymentOperation::cardRecharge;
        const auto electricity = PaymentOperation::electricity;
        // The spaces around 50 must survive both writing and restoring: the journal does not trim
        // the amount.
        QTest::addRow("card top-up for oneself")
            << PendingPaymentJournal(card, u"id-1"_s, u" 50 "_s)
            << journalText("{'operation':'cardRecharge','operationId':'id-1','amount':' 50 '}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'cardRecharge','operationId':'id-1','amount'"
                          ":' 50 '"),
                   "outcomeUnknown", kCheck);
        QTest::addRow("card top-up for another student")
            << PendingPaymentJournal(card, u"id-2"_s, u"50"_s, std::nullopt, u"2023011234"_s)
            << journalText("{'operation':'cardRecharge','operationId':'id-2','amount':'50','otherStudentId':'"
                 "2023011234'}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'cardRecharge','operationId':'id-2','amount'"
                          ":'50','otherStudentId':'2023011234'"),
                   "outcomeUnknown", kCheck);
        // A null QString inside the optional still counts as present: it is written as '' and
        // comes back as an empty member, unlike the first row, where the member is absent.
        QTest::addRow("other student id trimmed to nothing")
            << PendingPaymentJournal(card, u"id-3"_s, u"50"_s, std::nullopt, QString())
            << journalText("{'operation':'cardRecharge','operationId':'id-3','amount':'50','otherStudentId':''}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'cardRecharge','operationId':'id-3','amount'"
                          ":'50','otherStudentId':''"),
                   "outcomeUnknown", kCheck);
        QTest::addRow("electricity")
            << PendingPaymentJournal(electricity, u"id-4"_s, u"20"_s, u"B3-0512"_s)
            << journalText("{'operation':'electricity','operationId':'id-4','amount':'20','room':'B3-0512'}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'electricity','operationId':'id-4','amount':"
                          "'20','room':'B3-0512'"),
                   "outcomeUnknown", kCheck);
        QTest::addRow("retryable, texts escaped only where JSON needs it")
            << PendingPaymentJournal(electricity, u"id-5"_s, u"2\"0\\"_s, u"北区3-512"_s).retryable()
            << "{\"operation\":\"electricity\",\"operationId\":\"id-5\",\"amount\":\"2\\\"0\\\\\",\"room\":"
               "\"北区3-512\",\"retryable\":true}"
            << expected("{\"phase\":\"failed\",\"operation\":\"electricity\",\"operationId\":\"id-5\","
                        "\"amount\":\"2\\\"0\\\\\",\"room\":\"北区3-512\"",
                   "rejected", kRetry);
    }

    void writesAndReadsBack()
    {
        QFETCH(PendingPaymentJournal, journal);
        QFETCH(QString, text);
        QFETCH(QString, restored);

        QCOMPARE(journal.text(), text);
        // Restores from the table's text, which equals the journal's own here, because a failed
        // QCOMPARE has already left the function.
        const auto state = PendingPaymentJournal::restore(text);
        QVERIFY(state);
        QCOMPARE(describe(*state), restored);
    }

    // Texts a journal may hold after an older version, a crash or a bad write. An empty
    // expectation means the reader refuses the text.
    void restoresStoredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("restored");

        // The flag alone selects the rejected failure and retry message, but the phase becomes
        // failed only when an operation id is there too. Without one it stays outcomeUnknown.
        QTest::addRow("retryable without an operation id: open outcome, retry message")
            << journalText("{'operation':'electricity','amount':'5','room':'B3','retryable':true}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'electricity','amount':'5','room':'B3'"),
                   "rejected", kRetry);
        QTest::addRow("retryable with a null operation id")
            << journalText("{'operation':'cardRecharge','operationId':null,'amount':'5','retryable':true}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'cardRecharge','amount':'5'"), "rejected",
                   kRetry);
        // Only the JSON value true sets the flag. A value of another type is treated like false
        // and does not make the text unreadable.
        QTest::addRow("retryable as text is not retryable")
            << journalText("{'operation':'cardRecharge','operationId':'a','amount':'5','retryable':'true'}")
            << expected(
                   journalText("{'phase':'outcomeUnknown','operation':'cardRecharge','operationId':'a','amount':'5'"),
                   "outcomeUnknown", kCheck);
        QTest::addRow("retryable 1 is not retryable")
            << journalText("{'operation':'cardRecharge','operationId':'a','retryable':1}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'cardRecharge','operationId':'a'"),
                   "outcomeUnknown", kCheck);
        QTest::addRow("retryable false")
            << journalText("{'operation':'cardRecharge','operationId':'a','retryable':false}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'cardRecharge','operationId':'a'"),
                   "outcomeUnknown", kCheck);
        // An unrecognised, mistyped or missing operation falls back to electricity instead of
        // refusing the text, so the remaining members are still restored.
        QTest::addRow("unknown operation counts as electricity")
            << journalText("{'operation':'gas','operationId':'a','amount':'1'}")
            << expected(
                   journalText("{'phase':'outcomeUnknown','operation':'electricity','operationId':'a','amount':'1'"),
                   "outcomeUnknown", kCheck);
        QTest::addRow("operation of another type counts as electricity")
            << journalText("{'operation':1,'operationId':'a'}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'electricity','operationId':'a'"),
                   "outcomeUnknown", kCheck);
        QTest::addRow("empty object")
            << journalText("{}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'electricity'"), "outcomeUnknown", kCheck);
        QTest::addRow("nulls count as absent")
            << journalText("{'operation':'cardRecharge','operationId':null,'amount':null,'room':null,'otherStudentId':"
                 "null}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'cardRecharge'"), "outcomeUnknown", kCheck);
        QTest::addRow("unknown members are ignored")
            << journalText("{'note':[1,2],'operation':'cardRecharge','operationId':'a','extra':{'x':1}}")
            << expected(journalText("{'phase':'outcomeUnknown','operation':'cardRecharge','operationId':'a'"),
                   "outcomeUnknown", kCheck);

        // From here on the text is refused. Amount, operation id, room and other student id may be
        // absent or null, but any other non-string value rejects the whole journal, in contrast to
        // the lenient operation and retryable.
        QTest::addRow("amount as a number")
            << journalText("{'operation':'cardRecharge','operationId':'a','amount':50}") << "";
        QTest::addRow("operation id as a number") << journalText("{'operation':'cardRecharge','operationId':7}") << "";
        QTest::addRow("room as an object")
            << journalText("{'operation':'electricity','operationId':'a','room':{}}") << "";
        // The missing operation is not the cause of the refusal, since even {} is accepted above;
        // the false value is.
        QTest::addRow("other student id as a flag") << journalText("{'operationId':'a','otherStudentId':false}") << "";
        // The top level must be an object. A list is refused even when it holds a usable one, and
        // so are a bare string and a bare null.
        QTest::addRow("a list") << journalText("[{'operation':'cardRecharge'}]") << "";
        QTest::addRow("a string") << journalText("'cardRecharge'") << "";
        QTest::addRow("null") << "null"
                              << "";
        QTest::addRow("cut short") << journalText("{'operation':'cardRecharge','operat") << "";
        // The complete object at the front is not salvaged: the whole text has to be one JSON
        // value.
        QTest::addRow("trailing text") << journalText("{'operation':'cardRecharge'} x") << "";
        QTest::addRow("empty text") << ""
                                    << "";
    }

    void restoresStoredText()
    {
        QFETCH(QString, text);
        QFETCH(QString, restored);

        const auto state = PendingPaymentJournal::restore(text);
        if (restored.isEmpty()) {
            // The message is built only from a state that exists, so an empty result is not
            // dereferenced. On failure it shows what was wrongly accepted.
            QVERIFY2(!state, qPrintable(state ? describe(*state) : QString()));
            // Without this return, a correctly refused row would go on to fail the check below.
            return;
        }
        QVERIFY(state);
        QCOMPARE(describe(*state), restored);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QIHE_TEST_GUILESS_MAIN(TestPendingPaymentJournal)
#include "tst_pending_payment_journal.moc"
