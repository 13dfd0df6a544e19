#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// The two looks of `AppButton`.
namespace AppButtonVariant {
Q_NAMESPACE
QML_ELEMENT
enum Value { Filled, Outlined };
Q_ENUM_NS(Value)
} // namespace AppButtonVariant

/// The tint of `StatePanel`'s icon circle.
namespace PanelTone {
Q_NAMESPACE
QML_ELEMENT
enum Value { Neutral, Error };
Q_ENUM_NS(Value)
} // namespace PanelTone

/// The tone of `StatusBanner`, in this order.
namespace StatusTone {
Q_NAMESPACE
QML_ELEMENT
enum Value { Error, Warning, Info };
Q_ENUM_NS(Value)
} // namespace StatusTone

} // namespace qihe::widgets
