#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"

#include <QString>

#include <optional>

namespace qihe::ops {

/// One entry of the student's feedback history. An immutable value.
class FeedbackReceiptItem
{
public:
    struct Fields
    {
        QString content;
        /// As the backend wrote it.
        QString status;
        /// The maintainers' reply.
        std::optional<QString> adminReply;
        async::Instant createdAt;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit FeedbackReceiptItem(Fields fields);

    /// Reads one history entry: "content" and "status" texts as sent, "adminReply" a non-empty
    /// text or none. "createdAt" and "updatedAt" must both be instants by the instant rule, else
    /// FormatError "反馈时间无效"; only createdAt is kept. "id", "receiptToken", "category" and
    /// "repliedAt" are not kept.
    static FeedbackReceiptItem fromJson(const Json &object);

    const QString &content() const { return m_fields.content; }
    const QString &status() const { return m_fields.status; }
    const std::optional<QString> &adminReply() const { return m_fields.adminReply; }
    async::Instant createdAt() const { return m_fields.createdAt; }

    friend bool operator==(const FeedbackReceiptItem &, const FeedbackReceiptItem &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::ops
