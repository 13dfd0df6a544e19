/*
 * Builds failures as immutable data shared by their copies, with the text form computed once at
 * construction. Both campusFailure() overloads send a known failure through forOperation() and
 * anything else through malformedReply().
 */
#include "features/campus/domain/campus_failure.h"

#include "core/text/identity.h"

namespace qihe::campus {

namespace {

// For kind network and operation newcard.balance this gives
// "CampusFailure(CampusFailureKind.network, operation: newcard.balance)".
QString describe(CampusFailureKind kind, const CampusFailure::Details &details)
{
    QString text = QStringLiteral("CampusFailure(") + textOf(kind);
    if (details.operation)
        text += QStringLiteral(", operation: ") + *details.operation;
    if (details.code)
        text += QStringLiteral(", code: ") + *details.code;
    return text + QLatin1Char(')');
}

CampusFailure malformedReply(QString operation)
{
    return CampusFailure(CampusFailureKind::invalidResponse, QString::fromUtf16(kMalformedReplyMessage),
        {.operation = std::move(operation)});
}

} // namespace

CampusFailure::CampusFailure(CampusFailureKind kind, QString message)
    : CampusFailure(kind, std::move(message), Details {})
{ }

// The braces are evaluated left to right, so details is copied, not moved: describe() still reads
// it afterwards. Storing the finished std::string lets what() return a pointer without allocating.
CampusFailure::CampusFailure(CampusFailureKind kind, QString message, Details details)
    : d(std::make_shared<const Data>(
        Data {nextIdentity(), kind, std::move(message), details, describe(kind, details).toStdString()}))
{ }

CampusFailure CampusFailure::forOperation(QString operation) const
{
    // The shared data is const, so the change is made on a copy; an existing code survives.
    Details details = d->details;
    details.operation = std::move(operation);
    return CampusFailure(d->kind, d->message, std::move(details));
}

QString CampusFailure::toString() const
{
    return QString::fromStdString(d->text);
}

const CampusFailure &invalidResponseFailure()
{
    // Built once, on the first call; throwing it copies it, which keeps the identity equal.
    static const CampusFailure failure(
        CampusFailureKind::invalidResponse, QString::fromUtf16(kIncompleteReplyMessage));
    return failure;
}

CampusFailure campusFailure(const std::exception &error, QString operation)
{
    if (const auto *failure = dynamic_cast<const CampusFailure *>(&error))
        return failure->forOperation(std::move(operation));
    return malformedReply(std::move(operation));
}

CampusFailure campusFailure(std::exception_ptr error, QString operation)
{
    // Rethrowing a null pointer is undefined behaviour, so it is handled first.
    if (!error)
        return malformedReply(std::move(operation));
    try {
        std::rethrow_exception(error);
    } catch (const CampusFailure &failure) {
        return failure.forOperation(std::move(operation));
    } catch (...) {
        return malformedReply(std::move(operation));
    }
}

void invalidInput(QString message)
{
    throw CampusFailure(CampusFailureKind::validation, std::move(message));
}

} // namespace qihe::campus
