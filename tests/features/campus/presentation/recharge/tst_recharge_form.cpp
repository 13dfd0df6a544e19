// The recharge form as a value: what it offers and asks for by kind of payment, the electricity
// estimate, the amount check, the amount grid's columns and the brand of each pay method.

#include "features/campus/presentation/recharge/pay_brand.h"
#include "features/campus/presentation/recharge/recharge_form.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::campus;
using namespace Qt::StringLiterals;

namespace {

// "code|name|trade" per method, ";" between methods; an empty trade is none.
QList<PayMethod> methodsOf(const QString &spec)
{
    QList<PayMethod> methods;
    // Skipping empty parts makes an empty spec an empty list, which the "no methods" rows rely on.
    for (const QString &part : spec.split(u';', Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(u'|');
        // value() gives an empty string for a field that isn't there, so "06", "06|name" and
        // "06|name|" all end up with no trade type instead of failing on the index.
        methods.append(PayMethod(fields.value(0), fields.value(1),
            fields.value(2).isEmpty() ? std::nullopt : std::optional<QString>(fields.value(2))));
    }
    return methods;
}

// The first method of the spec, or none for an empty one: a row leaves `previous` empty to say
// that nothing was chosen before.
std::optional<PayMethod> methodOf(const QString &spec)
{
    const QList<PayMethod> methods = methodsOf(spec);
    return methods.isEmpty() ? std::nullopt : std::optional<PayMethod>(methods.first());
}

// The balance 56.78 and the id 2024010101 are fixed here and turn up again in the texts cardForm()
// expects, so they have to change together.
CardRechargeConfig cardConfig(const QString &username, const QString &methods)
{
    return CardRechargeConfig(u"56.78"_s, u"2024010101"_s, username, {AmountOption(u"50"_s)}, methodsOf(methods),
        true);
}

// Gives the three quantities different values (23.56 left, 56.78 on the card, 0.5 a unit), so a
// form that mixes them up fails in electricityForm(). The query 6#312 is the target text of last
// resort.
ElectricityRechargeConfig electricityConfig(
    const QString &building, const QString &roomName, const QString &methods, bool needPassword)
{
    ElectricityRechargeConfig::Fields fields {DormRoom(u"6#312"_s, building, roomName),
        Quantity(u"23.56"_s, u"度"_s), Quantity(u"56.78"_s, u"元"_s), Quantity(u"0.5"_s, u"元/度"_s),
        {AmountOption(u"10"_s)}, methodsOf(methods), true, false, QString(), TextMap(), QStringList()};
    // Only the password flag varies by row. The locked amount and the tip stay set, so that
    // electricityForm() can check that both reach the form.
    fields.needPaymentPassword = needPassword;
    fields.amtInputDisabled = true;
    fields.tip = u"每次充值不低于 10 元"_s;
    return ElectricityRechargeConfig(fields);
}

// Joins the rows as "label=value" with commas, so one comparison covers the labels, the values and
// their order.
QString summaryOf(const RechargeForm &form)
{
    QStringList rows;
    for (const auto &[label, value] : form.summaryRows)
        rows.append(label + u'=' + value);
    return rows.join(u',');
}

} // namespace

// Qt Test runs each X_data slot first and then X once per row of its table. QFETCH finds a column
// by name and type at run time, so a renamed column must be renamed in both slots. The slots share
// no state: every row builds its own form.
class RechargeFormTest : public QObject
{
    Q_OBJECT

private slots:
    void cardForm_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("methods");
        QTest::addColumn<bool>("forOther");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("chosen");

        // Code 01 is offered twice and differs only in trade type, with NATIVE first. A match by
        // code alone would pick NATIVE, and the row that keeps 01|H5 would fail.
        const QString offered = u"02|微信支付|H5;01|银行卡|NATIVE;01|银行卡|H5"_s;
        QTest::addRow("own card") << u"张三"_s << offered << false << "" << "" << u"张三 · 2024010101"_s << "02|H5";
        QTest::addRow("own card without a name")
            << "" << offered << false << "" << "" << u"2024010101"_s << "02|H5";
        QTest::addRow("another student, no id yet")
            << u"张三"_s << offered << true << "" << "" << u"同学的校园卡"_s << "02|H5";
        QTest::addRow("another student's id")
            << u"张三"_s << offered << true << "2023999999" << "" << u"学号 2023999999"_s << "02|H5";
        // The earlier choice carries another name on purpose: the name plays no part in finding it
        // again among the offered methods.
        QTest::addRow("choice kept by code and trade type")
            << u"张三"_s << offered << false << "" << "01|其他名字|H5" << u"张三 · 2024010101"_s << "01|H5";
        QTest::addRow("same code, another trade type: the first")
            << u"张三"_s << offered << false << "" << "01|银行卡|WAP" << u"张三 · 2024010101"_s << "02|H5";
        // The empty last field means no trade type, which doesn't act as a wildcard. Both 01
        // methods have one, so the choice falls back to the first method, 02.
        QTest::addRow("no trade type matches none only")
            << u"张三"_s << offered << false << "" << "01|银行卡|" << u"张三 · 2024010101"_s << "02|H5";
        // An earlier choice that is no longer offered isn't carried over: with an empty list
        // nothing is chosen.
        QTest::addRow("no methods") << u"张三"_s << "" << false << "" << "02|微信支付|H5"
                                    << u"张三 · 2024010101"_s << "";
    }

    void cardForm()
    {
        QFETCH(QString, username);
        QFETCH(QString, methods);
        QFETCH(bool, forOther);
        QFETCH(QString, other);
        QFETCH(QString, previous);
        QFETCH(QString, target);
        QFETCH(QString, chosen);

        const RechargeForm form = RechargeForm::from(
            cardConfig(username, methods), std::nullopt, false, forOther, other, methodOf(previous));
        QCOMPARE(form.targetText, target);
        // No method gives an empty text, while a method without a trade type would give "01|", so
        // the two cases stay distinct.
        const QString chosenText = !form.chosenMethod
            ? QString()
            : form.chosenMethod->code() + u'|' + form.chosenMethod->tradeType().value_or(QString());
        QCOMPARE(chosenText, chosen);
        QCOMPARE(form.needsPassword, false);
        QCOMPARE(form.amountLocked, false);
        QCOMPARE(form.canPayOther, true);
        QCOMPARE(form.balanceText, u"¥56.78"_s);
        QCOMPARE(form.balanceLabel, u"当前余额"_s);
        QVERIFY(form.summaryRows.isEmpty());
        QVERIFY(form.tip.isEmpty());
        QVERIFY(!form.price);
    }

    void electricityForm_data()
    {
        QTest::addColumn<QString>("building");
        QTest::addColumn<QString>("roomName");
        QTest::addColumn<QString>("methods");
        QTest::addColumn<bool>("needPassword");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("asksPassword");

        // 06 comes first and is therefore the default. Neither method has a trade type, so the
        // earlier choice "02|微信支付|" matches with none on both sides.
        const QString both = u"06|校园卡余额|;02|微信支付|"_s;
        // The password needs two things at once: the school asks for it and 06 is the chosen
        // method. This row has both, and the next two each take one away.
        QTest::addRow("card balance asks for the password")
            << u"学六公寓"_s << "312" << both << true << "" << u"学六公寓 · 312"_s << "06" << true;
        QTest::addRow("the school says no password")
            << u"学六公寓"_s << "312" << both << false << "" << u"学六公寓 · 312"_s << "06" << false;
        QTest::addRow("another method never asks")
            << u"学六公寓"_s << "312" << both << true << "02|微信支付|" << u"学六公寓 · 312"_s << "02" << false;
        // The target text falls back in steps: building and room, then the room's name alone, then
        // the query.
        QTest::addRow("only the room's name") << "" << "312" << both << true << "" << u"312"_s << "06" << true;
        QTest::addRow("no names: the query") << "" << "" << both << true << "" << u"6#312"_s << "06" << true;
        // With nothing chosen no password is asked for, although the school's flag is set.
        QTest::addRow("no methods") << u"学六公寓"_s << "312" << "" << true << "" << u"学六公寓 · 312"_s << ""
                                    << false;
    }

    void electricityForm()
    {
        QFETCH(QString, building);
        QFETCH(QString, roomName);
        QFETCH(QString, methods);
        QFETCH(bool, needPassword);
        QFETCH(QString, previous);
        QFETCH(QString, target);
        QFETCH(QString, chosen);
        QFETCH(bool, asksPassword);

        // A card configuration beside it must not leak into the electricity form.
        const RechargeForm form = RechargeForm::from(cardConfig(u"张三"_s, u"01|银行卡|"_s),
            electricityConfig(building, roomName, methods, needPassword), true, true, u"123"_s,
            methodOf(previous));
        QCOMPARE(form.targetText, target);
        QCOMPARE(form.chosenMethod ? form.chosenMethod->code() : QString(), chosen);
        QCOMPARE(form.needsPassword, asksPassword);
        // The card configuration passed alongside has one method and the rows here have two or
        // none, so a list taken from the wrong side shows in the count.
        QCOMPARE(form.methods.size(), methodsOf(methods).size());
        QCOMPARE(form.amountLocked, true);
        // The form was asked to pay for another student, "123", yet electricity offers no such
        // choice and the target above is still the room.
        QCOMPARE(form.canPayOther, false);
        QCOMPARE(form.tip, u"每次充值不低于 10 元"_s);
        QCOMPARE(form.balanceText, u"23.56 度"_s);
        QCOMPARE(form.balanceLabel, u"剩余电量"_s);
        // The balance line shows the electricity left, so the card's money appears among the
        // summary rows instead.
        QCOMPARE(summaryOf(form), u"电价=0.5 元/度,卡余额=¥56.78"_s);
        QCOMPARE(form.price, std::optional<double>(0.5));
    }

    // The estimate is the amount divided by the price, rounded to whole units: 50 / 0.4 = 125.
    void estimate_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("units"); // "-" for none

        QTest::addRow("0.5 per unit") << "0.5" << "50" << "100";
        QTest::addRow("0.4 per unit") << "0.4" << "50" << "125";
        // 1 / 0.4 = 2.5 gives 3, where rounding halves to the even number would give 2. The next
        // row is 1 / 0.3 = 3.33, also 3.
        QTest::addRow("a half rounds up") << "0.4" << "1" << "3";
        QTest::addRow("below a half rounds down") << "0.3" << "1" << "3";
        // 10.25 / 0.5 = 20.5, again a half that goes up.
        QTest::addRow("typed with decimals") << "0.5" << "10.25" << "21";
        // A price of zero can't be divided by, so there is no estimate, just as for text that
        // isn't a number.
        QTest::addRow("free electricity") << "0" << "50" << "-";
        QTest::addRow("a price that is no number") << "待定" << "50" << "-";
        QTest::addRow("an amount that is no number") << "0.5" << "abc" << "-";
    }

    void estimate()
    {
        QFETCH(QString, price);
        QFETCH(QString, amount);
        QFETCH(QString, units);

        // Only the price matters here. The method list is empty, which shows that the estimate
        // doesn't depend on a chosen method.
        ElectricityRechargeConfig::Fields fields {DormRoom(u"6#312"_s, {}, {}), Quantity(u"1"_s, u"度"_s),
            Quantity(u"1"_s, u"元"_s), Quantity(price, u"元/度"_s), {}, {}, true, false, QString(), TextMap(),
            QStringList()};
        const RechargeForm form
            = RechargeForm::from(std::nullopt, ElectricityRechargeConfig(fields), true, false, {}, std::nullopt);
        QCOMPARE(form.kwhFor(amount).value_or(u"-"_s), units);
    }

    // 50 is a valid amount, so the missing estimate comes from the card form having no price.
    void cardFormHasNoEstimate()
    {
        const RechargeForm form
            = RechargeForm::from(cardConfig(u"张三"_s, {}), std::nullopt, false, false, {}, std::nullopt);
        QVERIFY(!form.kwhFor(u"50"_s));
    }

    void amountCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalised"); // "-" refused

        // An accepted amount comes back as text with exactly two decimals and without extra
        // leading zeros.
        QTest::addRow("whole") << "50" << "50.00";
        QTest::addRow("one decimal") << "0.5" << "0.50";
        QTest::addRow("leading zeros") << "007.1" << "7.10";
        QTest::addRow("a point with nothing after it") << "5." << "-";
        QTest::addRow("zero") << "0.00" << "-";
        // A third decimal is refused, not rounded, so the amount is never changed behind the
        // user's back.
        QTest::addRow("three decimals") << "1.005" << "-";
        QTest::addRow("empty") << "" << "-";
    }

    void amountCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalised);
        QCOMPARE(tryAmount(typed).value_or(u"-"_s), normalised);
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");

        // The tiles share the width left after gaps of 8 between them: (290 - 8) / 2 = 141 for two
        // columns, (358 - 16) / 3 = 114 for three.
        QTest::addRow("290") << 290.0 << 2 << 141.0;
        QTest::addRow("just under 300") << 299.5 << 2 << 145.75;
        // The third column starts at exactly 300, so the tile shrinks from 145.75 just below to
        // (300 - 16) / 3, about 94.67.
        QTest::addRow("300") << 300.0 << 3 << 284.0 / 3;
        QTest::addRow("a phone") << 358.0 << 3 << 114.0;
    }

    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, tile);
        QCOMPARE(amountGridColumns(width), columns);
        // QCOMPARE allows doubles a tiny relative difference, so a third such as 284 / 3 needn't
        // match to the last bit.
        QCOMPARE(amountTileWidth(width), tile);
    }

    void brand_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<PayBrand>("brand");

        QTest::addRow("微信支付") << "02" << u"微信支付"_s << PayBrand::Wechat;
        QTest::addRow("支付宝") << "03" << u"支付宝"_s << PayBrand::Alipay;
        QTest::addRow("校园卡余额") << "09" << u"校园卡余额"_s << PayBrand::Card;
        // With no name to go by, code 06 alone makes it the card; the last row shows that another
        // code without a name stays Other.
        QTest::addRow("code 06 without a name") << "06" << "" << PayBrand::Card;
        QTest::addRow("code 06 named as a bank") << "06" << u"银行卡"_s << PayBrand::Card;
        // Containing 卡 isn't enough to count as the campus card.
        QTest::addRow("银行卡") << "01" << u"银行卡"_s << PayBrand::Other;
        // A WeChat or Alipay name wins over both code 06 and the words for balance or campus card.
        // Checking the code first would turn this row and the next into Card.
        QTest::addRow("WeChat before the balance") << "06" << u"微信余额"_s << PayBrand::Wechat;
        QTest::addRow("Alipay before the card") << "06" << u"支付宝校园卡"_s << PayBrand::Alipay;
        QTest::addRow("ALIPAY in capitals") << "05" << u"ALIPAY H5"_s << PayBrand::Alipay;
        QTest::addRow("WeChat in Latin") << "04" << u"WeChat Pay"_s << PayBrand::Wechat;
        QTest::addRow("the balance by name") << "07" << u"账户余额"_s << PayBrand::Card;
        QTest::addRow("nothing known") << "08" << "" << PayBrand::Other;
    }

    void brand()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(PayBrand, brand);
        QCOMPARE(payBrandOf(PayMethod(code, name, std::nullopt)), brand);
    }
};

QIHE_TEST_GUILESS_MAIN(RechargeFormTest)

#include "tst_recharge_form.moc"
