#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// The platform's haptic feedback. Linux has none: every call does nothing, so screens can call
/// it exactly where the phone would click.
class Haptics final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Haptics)

public:
    explicit Haptics(QObject *parent = nullptr);

    /// The light click of a selection change (tabs, segments, pills, switches).
    Q_INVOKABLE static void selectionClick() { }
    /// The impacts: light (a step reached), medium (a refused key or input), heavy (a payment
    /// confirmed).
    Q_INVOKABLE static void lightImpact() { }
    Q_INVOKABLE static void mediumImpact() { }
    Q_INVOKABLE static void heavyImpact() { }
};

} // namespace qihe::widgets
