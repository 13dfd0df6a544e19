#pragma once

#include <QString>

namespace qihe::campus {

/// A payment seen on the card: how far the balance fell (yuan), the balance read at that moment,
/// and the merchant of the matching transaction (empty while not known).
class DetectedPayment
{
public:
    DetectedPayment(double amount, double balance, QString merchant = {})
        : m_amount(amount)
        , m_balance(balance)
        , m_merchant(std::move(merchant))
    {
    }

    double amount() const noexcept { return m_amount; }
    double balance() const noexcept { return m_balance; }
    const QString &merchant() const noexcept { return m_merchant; }
    /// A copy that names `merchant`.
    DetectedPayment withMerchant(QString merchant) const { return {m_amount, m_balance, std::move(merchant)}; }

    friend bool operator==(const DetectedPayment &, const DetectedPayment &) = default;

private:
    double m_amount;
    double m_balance;
    QString m_merchant;
};

} // namespace qihe::campus
