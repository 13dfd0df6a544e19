#pragma once

#include <QString>
#include <QStringView>

namespace qihe::campus {

inline constexpr char16_t kInvalidAmountMessage[] = u"请输入大于 0 的金额，最多两位小数";

/// A top-up amount the app sends: held as text, the integer part without leading zeros (a lone 0
/// stays), a point and exactly two decimals ("7.10"). Exists only through parse().
class MoneyAmount
{
public:
    /// Reads a typed amount: trimmed, one to nine ASCII digits, optionally a point and one or two
    /// digits, with at least one digit from 1 to 9. Throws a validation CampusFailure
    /// (invalidInput) with kInvalidAmountMessage otherwise.
    static MoneyAmount parse(QStringView text);

    /// The normalised text, such as "12.00".
    const QString &value() const { return m_value; }

    friend bool operator==(const MoneyAmount &, const MoneyAmount &) = default;

private:
    explicit MoneyAmount(QString value);

    QString m_value;
};

} // namespace qihe::campus
