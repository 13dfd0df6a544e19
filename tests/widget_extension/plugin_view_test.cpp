/*
 * Loads the plug-in, hosts one of its views at a time in a software-drawn window, and answers
 * questions about that view's items by object name. loadPlugin() has to succeed before present(),
 * which uses the window it makes. The look-ups walk the item tree of the view presented last and
 * find no item when there is none.
 */
#include "plugin_view_test.h"

#include <QSGRendererInterface>
#include <QTest>

namespace qihe::testing {

namespace {

QQuickItem *find(QQuickItem *root, const QString &name, PluginViewTest::Lookup lookup)
{
    // A hidden item ends the search of its whole branch, as isVisible() is also false for children
    // of a hidden parent.
    if (lookup == PluginViewTest::Lookup::shownItem && !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = find(child, name, lookup))
            return found;
    }
    return nullptr;
}

} // namespace

PluginViewTest::PluginViewTest(QSize windowSize, Lookup lookup)
    : loader(QStringLiteral(LESSONPEEK_PLUGIN))
    , m_windowSize(windowSize)
    , m_lookup(lookup)
{ }

bool PluginViewTest::loadPlugin()
{
    // Qt takes this choice only before the first QQuickWindow is constructed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    bundle = qobject_cast<widgetkit::WidgetBundle *>(loader.instance());
    if (!bundle)
        return false;
    engine = new QQmlEngine(this);
    window = std::make_unique<QQuickWindow>();
    window->resize(m_windowSize);
    return true;
}

QQuickItem *PluginViewTest::present(const std::function<QQuickItem *()> &make)
{
    // The old view is destroyed before make() runs, so the two never exist together.
    view.reset();
    view.reset(make());
    if (!view)
        return nullptr;
    view->setParentItem(window->contentItem());
    view->setSize(QSizeF(m_windowSize));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    window->grabWindow(); // lays out and draws once
    return view.get();
}

void PluginViewTest::closeWindow()
{
    view.reset();
    window.reset();
}

QQuickItem *PluginViewTest::findItem(const QString &name) const
{
    return view ? find(view.get(), name, m_lookup) : nullptr;
}

QString PluginViewTest::textOf(const QString &name) const
{
    QQuickItem *item = findItem(name);
    // With anyItem the look-up can return a hidden item, so visibility is checked again.
    return item && item->isVisible() ? item->property("text").toString() : QStringLiteral("<hidden>");
}

bool PluginViewTest::visible(const QString &name) const
{
    QQuickItem *item = findItem(name);
    return item && item->isVisible();
}

} // namespace qihe::testing
