#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// The platform's haptic feedback. Linux has none: every call only counts what the phone would
/// have played, so screens can call it exactly where the phone would click and tests can see it.
class Haptics final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Haptics)

public:
    enum class Kind { Selection, Light, Medium, Heavy };
    Q_ENUM(Kind)

    explicit Haptics(QObject *parent = nullptr);

    /// The light click of a selection change (tabs, segments, pills, switches).
    Q_INVOKABLE static void selectionClick() { play(Kind::Selection); }
    /// The impacts: light (a step reached), medium (a refused key or input), heavy (a payment
    /// confirmed).
    Q_INVOKABLE static void lightImpact() { play(Kind::Light); }
    Q_INVOKABLE static void mediumImpact() { play(Kind::Medium); }
    Q_INVOKABLE static void heavyImpact() { play(Kind::Heavy); }

    /// How many of `kind` the process has played so far.
    Q_INVOKABLE static int played(qihe::widgets::Haptics::Kind kind);

private:
    static void play(Kind kind);
};

} // namespace qihe::widgets
