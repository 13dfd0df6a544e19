#pragma once

#include <QStringView>

#include <optional>

namespace qihe::campus {

/// The weekday (1 = Monday .. 7 = Sunday) of a course's day text: "星期三", "周三", "三" and "3"
/// give 3; "日" and "天" give 7. Anything else, the empty text included, gives none.
std::optional<int> courseWeekday(QStringView text);

} // namespace qihe::campus
