#pragma once

#include <QStringView>

#include <optional>
#include <set>

namespace qihe::campus {

/// The teaching weeks (`weeks` true: 1..60, unit "周", "单"/"双" for odd/even weeks) or class
/// sections (1..30, unit "节", chains such as "1-3-5") that a course's text lists, such as
/// "1-16周", "1-8双,9-12" or "1-2节". None when any item cannot be read: the text is never
/// guessed. Digits are ASCII only. The set is empty only when parity filtered every number away.
std::optional<std::set<int>> parseSchoolNumbers(QStringView text, bool weeks = false);

} // namespace qihe::campus
