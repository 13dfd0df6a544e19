#pragma once

#include "core/text/json.h"
#include "features/campus/domain/campus_time.h"

#include <QString>

#include <optional>

namespace qihe::campus {

inline constexpr char16_t kInvalidPageMessage[] = u"流水分页参数无效";
inline constexpr char16_t kDateRangeMessage[] = u"开始日期不能晚于结束日期";
inline constexpr char16_t kInvalidTradeTypeMessage[] = u"交易类型无效";

/// What the card page asks the transactions operation for. The default query has no dates.
/// Dates are campus calendar dates: only the day is sent, never converted between zones.
class TransactionQuery
{
public:
    explicit TransactionQuery(std::optional<CampusDate> fromDate = std::nullopt,
        std::optional<CampusDate> toDate = std::nullopt, QString tradeType = QStringLiteral("1,2,3"),
        qint64 pageSize = 20);

    const std::optional<CampusDate> &fromDate() const { return m_fromDate; }
    const std::optional<CampusDate> &toDate() const { return m_toDate; }
    /// Comma-separated trade types, each 1, 2 or 3.
    const QString &tradeType() const { return m_tradeType; }
    qint64 pageSize() const { return m_pageSize; }

    /// The request members for page `pageNo`, in this order (the repository keys its cache by
    /// their JSON text): "pageNo", "pageSize", "tradeType", then "fromDate" and "toDate"
    /// ("YYYY-MM-DD") when present. Throws a validation CampusFailure (invalidInput) with
    /// kInvalidPageMessage for pageNo below 1, kDateRangeMessage when the from date's text sorts
    /// after the to date's, kInvalidTradeTypeMessage when tradeType is not of the form 1,2,3.
    Json params(qint64 pageNo) const;

    friend bool operator==(const TransactionQuery &, const TransactionQuery &) = default;

private:
    std::optional<CampusDate> m_fromDate;
    std::optional<CampusDate> m_toDate;
    QString m_tradeType;
    qint64 m_pageSize;
};

} // namespace qihe::campus
