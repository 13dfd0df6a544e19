#pragma once

#include "core/text/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace qihe::campus {

/// A reply member that a record copies with a plain type check had the wrong JSON type. It is
/// deliberately not a CampusFailure: campusFailure() turns it into kMalformedReplyMessage, so a
/// reply of the wrong shape reads differently from a field that a strict reader refused.
class ReplyTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A text member copied with a plain type check: a text as it is, absent or null as none;
/// anything else (a number included) throws ReplyTypeError.
std::optional<QString> plainOptionalText(const Json &value);

/// A list of texts copied with a plain type check: absent or null gives the empty list; the
/// member must otherwise be a list whose every element is a text (null elements included in
/// "otherwise"), else ReplyTypeError.
QStringList plainTextList(const Json &value);

} // namespace qihe::campus
