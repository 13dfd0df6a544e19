#pragma once

#include <QObject>

class QGuiApplication;

namespace qihe::platform {

/// Whether the app is in the foreground. Resumed means Qt::ApplicationActive; every other state
/// counts as not in the foreground (exact on iOS; on a desktop a focus loss counts as leaving,
/// the safe reading). Controllers and tests go through this object, never through window focus.
class AppLifecycle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool resumed READ isResumed NOTIFY resumedChanged)

public:
    explicit AppLifecycle(Qt::ApplicationState initial = Qt::ApplicationActive, QObject *parent = nullptr);

    Qt::ApplicationState state() const { return m_state; }
    bool isResumed() const { return m_state == Qt::ApplicationActive; }

    /// Records a new state: stateChanged on every change, resumedChanged when the foreground
    /// flag flips.
    void setState(Qt::ApplicationState state);

    /// Follows the application's state from now on. A desktop application is Inactive until its
    /// window first shows: until the application has first been active, Inactive is the launch,
    /// not a departure, and is not taken; so only a real return (after having been in the
    /// foreground and left) counts as coming back.
    void follow(QGuiApplication &application);

signals:
    void stateChanged(Qt::ApplicationState state);
    void resumedChanged(bool resumed);

private:
    void applicationReported(Qt::ApplicationState state);

    Qt::ApplicationState m_state;
    bool m_beenActive = false;
};

} // namespace qihe::platform
