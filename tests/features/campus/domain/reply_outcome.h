#pragma once

#include "core/text/json.h"
#include "features/campus/domain/campus_failure.h"

#include <QFile>
#include <QString>
#include <QTest>

#include <exception>

namespace qihe::campus::testing {

/// What a caller of a record reader ends up showing: the empty text when the reply was read, else
/// the message of the failure that campusFailure() makes of whatever the reader threw. Also checks
/// that a failure is of kind invalidResponse and that refused fields throw the shared value.
template <typename Read> QString replyOutcome(Read read)
{
    try {
        read();
    } catch (const CampusFailure &failure) {
        if (failure != invalidResponseFailure())
            return QStringLiteral("unexpected failure: ") + failure.toString();
        return failure.message();
    } catch (...) {
        const CampusFailure failure = campusFailure(std::current_exception(), QStringLiteral("newcard.test"));
        if (failure.kind() != CampusFailureKind::invalidResponse)
            return QStringLiteral("unexpected kind: ") + failure.toString();
        return failure.message();
    }
    return {};
}

/// The validation message that `read` throws, or the empty text when it throws nothing.
template <typename Read> QString validationMessage(Read read)
{
    try {
        read();
    } catch (const CampusFailure &failure) {
        if (failure.kind() != CampusFailureKind::validation || failure.operation() || failure.code())
            return QStringLiteral("unexpected failure: ") + failure.toString();
        return failure.message();
    }
    return {};
}

inline const QString incomplete = QString::fromUtf16(kIncompleteReplyMessage);
inline const QString malformed = QString::fromUtf16(kMalformedReplyMessage);

inline Json parseJson(const QString &text)
{
    return Json::parse(text.toStdString());
}

/// A sample reply from tests/data/campus.
inline Json fixture(const char *name)
{
    QFile file(QStringLiteral(QIHE_TEST_DATA "/campus/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return Json::parse(file.readAll().toStdString());
}

} // namespace qihe::campus::testing
