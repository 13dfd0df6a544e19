/*
 * Reads sample replies into the card-side records and checks the fields, then shows how a single
 * altered member affects the whole reply. For the altered cases changed() loads the sample and
 * edits it by JSON pointer, readerOf() supplies the matching fromJson(), and replyOutcome() turns
 * the result into an empty text, `incomplete` or `malformed`. The record names in the table tie
 * these steps together, so a new record needs an entry in both readerOf() and fixtureOf().
 */
#include "features/campus/domain/campus_code.h"
#include "features/campus/domain/card_account.h"
#include "features/campus/domain/card_recharge_config.h"
#include "features/campus/domain/electricity_account.h"
#include "features/campus/domain/electricity_recharge_config.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/transaction_page.h"
#include "support/test_main.h"

#include "reply_outcome.h"

#include <QTest>

#include <functional>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::campus::testing;
using namespace std::chrono;

// Needed to use the optionals as column types, since test data is stored by meta type.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Reader = std::function<void(const Json &)>;

// A fixed request time keeps the expiry checks independent of the clock. The quarter second shows
// that fractions of a second carry over into the expiry.
const async::Instant requestStart = sys_days(2025y / March / 18) + 11h + 52min + 7s + 250ms;

// The lambdas drop the record they read, because the callers only ask whether and how reading
// fails.
Reader readerOf(const QString &record)
{
    if (record == u"account")
        return [](const Json &o) { CardAccount::fromJson(o); };
    if (record == u"page")
        return [](const Json &o) { TransactionPage::fromJson(o); };
    if (record == u"code")
        return [](const Json &o) { CampusCode::fromJson(o, requestStart); };
    if (record == u"electricity")
        return [](const Json &o) { ElectricityAccount::fromJson(o); };
    if (record == u"card config")
        return [](const Json &o) { CardRechargeConfig::fromJson(o); };
    if (record == u"electricity config")
        return [](const Json &o) { ElectricityRechargeConfig::fromJson(o); };
    // Ends the program on a name that matches no branch; as qFatal() does not return, no value is
    // needed after it.
    qFatal("unknown record");
}

const char *fixtureOf(const QString &record)
{
    if (record == u"account")
        return "card_balance.json";
    if (record == u"page")
        return "transactions_page.json";
    if (record == u"code")
        return "campus_code.json";
    if (record == u"electricity")
        return "electricity_account.json";
    if (record == u"card config")
        return "card_recharge_config.json";
    // The electricity config is not compared by name: whatever matched no branch above ends here.
    // Unknown names are caught by readerOf().
    return "electricity_recharge_config.json";
}

// The sample reply of `record` with one change: `pointer` (a JSON pointer) set to `value`, or
// removed when `value` is empty.
Json changed(const QString &record, const QString &pointer, const QString &value)
{
    Json reply = fixture(fixtureOf(record));
    // This sample wraps its accounts in a list. Taking out the first one lets the pointers start
    // at the account itself, as in "/balance". The JSON library's assignment takes its argument by
    // value, so the child is copied before the old tree goes.
    if (record == u"account")
        reply = reply["accounts"][0];
    const Json::json_pointer at(pointer.toStdString());
    // An empty `value` means removal, while an empty JSON text is written as two quotes and is set
    // like any other value. To remove "/payMethods/1/code", the parent "/payMethods/1" is looked
    // up and "code" erased from it. Erasing goes by key, so only object members can be removed,
    // not list elements.
    if (value.isEmpty())
        reply[at.parent_pointer()].erase(at.back());
    else
        reply[at] = parseJson(value);
    return reply;
}

} // namespace

// The card-side records: the sample replies, and how one bad member refuses a whole reply.
class TestCardRecords : public QObject
{
    Q_OBJECT

private slots:
    void readsCardBalance()
    {
        const Json reply = fixture("card_balance.json");
        const auto accounts = listValue<CardAccount>(member(reply, "accounts"), &CardAccount::fromJson);
        // The extra brackets keep the commas inside the braces from being taken as separate macro
        // arguments.
        QCOMPARE(accounts,
            (QList {CardAccount(QStringLiteral("主钱包"), QStringLiteral("56.78")),
                CardAccount(QStringLiteral("补助钱包"), QStringLiteral("0"))}));
    }

    void readsTransactionsPage()
    {
        const auto page = TransactionPage::fromJson(fixture("transactions_page.json"));
        QCOMPARE(page.pageNo(), qint64(1));
        QCOMPARE(page.pageSize(), qint64(20));
        // Checked ahead of the at() calls below, which need both elements to exist.
        QCOMPARE(page.transactions().size(), 2);
        const CardTransaction &meal = page.transactions().at(0);
        // Time, amount and refund mark stay texts as sent, so the amount keeps its trailing zero.
        QCOMPARE(meal,
            CardTransaction(QStringLiteral("2025-03-18 11:52:07"), QStringLiteral("消费"),
                QStringLiteral("第一食堂二楼"), QStringLiteral("-12.50"), QStringLiteral("否"),
                QStringLiteral("202503181152070031")));
        // A refund mark sent as a number keeps its decimal text.
        QCOMPARE(page.transactions().at(1).isRefund(), QStringLiteral("0"));
    }

    void readsCampusCode()
    {
        const auto code = CampusCode::fromJson(fixture("campus_code.json"), requestStart);
        QCOMPARE(code.qrcode(), QStringLiteral("QHCARD-4f1c9e7a2b3d-000118"));
        QCOMPARE(code.userName(), QStringLiteral("张三"));
        QVERIFY(code.displayInfo());
        QVERIFY(!code.displayBalance());
        // Counted from the start of the request, to the microsecond.
        QCOMPARE(code.expiresAt(), requestStart + 60s);
        // The end is exclusive: with 60 seconds from 11:52:07.250 the code is still valid one
        // microsecond before 11:53:07.250 and expired at that very instant.
        QVERIFY(!code.isExpired(requestStart + 60s - 1us));
        QVERIFY(code.isExpired(requestStart + 60s));
        // The code is a credential, so the text form must reveal neither it nor the name.
        QCOMPARE(code.toString(), QStringLiteral("CampusCode([redacted])"));
    }

    // Only the two members given here are needed. Absent flags read as false, an absent balance as
    // an empty text, and the seconds may come as text, as "1" does.
    void campusCodeFlagsDefaultToFalse()
    {
        const auto code
            = CampusCode::fromJson(parseJson(QStringLiteral(R"({"qrcode": "x", "expiresInSeconds": "1"})")), requestStart);
        QVERIFY(!code.displayInfo());
        QVERIFY(!code.displayBalance());
        QCOMPARE(code.balance(), QString());
        QCOMPARE(code.expiresAt(), requestStart + 1s);
    }

    void readsElectricity()
    {
        const auto account = ElectricityAccount::fromJson(fixture("electricity_account.json"));
        QCOMPARE(account.room(),
            DormRoom(QStringLiteral("B3-0512"), QStringLiteral("北区3号楼"), QStringLiteral("512")));
        QCOMPARE(account.remainingElectricity(), Quantity(QStringLiteral("8.26"), QStringLiteral("度")));
        QCOMPARE(account.remainingElectricity().numericValue(), 8.26);
    }

    // A quantity keeps its text whatever it says; the number is an extra that exists only if the
    // whole text is numeric. Blanks around it are ignored, while a word, a unit or dashes give an
    // empty optional and no failure.
    void quantityNumericValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<double>>("number");
        QTest::addRow("decimal") << "12.50" << std::optional(12.5);
        QTest::addRow("negative with blanks") << " -3 " << std::optional(-3.0);
        QTest::addRow("word") << QStringLiteral("充足") << std::optional<double>();
        QTest::addRow("with unit") << QStringLiteral("8度") << std::optional<double>();
        QTest::addRow("NaN") << "NaN" << std::optional<double>();
        QTest::addRow("dashes") << "--" << std::optional<double>();
    }

    void quantityNumericValue()
    {
        QFETCH(QString, value);
        QFETCH(std::optional<double>, number);
        QCOMPARE(Quantity(value, QStringLiteral("度")).numericValue(), number);
    }

    void readsCardRechargeConfig()
    {
        const auto config = CardRechargeConfig::fromJson(fixture("card_recharge_config.json"));
        QCOMPARE(config.balance(), QStringLiteral("56.78"));
        QCOMPARE(config.amountOptions(),
            (QList {AmountOption(QStringLiteral("50")), AmountOption(QStringLiteral("100"))}));
        // The second method has no trade type, which is kept as an empty optional and not as an
        // empty text.
        QCOMPARE(config.payMethods(),
            (QList {PayMethod(QStringLiteral("01"), QStringLiteral("网银支付"), QStringLiteral("NATIVE")),
                PayMethod(QStringLiteral("02"), QStringLiteral("微信支付"), std::nullopt)}));
        QVERIFY(config.canPayOther());
    }

    void payMethodTradeType_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<QString>>("tradeType");
        // Absent and null both mean that no trade type was given. An empty text counts as given
        // and stays present, so presence must not be tested by whether the text is empty.
        QTest::addRow("absent") << R"({"code": "06"})" << std::optional<QString>();
        QTest::addRow("null") << R"({"code": "06", "tradeType": null})" << std::optional<QString>();
        QTest::addRow("number") << R"({"code": "06", "tradeType": 1})" << std::optional(QStringLiteral("1"));
        QTest::addRow("empty text") << R"({"code": "06", "tradeType": ""})" << std::optional(QString(""));
    }

    void payMethodTradeType()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<QString>, tradeType);
        QCOMPARE(PayMethod::fromJson(parseJson(json)).tradeType(), tradeType);
    }

    void readsElectricityRechargeConfig()
    {
        const auto config = ElectricityRechargeConfig::fromJson(fixture("electricity_recharge_config.json"));
        QCOMPARE(config.room().roomName(), QStringLiteral("512"));
        QCOMPARE(config.price(), Quantity(QStringLiteral("0.588"), QStringLiteral("元/度")));
        QCOMPARE(config.cardBalance().value(), QStringLiteral("56.78"));
        QCOMPARE(config.payMethods().at(0).code(), QStringLiteral("06"));
        QVERIFY(config.needPaymentPassword());
        QVERIFY(config.amtInputDisabled());
        // Compared as a list of entries, so the order of the fields counts as well as their
        // values.
        QCOMPARE(config.customFields().entries(),
            (QList<TextMap::Entry> {{QStringLiteral("buildingCode"), QStringLiteral("B3")},
                {QStringLiteral("roomCode"), QStringLiteral("0512")}}));
        QCOMPARE(config.requiredCustomFields(), QStringList {QStringLiteral("roomCode")});
        QCOMPARE(config.tip(), QStringLiteral("每次充值不低于 10元\n到账可能延迟"));
    }

    void electricityConfigDefaults()
    {
        Json reply = fixture("electricity_recharge_config.json");
        // Removes the members that may be absent from this reply, leaving the rest of the sample
        // in place.
        for (const char *name :
            {"needPaymentPassword", "amtInputDisabled", "customFields", "requiredCustomFields", "tip"})
            reply.erase(name);
        auto config = ElectricityRechargeConfig::fromJson(reply);
        // An absent needPaymentPassword reads as true, unlike amtInputDisabled, which falls back
        // to false. With the other default, a reply without the member would pass for one that
        // needs no password.
        QVERIFY(config.needPaymentPassword());
        QVERIFY(!config.amtInputDisabled());
        QVERIFY(config.customFields().isEmpty());
        QVERIFY(config.requiredCustomFields().isEmpty());
        QCOMPARE(config.tip(), QString());

        // Only an explicit false switches the password off. The two nulls check that null custom
        // fields and null required fields read as empty, just as absent ones do.
        reply["needPaymentPassword"] = false;
        reply["customFields"] = nullptr;
        reply["requiredCustomFields"] = nullptr;
        config = ElectricityRechargeConfig::fromJson(reply);
        QVERIFY(!config.needPaymentPassword());
        QVERIFY(config.customFields().isEmpty());
        QVERIFY(config.requiredCustomFields().isEmpty());
    }

    // One change to a sample reply, and what the student is then shown: nothing (read), the
    // refused-field message, or the wrong-shape message of a plain type check.
    // clang-format off
    void oneChangedMember_data()
    {
        // Rows are named after the record and the altered member. An empty outcome means that the
        // reply was still read.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QString>("value"); // JSON; empty removes the member
        QTest::addColumn<QString>("outcome");
        QTest::addRow("account: balance blank") << "account" << "/balance" << R"(" ")" << incomplete;
        QTest::addRow("account: balance absent") << "account" << "/balance" << "" << incomplete;
        // A required text may arrive as a number; it is then taken over as its decimal text.
        QTest::addRow("account: balance float") << "account" << "/balance" << "12.5" << "";
        QTest::addRow("account: typeCode list") << "account" << "/typeCode" << "[]" << incomplete;
        QTest::addRow("account: unit flag") << "account" << "/unit" << "true" << incomplete;
        // The page size must lie within 1 to 100: 100 is read, while 101 and 0 in the next two
        // rows are refused.
        QTest::addRow("page: pageSize 100") << "page" << "/pageSize" << "100" << "";
        QTest::addRow("page: pageSize 101") << "page" << "/pageSize" << "101" << incomplete;
        QTest::addRow("page: pageSize 0") << "page" << "/pageSize" << "0" << incomplete;
        QTest::addRow("page: pageNo 0") << "page" << "/pageNo" << "0" << incomplete;
        QTest::addRow("page: pageNo float") << "page" << "/pageNo" << "1.0" << incomplete;
        // Integers follow integerValue(): the blanks are dropped and hexadecimal text is read,
        // giving page 2.
        QTest::addRow("page: pageNo hex text") << "page" << "/pageNo" << R"(" 0x2 ")" << "";
        // A page without transactions is valid, but the list itself has to be there, as the next
        // row shows.
        QTest::addRow("page: empty list") << "page" << "/transactions" << "[]" << "";
        QTest::addRow("page: list absent") << "page" << "/transactions" << "" << incomplete;
        QTest::addRow("page: tradeType object") << "page" << "/tradeType" << "{}" << incomplete;
        QTest::addRow("page: amount blank") << "page" << "/transactions/1/amount" << R"("")" << incomplete;
        QTest::addRow("page: amount number") << "page" << "/transactions/1/amount" << "100" << "";
        QTest::addRow("page: operation text") << "page" << "/transactions/0/operation" << R"("false")" << incomplete;
        // Replaces the whole second transaction. The first is still good, yet the page is refused
        // as a whole.
        QTest::addRow("page: element not object") << "page" << "/transactions/1" << "7" << incomplete;
        // The lifetime must be at least one second; with 0 the code would be expired from the
        // start.
        QTest::addRow("code: seconds 0") << "code" << "/expiresInSeconds" << "0" << incomplete;
        QTest::addRow("code: seconds negative") << "code" << "/expiresInSeconds" << "-60" << incomplete;
        QTest::addRow("code: seconds float") << "code" << "/expiresInSeconds" << "60.0" << incomplete;
        QTest::addRow("code: seconds absent") << "code" << "/expiresInSeconds" << "" << incomplete;
        // Added to the request time, the largest qint64 of seconds would run past what the clock
        // can hold, so it is refused before it can wrap into a wrong expiry.
        QTest::addRow("code: seconds beyond the clock") << "code" << "/expiresInSeconds" << "9223372036854775807" << incomplete;
        QTest::addRow("code: qrcode blank") << "code" << "/qrcode" << R"("\u3000")" << incomplete;
        QTest::addRow("code: mode flag") << "code" << "/mode" << "false" << incomplete;
        QTest::addRow("code: displayInfo text") << "code" << "/displayInfo" << R"("true")" << incomplete;
        QTest::addRow("electricity: value blank") << "electricity" << "/remainingElectricity/value" << R"(" ")" << incomplete;
        QTest::addRow("electricity: unit absent") << "electricity" << "/remainingElectricity/unit" << "" << incomplete;
        // A word passes where a blank does not: the value must be present, but it need not be
        // numeric. Its numericValue() is then empty.
        QTest::addRow("electricity: value word") << "electricity" << "/remainingElectricity/value" << R"("未知")" << "";
        QTest::addRow("electricity: room absent") << "electricity" << "/room" << "" << incomplete;
        QTest::addRow("electricity: levelName list") << "electricity" << "/room/levelName" << "[1]" << incomplete;
        QTest::addRow("card config: balance absent") << "card config" << "/balance" << "" << incomplete;
        QTest::addRow("card config: option amount blank") << "card config" << "/amountOptions/0/amount" << R"(" ")" << incomplete;
        QTest::addRow("card config: option name flag") << "card config" << "/amountOptions/0/name" << "true" << incomplete;
        QTest::addRow("card config: method code absent") << "card config" << "/payMethods/1/code" << "" << incomplete;
        // Flags take only true, false or null, so neither the text "1" here nor the number 1 for
        // wapPayEnable is converted.
        QTest::addRow("card config: method h5 text") << "card config" << "/payMethods/1/h5" << R"("1")" << incomplete;
        QTest::addRow("card config: tradeType flag") << "card config" << "/payMethods/0/tradeType" << "true" << incomplete;
        QTest::addRow("card config: wapPayEnable number") << "card config" << "/wapPayEnable" << "1" << incomplete;
        QTest::addRow("card config: methods absent") << "card config" << "/payMethods" << "" << incomplete;
        // Custom field values go through a plain type check: they must be texts, and numbers are
        // not converted as they are elsewhere. The JSON library's type error then surfaces as
        // `malformed`, also for null.
        QTest::addRow("electricity config: custom value number") << "electricity config" << "/customFields/roomCode" << "512" << malformed;
        QTest::addRow("electricity config: custom value null") << "electricity config" << "/customFields/roomCode" << "null" << malformed;
        // The two containers differ: a wrong type for customFields counts as a refused field,
        // while one for requiredCustomFields, in the next row, ends as a type error.
        QTest::addRow("electricity config: custom fields list") << "electricity config" << "/customFields" << "[]" << incomplete;
        QTest::addRow("electricity config: required fields object") << "electricity config" << "/requiredCustomFields" << "{}" << malformed;
        QTest::addRow("electricity config: required field number") << "electricity config" << "/requiredCustomFields/0" << "1" << malformed;
        QTest::addRow("electricity config: account absent") << "electricity config" << "/account" << "" << incomplete;
        QTest::addRow("electricity config: account member flag") << "electricity config" << "/account/accStatusName" << "true" << incomplete;
        QTest::addRow("electricity config: price value blank") << "electricity config" << "/price/value" << R"("")" << incomplete;
        QTest::addRow("electricity config: confirm text") << "electricity config" << "/confirm" << R"("yes")" << incomplete;
        // The tip goes through the lenient text reader, so 10 becomes the text "10"; a list in the
        // next row is still refused.
        QTest::addRow("electricity config: tip number") << "electricity config" << "/tip" << "10" << "";
        QTest::addRow("electricity config: tip list") << "electricity config" << "/tip" << "[]" << incomplete;
    }
    // clang-format on

    void oneChangedMember()
    {
        QFETCH(QString, record);
        QFETCH(QString, pointer);
        QFETCH(QString, value);
        QFETCH(QString, outcome);
        // The change is made outside the lambda below, so a mistake in the row itself, such as a
        // bad pointer, is not taken for an outcome of the reader.
        const Json reply = changed(record, pointer, value);
        const Reader read = readerOf(record);
        QCOMPARE(replyOutcome([&] { read(reply); }), outcome);
    }

    // Several members are wrong at once, and the first one read decides the message. Moving a read
    // within fromJson() therefore changes what is reported, even though each check stays the same.
    void membersAreReadInOrder()
    {
        // A flag refused before the custom fields wins over their failed type check, and the
        // custom fields' type check wins over a later refused tip.
        Json reply = fixture("electricity_recharge_config.json");
        reply["customFields"]["roomCode"] = 512;
        reply["tip"] = Json::array();
        // The bad tip alone would give `incomplete`, so `malformed` proves that the custom fields
        // were read before it.
        QCOMPARE(replyOutcome([&] { ElectricityRechargeConfig::fromJson(reply); }), malformed);
        // A number is no flag. The outcome switches to `incomplete` although the custom fields are
        // still wrong, so hostApp is read ahead of them.
        reply["hostApp"] = 0;
        QCOMPARE(replyOutcome([&] { ElectricityRechargeConfig::fromJson(reply); }), incomplete);
    }
};

QIHE_TEST_APPLESS_MAIN(TestCardRecords)
#include "tst_card_records.moc"
