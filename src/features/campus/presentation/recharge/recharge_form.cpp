/*
 * Builds the recharge form as a plain value from whichever configuration `electric` selects,
 * together with the helpers that turn a typed amount into units and a width into a tile grid. The
 * payment method is settled first, since the password rule depends on it, and a missing
 * configuration returns early with the other fields at their defaults. The price is filled in only
 * on the electricity path, so the unit conversion yields nothing for a card form.
 */
#include "features/campus/presentation/recharge/recharge_form.h"

#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/money_amount.h"

#include <QStringList>

#include <cmath>

namespace qihe::campus {

namespace {

// The card balance, the only method that may ask for the payment password.
constexpr char16_t kCardBalanceCode[] = u"06";

// Dropping empty parts avoids a dangling separator: "" and "301" give "301". All parts empty gives
// "", which the electricity path tests to fall back to the room query.
QString joinedNonEmpty(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(QStringLiteral(" · "));
}

// Returns the matching entry of the new list rather than `previous` itself, so the form carries
// what the current configuration says about that method.
std::optional<PayMethod> chosenFrom(const QList<PayMethod> &methods, const std::optional<PayMethod> &previous)
{
    // first() below must not be called on an empty list.
    if (methods.isEmpty())
        return std::nullopt;
    if (previous) {
        for (const PayMethod &method : methods) {
            if (method.code() == previous->code() && method.tradeType() == previous->tradeType())
                return method;
        }
    }
    return methods.first();
}

} // namespace

RechargeForm RechargeForm::from(const std::optional<CardRechargeConfig> &card,
    const std::optional<ElectricityRechargeConfig> &electricity, bool electric, bool forOther,
    const QString &otherStudent, const std::optional<PayMethod> &previous)
{
    RechargeForm form;
    if (electric) {
        if (electricity)
            form.methods = electricity->payMethods();
    } else if (card) {
        form.methods = card->payMethods();
    }
    form.chosenMethod = chosenFrom(form.methods, previous);

    if (electric) {
        if (!electricity)
            return form;
        const DormRoom &room = electricity->room();
        form.targetText = joinedNonEmpty({room.buildingName(), room.roomName()});
        if (form.targetText.isEmpty())
            form.targetText = room.query();
        form.amountOptions = electricity->amountOptions();
        form.amountLocked = electricity->amtInputDisabled();
        form.tip = electricity->tip();
        // The method is tested before it is dereferenced, because an empty method list leaves none
        // chosen. The configuration's own flag must agree as well.
        form.needsPassword = form.chosenMethod && form.chosenMethod->code() == kCardBalanceCode
            && electricity->needPaymentPassword();
        const Quantity &remaining = electricity->remainingElectricity();
        form.balanceText = remaining.value() + u' ' + remaining.unit();
        form.balanceLabel = QStringLiteral("剩余电量");
        const Quantity &price = electricity->price();
        form.summaryRows = {
            {QStringLiteral("电价"), price.value() + u' ' + price.unit()},
            {QStringLiteral("卡余额"), u'¥' + electricity->cardBalance().value()},
        };
        form.price = price.numericValue();
        return form;
    }

    if (!card)
        return form;
    // For another student the loaded card's name and number stay out of the target, but the
    // balance and amounts below still come from that card.
    if (forOther) {
        form.targetText = otherStudent.isEmpty() ? QStringLiteral("同学的校园卡")
                                                 : QStringLiteral("学号 ") + otherStudent;
    } else {
        form.targetText = joinedNonEmpty({card->username(), card->idSerial()});
    }
    form.amountOptions = card->amountOptions();
    form.canPayOther = card->canPayOther();
    form.balanceText = u'¥' + card->balance();
    form.balanceLabel = QStringLiteral("当前余额");
    return form;
}

// Adds 0.5 and floors: 5 at a price of 2 is 2.5 units, which becomes 3.
std::optional<QString> RechargeForm::kwhFor(const QString &amount) const
{
    // Written as a negated comparison so that a NaN price is refused too.
    if (!price || !(*price > 0))
        return std::nullopt;
    const std::optional<double> value = optionalNumber(amount);
    if (!value)
        return std::nullopt;
    // A half rounds up.
    const double units = std::floor(*value / *price + 0.5);
    // Dividing by a tiny price can overflow to infinity, which must not be printed as a number.
    if (!std::isfinite(units))
        return std::nullopt;
    return QString::number(units, 'f', 0);
}

std::optional<QString> tryAmount(const QString &text)
{
    try {
        return MoneyAmount::parse(text).value();
    } catch (const CampusFailure &) {
        return std::nullopt;
    }
}

int amountGridColumns(double width)
{
    return width < 300 ? 2 : 3;
}

double amountTileWidth(double width)
{
    // A width of 320 gives 3 columns and two gaps, (320 - 16) / 3, about 101.3; 280 gives 2
    // columns of 136.
    const int columns = amountGridColumns(width);
    return (width - (columns - 1) * 8.0) / columns;
}

} // namespace qihe::campus
