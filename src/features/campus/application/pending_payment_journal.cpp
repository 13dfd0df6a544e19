/*
 * Converts the record of a top-up to compact JSON text and turns such text back into the payment
 * state a session starts from. Writing goes from toJson() to text(); reading goes through
 * restore(), which answers malformed text with no value, the case unreadableState() has a state
 * for. An unmarked journal reads as an unknown outcome, so a retry is offered only on an explicit
 * mark.
 */
#include "features/campus/application/pending_payment_journal.h"

namespace qihe::campus {

namespace {

// A member that must be a string when present; null counts as absent. False when it is neither.
bool readOptionalText(const Json &object, const char *name, std::optional<QString> &out)
{
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        out.reset();
        return true;
    }
    // A wrong type, such as the number 20 instead of the string "20" for "amount", makes restore()
    // refuse the whole text.
    if (!found->is_string())
        return false;
    out = fromUtf8(found->get_ref<const std::string &>());
    return true;
}

bool isTrue(const Json &object, const char *name)
{
    const auto found = object.find(name);
    // Strict about the type: the string "true" or the number 1 counts as false, so neither can
    // open a retry.
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

} // namespace

PendingPaymentJournal::PendingPaymentJournal(PaymentOperation operation, QString operationId, QString amount,
    std::optional<QString> room, std::optional<QString> otherStudentId)
    : m_operation(operation)
    , m_operationId(std::move(operationId))
    , m_amount(std::move(amount))
    , m_room(std::move(room))
    , m_otherStudentId(std::move(otherStudentId))
{ }

PendingPaymentJournal PendingPaymentJournal::retryable() const
{
    // Works on a copy, so this entry keeps its own mark while the operation id carries over for
    // the retry.
    PendingPaymentJournal copy = *this;
    copy.m_retryable = true;
    return copy;
}

Json PendingPaymentJournal::toJson() const
{
    Json object = Json::object();
    object["operation"] = std::string(nameOf(m_operation).data(), size_t(nameOf(m_operation).size()));
    object["operationId"] = toUtf8(m_operationId);
    object["amount"] = toUtf8(m_amount);
    if (m_room)
        object["room"] = toUtf8(*m_room);
    // An empty id is still written, so it is restored as an empty string and not as absent.
    if (m_otherStudentId)
        object["otherStudentId"] = toUtf8(*m_otherStudentId);
    if (m_retryable)
        object["retryable"] = true;
    return object;
}

QString PendingPaymentJournal::text() const
{
    // Texts come from QString, so they are valid UTF-8; replace is only a guard against a throw.
    return fromUtf8(compactJson(toJson()));
}

std::optional<PaymentState> PendingPaymentJournal::restore(QStringView text)
{
    const std::optional<Json> read = parseJsonOrNone(text.toUtf8().toStdString());
    if (!read || !read->is_object())
        return std::nullopt;
    const Json &object = *read;

    PaymentState::Fields fields;
    if (!readOptionalText(object, "operationId", fields.operationId)
        || !readOptionalText(object, "amount", fields.amount)
        || !readOptionalText(object, "room", fields.room)
        || !readOptionalText(object, "otherStudentId", fields.otherStudentId))
        return std::nullopt;

    const bool retryable = isTrue(object, "retryable");
    // A retry has to repeat the old operation id: the mark with id "a1" gives failed, the mark
    // without an id gives outcomeUnknown.
    fields.phase = retryable && fields.operationId ? PaymentPhase::failed : PaymentPhase::outcomeUnknown;

    const auto operation = object.find("operation");
    const bool card = operation != object.end() && operation->is_string()
        && operation->get_ref<const std::string &>() == "cardRecharge";
    fields.operation = card ? PaymentOperation::cardRecharge : PaymentOperation::electricity;

    // Chosen by the mark alone, so a marked journal without an id combines the open phase with a
    // rejected failure.
    fields.failure = retryable
        ? CampusFailure(CampusFailureKind::rejected, QString::fromUtf16(kRetryPendingPaymentMessage))
        : CampusFailure(CampusFailureKind::outcomeUnknown, QString::fromUtf16(kCheckPendingPaymentMessage));
    return PaymentState(std::move(fields));
}

PaymentState PendingPaymentJournal::unreadableState()
{
    PaymentState::Fields fields;
    fields.phase = PaymentPhase::outcomeUnknown;
    fields.failure = CampusFailure(
        CampusFailureKind::outcomeUnknown, QString::fromUtf16(kUnreadablePendingPaymentMessage));
    return PaymentState(std::move(fields));
}

} // namespace qihe::campus
