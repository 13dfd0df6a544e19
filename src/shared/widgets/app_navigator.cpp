/*
 * Runs a stack of routes (pages, sheets, dialogs): a route is created from its QML file, put on
 * top of m_routes and animated open. A pop moves it to m_closing, where it stays until its
 * animation is back at the start; only then is it hidden and deleted. updateRoutes() runs after
 * changes of the stack, of an animation's status or of the size, and decides what is visible. The
 * attached type lets items find their route and navigator by walking up their parents. Separately,
 * afterFrame() collects callbacks to run once a frame has been shown.
 */
#include "app_navigator.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace qihe::widgets {

namespace {

// One step up the tree. The visual parent comes first, as it can differ from the QObject parent;
// the latter serves plain objects and items not yet placed. The object must not be null.
QObject *above(const QObject *object)
{
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        if (QQuickItem *parent = item->parentItem())
            return parent;
    }
    return object->parent();
}

const QString kRoutePrefix = QStringLiteral("qrc:/qt/qml/Qihe/Widgets/");

} // namespace

AppNavigator::AppNavigator(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Each route asks for focus inside this scope, so choosing the current route does not by
    // itself take the keyboard from the rest of the window.
    setFlag(ItemIsFocusScope);
    connect(this, &QQuickItem::widthChanged, this, &AppNavigator::updateRoutes);
    connect(this, &QQuickItem::heightChanged, this, &AppNavigator::updateRoutes);
}

AppNavigator::~AppNavigator()
{
    // The routes are children and outlive this body. A status change during the later teardown
    // would run install()'s handler on lists that are already destroyed, so the handlers are cut
    // off first.
    for (const auto &route : std::as_const(m_routes)) {
        if (route)
            route->animation()->disconnect(this);
    }
    for (const auto &route : std::as_const(m_closing)) {
        if (route)
            route->animation()->disconnect(this);
    }
}

AppNavigatorAttached *AppNavigator::qmlAttachedProperties(QObject *object)
{
    return new AppNavigatorAttached(object);
}

// Starts above the item, so a navigator that asks gets the one around it and not itself.
AppNavigator *AppNavigator::of(const QObject *item)
{
    for (QObject *at = item ? above(item) : nullptr; at; at = above(at)) {
        if (auto *navigator = qobject_cast<AppNavigator *>(at))
            return navigator;
    }
    return nullptr;
}

void AppNavigator::setInitialPage(QQmlComponent *page)
{
    if (page == m_initialPage)
        return;
    m_initialPage = page;
    Q_EMIT initialPageChanged();
}

void AppNavigator::setInitialProperties(const QVariantMap &properties)
{
    m_initialProperties = properties;
    Q_EMIT initialPageChanged();
}

AppRoute *AppNavigator::currentRoute() const
{
    return m_routes.isEmpty() ? nullptr : m_routes.constLast().data();
}

AppRoute *AppNavigator::routeAt(int index) const
{
    return index >= 0 && index < m_routes.size() ? m_routes.at(index).data() : nullptr;
}

// Starts at 1, since the bottom route has nothing below it. A route that is closing is no longer
// in m_routes and gives null.
AppRoute *AppNavigator::routeBelow(AppRoute *route) const
{
    for (qsizetype i = 1; i < m_routes.size(); ++i) {
        if (m_routes.at(i) == route)
            return m_routes.at(i - 1);
    }
    return nullptr;
}

RouteRequest *AppNavigator::push(QQmlComponent *page, const QVariantMap &properties)
{
    AppRoute *route = createRoute(QStringLiteral("PageRoute.qml"),
        {{QStringLiteral("contentComponent"), QVariant::fromValue(page)},
            {QStringLiteral("contentProperties"), properties}});
    return route ? install(route, true) : nullptr;
}

RouteRequest *AppNavigator::showTopSheet(
    QQmlComponent *content, const QVariantMap &properties, const QString &barrierLabel)
{
    return showSheet(QStringLiteral("TopSheetRoute.qml"), content, properties, barrierLabel);
}

RouteRequest *AppNavigator::showBottomSheet(
    QQmlComponent *content, const QVariantMap &properties, const QString &barrierLabel)
{
    return showSheet(QStringLiteral("BottomSheetRoute.qml"), content, properties, barrierLabel);
}

RouteRequest *AppNavigator::showSheet(
    const QString &file, QQmlComponent *content, const QVariantMap &properties, const QString &barrierLabel)
{
    AppRoute *route = createRoute(file,
        {{QStringLiteral("contentComponent"), QVariant::fromValue(content)},
            {QStringLiteral("contentProperties"), properties},
            {QStringLiteral("barrierLabel"), barrierLabel}});
    return route ? install(route, true) : nullptr;
}

RouteRequest *AppNavigator::showDialog(QQmlComponent *content, const QVariantMap &properties,
    bool barrierDismissible, const QString &barrierLabel)
{
    AppRoute *route = createRoute(QStringLiteral("DialogRoute.qml"),
        {{QStringLiteral("contentComponent"), QVariant::fromValue(content)},
            {QStringLiteral("contentProperties"), properties},
            {QStringLiteral("barrierDismissible"), barrierDismissible},
            {QStringLiteral("barrierLabel"), barrierLabel}});
    return route ? install(route, true) : nullptr;
}

RouteRequest *AppNavigator::pushRoute(AppRoute *route)
{
    if (!route || route->navigator()) {
        qmlWarning(this) << "pushRoute needs a route that is on no navigator";
        return nullptr;
    }
    return install(route, true);
}

// Does not ask mayPop(), unlike maybePop(). Both keep the last remaining route, so the navigator
// is not emptied.
void AppNavigator::pop(const QJSValue &result)
{
    if (m_routes.size() > 1)
        popTop(result);
}

bool AppNavigator::maybePop(const QJSValue &result)
{
    if (m_routes.size() <= 1)
        return false;
    AppRoute *top = m_routes.constLast();
    // A refusal is still reported to the route, with false, so that it can react to the attempt,
    // and the stack stays as it is.
    if (!top->mayPop()) {
        top->notifyPopInvoked(false, result);
        return false;
    }
    popTop(result);
    return true;
}

void AppNavigator::popToFirst()
{
    while (m_routes.size() > 1)
        popTop(QJSValue());
}

void AppNavigator::afterFrame(const QJSValue &callback)
{
    if (!callback.isCallable()) {
        qmlWarning(this) << "afterFrame needs a function";
        return;
    }
    m_frameCallbacks.append(callback);
    requestFrame();
}

void AppNavigator::didStartUserGesture()
{
    // Gestures may overlap, so they are counted and only the steps between 0 and 1 are signalled:
    // counts of 1, 2, 1, 0 give two signals. A stop without a start is ignored and cannot push the
    // count below zero.
    if (++m_gestures == 1)
        Q_EMIT userGestureInProgressChanged();
}

void AppNavigator::didStopUserGesture()
{
    if (m_gestures == 0)
        return;
    if (--m_gestures == 0)
        Q_EMIT userGestureInProgressChanged();
}

// The initial page is read here, when its QML properties have been set, and not in the setters.
void AppNavigator::componentComplete()
{
    QQuickItem::componentComplete();
    if (!m_initialPage)
        return;
    AppRoute *route = createRoute(QStringLiteral("PageRoute.qml"),
        {{QStringLiteral("contentComponent"), QVariant::fromValue(m_initialPage.data())},
            {QStringLiteral("contentProperties"), m_initialProperties}});
    if (route)
        install(route, false);
}

AppRoute *AppNavigator::createRoute(const QString &file, const QVariantMap &properties)
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine) {
        qmlWarning(this) << "a navigator needs a QML engine";
        return nullptr;
    }
    // A reference into the map: a file's first use finds null and stores the new component there,
    // and later routes of that file reuse it.
    QQmlComponent *&component = m_routeComponents[file];
    if (!component)
        component = new QQmlComponent(engine, QUrl(kRoutePrefix + file), this);
    if (!component->isReady()) {
        qmlWarning(this) << component->errorString();
        return nullptr;
    }
    // Creation is split so that the parents and the initial properties are in place before
    // completeCreate() runs the completion handlers; content that looks for its navigator there
    // can then find it.
    QObject *object = component->beginCreate(engine->rootContext());
    if (!object) {
        qmlWarning(this) << component->errorString();
        return nullptr;
    }
    object->setParent(this);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        item->setParentItem(this);
    component->setInitialProperties(object, properties);
    component->completeCreate();
    return qobject_cast<AppRoute *>(object);
}

RouteRequest *AppNavigator::install(AppRoute *route, bool animate)
{
    // Keeps the JavaScript garbage collector from deleting a route that is still on the stack.
    QQmlEngine::setObjectOwnership(route, QQmlEngine::CppOwnership);
    route->setParent(this);
    route->setParentItem(this);
    // Z only grows, so a route pushed while another is still closing is drawn above it.
    route->setZ(m_nextZ++);
    route->setSize(size());

    auto *request = new RouteRequest(route);
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    m_routes.append(route);
    route->attach(this, request);
    // Connected before the animation starts, so that its first status change is heard too.
    connect(route->animation(), &RouteAnimation::statusChanged, this, [this, route] {
        if (route->animation()->status() == RouteAnimation::Dismissed && !route->isActive())
            routeSettled(route);
        else
            updateRoutes();
    });
    if (animate)
        route->animation()->forward();
    else
        route->animation()->setValue(1);
    route->setFocus(true);
    updateRoutes();
    Q_EMIT stackChanged();
    return request;
}

// Needs a non-empty stack. The route changes lists before any signal goes out, so listeners
// already see the new current route. It is held by a QPointer because the handlers called below
// may delete it.
void AppNavigator::popTop(const QJSValue &result)
{
    QPointer<AppRoute> route = m_routes.takeLast();
    m_closing.append(route);
    if (AppRoute *current = currentRoute())
        current->setFocus(true);
    updateRoutes();
    Q_EMIT stackChanged();
    route->notifyPopInvoked(true, result);
    route->markPopped(result);
    if (!route)
        return;
    route->animation()->reverse();
    // Covers a route whose animation was already at the start, where no status change may come. If
    // the handler has settled the route already, routeSettled() no longer finds it in m_closing
    // and returns.
    if (route && route->animation()->status() == RouteAnimation::Dismissed)
        routeSettled(route);
}

void AppNavigator::routeSettled(AppRoute *route)
{
    if (!m_closing.removeOne(route))
        return;
    route->animation()->disconnect(this);
    route->markClosed();
    route->setVisible(false);
    // Deferred, because this can run inside a signal of the route's own animation.
    route->deleteLater();
    updateRoutes();
}

void AppNavigator::updateRoutes()
{
    QList<AppRoute *> all;
    for (const auto &route : std::as_const(m_routes)) {
        if (route)
            all.append(route);
    }
    for (const auto &route : std::as_const(m_closing)) {
        if (route)
            all.append(route);
    }
    // Closing routes were appended last but may lie below newer ones, so the drawing order is
    // restored by z.
    std::stable_sort(all.begin(), all.end(), [](AppRoute *a, AppRoute *b) { return a->z() < b->z(); });
    // Everything under a fully open page is covered: hide it (it stays alive).
    qsizetype cover = -1;
    // Looks from the top for the first fully open opaque route. With page A, open page B and a
    // dialog C that is not opaque, cover is 1: A is hidden, B and C show. While B is still sliding
    // in, cover falls to A at 0 and all three show. With none found it stays -1 and hides nothing.
    for (qsizetype i = all.size() - 1; i >= 0 && cover < 0; --i) {
        const AppRoute *route = all.at(i);
        if (route->isActive() && route->opaque()
            && route->animation()->status() == RouteAnimation::Completed) {
            cover = i;
        }
    }
    for (qsizetype i = 0; i < all.size(); ++i) {
        AppRoute *route = all.at(i);
        route->setSize(size());
        route->setVisible(i >= cover);
        route->updateStackState();
    }
}

void AppNavigator::requestFrame()
{
    // One request serves all callbacks added before it fires.
    if (m_frameRequested)
        return;
    m_frameRequested = true;
    QQuickWindow *shown = window();
    if (shown && shown->isExposed()) {
        // Queued, because frameSwapped can be emitted on the render thread and the callbacks must
        // run on this object's thread. update() asks for a frame even if nothing has changed; a
        // window that is not exposed may never swap one, hence the timer.
        connect(shown, &QQuickWindow::frameSwapped, this, &AppNavigator::runFrameCallbacks,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        shown->update();
    } else {
        QTimer::singleShot(0, this, &AppNavigator::runFrameCallbacks);
    }
}

void AppNavigator::runFrameCallbacks()
{
    m_frameRequested = false;
    // The list is taken out and the flag cleared before any call, so a callback that calls
    // afterFrame() again waits for the next round instead of changing the list being walked.
    const QList<QJSValue> callbacks = std::exchange(m_frameCallbacks, {});
    for (QJSValue callback : callbacks) {
        const QJSValue outcome = callback.call();
        if (outcome.isError())
            qmlWarning(this) << outcome.toString();
    }
}

AppNavigatorAttached::AppNavigatorAttached(QObject *owner)
    : QObject(owner)
{
    // The attached object may be created before its item is placed, so a new parent can change
    // what navigator() and route() find.
    if (auto *item = qobject_cast<QQuickItem *>(owner))
        connect(item, &QQuickItem::parentChanged, this, &AppNavigatorAttached::placeChanged);
}

AppNavigator *AppNavigatorAttached::navigator() const
{
    return AppNavigator::of(parent());
}

AppRoute *AppNavigatorAttached::route() const
{
    // Starts at the owner itself, so a route finds itself. A navigator ends the search: an item in
    // a nested navigator but in none of its routes gets null, not the outer route.
    for (QObject *at = parent(); at; at = above(at)) {
        if (auto *route = qobject_cast<AppRoute *>(at))
            return route;
        if (qobject_cast<AppNavigator *>(at))
            return nullptr;
    }
    return nullptr;
}

void AppNavigatorAttached::setPopAllowed(bool allowed)
{
    if (allowed == m_popAllowed)
        return;
    m_popAllowed = allowed;
    Q_EMIT popAllowedChanged();
}

} // namespace qihe::widgets
