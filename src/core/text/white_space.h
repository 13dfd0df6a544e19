#pragma once

#include <QString>
#include <QStringView>

namespace qihe::text {

/// The app's one notion of white space, used by every "trimmed" and "blank" check:
/// U+0009–U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000–U+200A, U+2028, U+2029,
/// U+202F, U+205F, U+3000 and U+FEFF.
bool isWhiteSpace(char32_t codePoint) noexcept;

/// The text without white space at either end.
QString trimmed(QStringView text);

/// True when the text is empty or holds white space only.
bool isBlank(QStringView text) noexcept;

} // namespace qihe::text
