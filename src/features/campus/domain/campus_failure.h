#pragma once

#include "features/campus/domain/campus_failure_kind.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace qihe::campus {

/// Shown when a strict reader refuses a field of a reply.
inline constexpr char16_t kIncompleteReplyMessage[] = u"服务器数据不完整，请稍后重试";
/// Shown when a reply has the wrong shape outside the strict readers (a plain type check failed).
inline constexpr char16_t kMalformedReplyMessage[] = u"数据格式异常，请稍后重试";

/// The one failure type of every campus operation: thrown by readers, the backend runner and the
/// repository, kept by controllers as their last failure. Screens show message() unchanged.
///
/// Identity: each constructed value gets its own sequence number, identity(). Copies keep it, so a
/// failure caught, stored and read back is still "the same failure"; operator== compares
/// identities, never fields. forOperation() makes a new failure with a new identity.
/// Copying shares the fields and never throws.
class CampusFailure : public std::exception
{
public:
    struct Details
    {
        /// The key of the campus operation that failed ("newcard.balance"); none until the
        /// failure has passed through an operation.
        std::optional<QString> operation {};
        /// The backend's error code ("payment_rejected") when an error reply carried one.
        std::optional<QString> code {};
    };

    CampusFailure(CampusFailureKind kind, QString message);
    CampusFailure(CampusFailureKind kind, QString message, Details details);

    // Copy only: a move would leave an empty value behind, so moves copy (one reference count).
    CampusFailure(const CampusFailure &) noexcept = default;
    CampusFailure &operator=(const CampusFailure &) noexcept = default;

    CampusFailureKind kind() const { return d->kind; }
    const QString &message() const { return d->message; }
    const std::optional<QString> &operation() const { return d->details.operation; }
    const std::optional<QString> &code() const { return d->details.code; }

    /// A new failure (new identity) with the same kind, message and code and `operation` as its
    /// operation, also when this one already named another.
    CampusFailure forOperation(QString operation) const;

    /// The sequence number of this failure value, shared by its copies only.
    quint64 identity() const { return d->identity; }

    /// "CampusFailure(CampusFailureKind.<kind>)", with ", operation: …" and ", code: …" when
    /// present. The message does not appear in it.
    QString toString() const;
    const char *what() const noexcept override { return d->text.c_str(); }

    /// Identity, not field equality (see above).
    friend bool operator==(const CampusFailure &a, const CampusFailure &b) { return a.d == b.d; }

private:
    struct Data
    {
        quint64 identity;
        CampusFailureKind kind;
        QString message;
        Details details;
        std::string text;
    };

    std::shared_ptr<const Data> d;
};

/// The shared failure of every refused reply field: kind invalidResponse, kIncompleteReplyMessage,
/// no operation, no code. Every strict reader throws exactly this value (same identity).
const CampusFailure &invalidResponseFailure();

/// Turns a caught error into the failure of the campus operation `operation`. A CampusFailure
/// keeps kind, message and code and takes `operation` (forOperation()); any other error becomes
/// kind invalidResponse with kMalformedReplyMessage, `operation` and no code.
CampusFailure campusFailure(const std::exception &error, QString operation);
/// The same for an error caught as an exception pointer (anything thrown, or a null pointer).
CampusFailure campusFailure(std::exception_ptr error, QString operation);

/// Throws a validation failure with `message`, no operation and no code: our own input checks.
[[noreturn]] void invalidInput(QString message);

} // namespace qihe::campus
