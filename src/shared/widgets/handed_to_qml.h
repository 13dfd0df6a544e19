#pragma once

#include <QQmlEngine>

namespace qihe::widgets {

/// A new object for a screen: the screen's QML holds it, and the engine collects it with the
/// screen. Returns `object`.
template <typename T> T *handedToQml(T *object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return object;
}

} // namespace qihe::widgets
