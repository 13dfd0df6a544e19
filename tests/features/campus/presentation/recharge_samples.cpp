/*
 * Fills the fake repository's campus handlers with answers drawn from one small ledger, so that
 * configurations, balance and readings agree with each other. Paying by "balance_payment" changes
 * the ledger, and the next configuration, balance or reading shows the new figures. The other two
 * order replies return a link or a form and leave the ledger as it was. A reply outside those
 * three is read as a failure kind and thrown when an order is placed, while the reading handlers
 * keep answering.
 */
#include "recharge_samples.h"

#include "features/campus/domain/campus_failure.h"
#include "support/fake_campus_repository.h"

#include <memory>

namespace qihe::testing {

namespace {

using namespace campus;

QString text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

CampusFailureKind kindNamed(const QString &name)
{
    // The search walks the enumerators by number, so it relies on the kinds being numbered from 0
    // without gaps and on outcomeUnknown staying the last.
    for (int i = 0; i <= int(CampusFailureKind::outcomeUnknown); ++i) {
        if (nameOf(CampusFailureKind(i)) == name)
            return CampusFailureKind(i);
    }
    // qFatal ends the process, so a misspelt reply stops the test run instead of passing as some
    // other failure.
    qFatal("unknown failure kind");
}

struct Ledger
{
    double balance = 56.78;
    double remaining = 23.56;
};

PaymentOrder orderFor(const Json &args, const QString &reply)
{
    const QString code = text(args["method"]["code"]);
    PaymentResult::Fields result;
    result.type = reply;
    result.payCode = code;
    // "balance_payment" matches neither branch and leaves the link and the form unset.
    if (reply == u"h5_url")
        result.h5Url = QUrl(QStringLiteral("https://pay.example.edu/cashier?order=1"));
    if (reply == u"html_post")
        result.form = PaymentHtmlForm(QUrl(QStringLiteral("https://pay.example.edu/gateway")),
            TextMap(QList<TextMap::Entry> {{QStringLiteral("order"), QStringLiteral("1")}}));
    return PaymentOrder(text(args["amount"]), PayMethod(code, QString(), std::nullopt), PaymentResult(result));
}

bool isOrderReply(const QString &reply)
{
    return reply == u"balance_payment" || reply == u"h5_url" || reply == u"html_post";
}

} // namespace

void serveRecharge(FakeCampusRepository &repository, const QString &reply)
{
    // The handlers run after this function has returned. Their copies of the shared pointer keep
    // the ledger alive and let a payment in one show in the others.
    auto ledger = std::make_shared<Ledger>();
    const auto room = [] { return DormRoom(QString::fromUtf16(kSampleRoom), QStringLiteral("学六公寓"), QStringLiteral("312")); };
    repository.onCardRechargeConfig = [ledger] {
        return CardRechargeConfig(QString::number(ledger->balance, 'f', 2), QStringLiteral("2024010101"),
            QStringLiteral("张三"),
            {AmountOption(QStringLiteral("50")), AmountOption(QStringLiteral("100")),
                AmountOption(QStringLiteral("200"))},
            {PayMethod(QStringLiteral("02"), QStringLiteral("微信支付"), QStringLiteral("H5")),
                PayMethod(QStringLiteral("03"), QStringLiteral("支付宝"), std::nullopt),
                PayMethod(QStringLiteral("01"), QStringLiteral("银行卡"), QStringLiteral("NATIVE"))},
            true);
    };
    repository.onElectricityRechargeConfig = [ledger, room](const QString &) {
        ElectricityRechargeConfig::Fields fields {room(),
            Quantity(QString::number(ledger->remaining, 'f', 2), QStringLiteral("度")),
            Quantity(QString::number(ledger->balance, 'f', 2), QStringLiteral("元")),
            Quantity(QStringLiteral("0.5"), QStringLiteral("元/度")),
            {AmountOption(QStringLiteral("10")), AmountOption(QStringLiteral("20")),
                AmountOption(QStringLiteral("50")), AmountOption(QStringLiteral("100"))},
            {PayMethod(QStringLiteral("06"), QStringLiteral("校园卡余额"), std::nullopt)}, true, false,
            QStringLiteral("每次充值不低于 10 元"), TextMap(), QStringList()};
        return ElectricityRechargeConfig(fields);
    };
    repository.onBalance = [ledger] {
        return QList<CardAccount> {CardAccount(QStringLiteral("主钱包"), QString::number(ledger->balance, 'f', 2))};
    };
    // The requested page number is echoed with the same single transaction, whatever the query.
    repository.onTransactions = [](const TransactionQuery &, qint64 pageNo) {
        return TransactionPage(pageNo, 20,
            {CardTransaction(QStringLiteral("2024-09-02 12:01"), QStringLiteral("消费"), QStringLiteral("一食堂"),
                QStringLiteral("-12.50"), QStringLiteral("0"), QStringLiteral("J1001"))});
    };
    repository.onElectricity = [ledger, room](const QString &) {
        return ElectricityAccount(room(), Quantity(QString::number(ledger->remaining, 'f', 2), QStringLiteral("度")));
    };
    const auto answer = [reply, ledger](const Json &args) -> PaymentOrder {
        if (isOrderReply(reply)) {
            if (reply == u"balance_payment") {
                const double amount = text(args["amount"]).toDouble();
                // Paying "50" takes the balance from 56.78 to 6.78 and, at 0.5 per unit, adds 100
                // units: 23.56 becomes 123.56.
                ledger->balance -= amount;
                ledger->remaining += amount / 0.5;
            }
            return orderFor(args, reply);
        }
        // "rejected:E1" gives the kind "rejected" and the code "E1"; without a colon the code
        // keeps its default.
        const QStringList parts = reply.split(u':');
        CampusFailure::Details details;
        if (parts.size() > 1)
            details.code = parts[1];
        throw CampusFailure(kindNamed(parts[0]), QStringLiteral("学校暂时无法处理"), details);
    };
    repository.onCardOrder = answer;
    repository.onPayElectricity = answer;
}

} // namespace qihe::testing
