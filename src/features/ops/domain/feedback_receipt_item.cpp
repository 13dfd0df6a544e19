/*
 * Reads one feedback history entry from JSON, checking both times before filling any field, so an
 * unreadable time gives an exception and no partial item.
 */
#include "features/ops/domain/feedback_receipt_item.h"

#include "features/ops/domain/format_error.h"
#include "features/ops/domain/json_rules.h"

namespace qihe::ops {

FeedbackReceiptItem::FeedbackReceiptItem(Fields fields)
    : m_fields(std::move(fields))
{ }

FeedbackReceiptItem FeedbackReceiptItem::fromJson(const Json &object)
{
    const auto createdAt = rules::date(rules::member(object, "createdAt"));
    const auto updatedAt = rules::date(rules::member(object, "updatedAt"));
    // A good creation time does not make up for a bad update time. Past this check createdAt holds
    // a value, as its dereference below requires.
    if (!createdAt || !updatedAt)
        throw FormatError(kInvalidFeedbackTimeMessage);
    Fields f;
    f.content = rules::plainText(rules::member(object, "content"));
    f.status = rules::plainText(rules::member(object, "status"));
    f.adminReply = rules::optionalString(rules::member(object, "adminReply"));
    f.createdAt = *createdAt;
    return FeedbackReceiptItem(std::move(f));
}

} // namespace qihe::ops
