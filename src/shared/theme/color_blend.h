#pragma once

#include <QColor>

namespace qihe::theme {

/// The linear blend of two colours at `t`, every channel (alpha included) rounded.
QColor lerpColor(const QColor &from, const QColor &to, qreal t);

} // namespace qihe::theme
