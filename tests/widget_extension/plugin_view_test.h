#pragma once

#include "widget_framework/widget_framework.h"

#include <QObject>
#include <QPluginLoader>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace qihe::testing {

/// The widget host's side for the tests of the LessonPeek plug-in's views: the plug-in loaded as
/// the host loads it, a QML engine, and a window in which one view at a time is laid out at the
/// window's size and drawn in software. A test class derives from it and makes its views with
/// `bundle` and `engine`.
class PluginViewTest : public QObject
{
public:
    /// Which item of a name the look-ups find.
    enum class Lookup {
        anyItem, // the first of that name, shown or not
        shownItem, // the first shown one: hidden presentations are passed over
    };

protected:
    PluginViewTest(QSize windowSize, Lookup lookup);

    /// Loads the plug-in and makes the engine and the window; false (see loader.errorString())
    /// when the plug-in offers no widget bundle. For initTestCase().
    bool loadPlugin();
    /// Drops the view shown before, makes the next with `make`, lays it out in the shown window
    /// at the window's size and draws it once; the view, or null when none was made or the window
    /// never showed.
    QQuickItem *present(const std::function<QQuickItem *()> &make);
    /// Drops the view and the window. For cleanupTestCase().
    void closeWindow();

    /// The view's item of that name, or null.
    QQuickItem *findItem(const QString &name) const;
    /// The item's text, or "<hidden>" when it is hidden or missing.
    QString textOf(const QString &name) const;
    bool visible(const QString &name) const;

    QPluginLoader loader;
    widgetkit::WidgetBundle *bundle = nullptr;
    QQmlEngine *engine = nullptr;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> view;

private:
    QSize m_windowSize;
    Lookup m_lookup;
};

} // namespace qihe::testing
