#pragma once

#include "features/campus/domain/amount_option.h"
#include "features/campus/domain/card_recharge_config.h"
#include "features/campus/domain/electricity_recharge_config.h"
#include "features/campus/domain/pay_method.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qihe::campus {

/// The form step of the recharge sheet as one value, rebuilt from the loaded configuration and
/// the student's inputs on every change: where the money goes, what may be chosen and what must
/// be typed.
struct RechargeForm
{
    /// Whose card or which room the money goes to.
    QString targetText;
    QList<AmountOption> amountOptions;
    QList<PayMethod> methods;
    std::optional<PayMethod> chosenMethod;
    /// The card's six-digit payment password must be typed (electricity from the card balance).
    bool needsPassword = false;
    /// Only the offered amounts may be paid.
    bool amountLocked = false;
    /// The "为他人充值" switch is offered.
    bool canPayOther = false;
    /// The school's notice, "" when none.
    QString tip;
    /// The figure at the right of the summary and its label.
    QString balanceText;
    QString balanceLabel;
    /// (label, value) lines under the target.
    QList<std::pair<QString, QString>> summaryRows;
    /// The electricity price per unit, when it reads as a number.
    std::optional<double> price;

    /// The form for the loaded configuration. `previous` is the method the student chose
    /// before: it stays chosen while a method of the same code and trade type is offered, else
    /// the first method is chosen. `otherStudent` is the trimmed other-student text.
    static RechargeForm from(const std::optional<CardRechargeConfig> &card,
        const std::optional<ElectricityRechargeConfig> &electricity, bool electric, bool forOther,
        const QString &otherStudent, const std::optional<PayMethod> &previous);

    /// The units of electricity `amount` buys, rounded half up, as whole digits; none without a
    /// positive price or when the amount does not read as a number.
    std::optional<QString> kwhFor(const QString &amount) const;
};

/// The normalised amount (MoneyAmount::parse) of a typed text, or none when it is refused.
std::optional<QString> tryAmount(const QString &text);

/// The amount grid's column count for the width it is given: 2 under 300 points, else 3.
int amountGridColumns(double width);

/// The width of one amount tile: the columns share the width less 8 between neighbours.
double amountTileWidth(double width);

} // namespace qihe::campus
