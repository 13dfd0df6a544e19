/*
 * Carries one entry of a navigation stack through its life, along with the request that reports
 * its outcome to whoever pushed it. Content is built once the route is complete and both a
 * component and a parent item are set, in whatever order these arrive. The stack side runs through
 * attach, markPopped and markClosed. The active flag, set by the first and cleared by the second,
 * decides whether the route takes input and whether it can be current.
 */
#include "app_route.h"

#include "app_navigator.h"

#include <QQmlContext>
#include <QQmlInfo>
#include <QtQml/qqml.h>

namespace qihe::widgets {

namespace {

// Every `AppNavigator.popAllowed` and `onPopInvoked` inside `item`, nested navigators excluded.
template <typename Visit> void forEachScope(QQuickItem *item, const Visit &visit)
{
    // The false argument looks the attached object up without creating one, so items that never
    // used AppNavigator are skipped and stay unchanged.
    if (auto *attached
        = qobject_cast<AppNavigatorAttached *>(qmlAttachedPropertiesObject<AppNavigator>(item, false))) {
        visit(attached);
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        // The whole subtree of a nested navigator is left out, so its pages neither veto nor hear
        // pops of this route.
        if (!qobject_cast<AppNavigator *>(child))
            forEachScope(child, visit);
    }
}

} // namespace

void RouteRequest::finish(const QJSValue &result)
{
    // Only the first call counts; a later one neither replaces the result nor emits again.
    if (m_finished)
        return;
    // Both fields are set before the signal, so a handler reading the properties sees the final
    // state.
    m_finished = true;
    m_result = result;
    Q_EMIT finished(result);
}

AppRoute::AppRoute(QQuickItem *parent)
    : QQuickItem(parent)
    , m_animation(new RouteAnimation(this))
{
    // The press and touch handlers below run only for accepted input, and childMouseEventFilter
    // only with child filtering switched on.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
    setFiltersChildMouseEvents(true);
    setFlag(ItemIsFocusScope);
}

AppRoute::~AppRoute() = default;

void AppRoute::setTransitionDuration(int ms)
{
    if (ms == m_animation->duration())
        return;
    m_animation->setDuration(ms);
    Q_EMIT transitionDurationChanged();
}

void AppRoute::setReverseTransitionDuration(int ms)
{
    if (ms == m_animation->reverseDuration())
        return;
    m_animation->setReverseDuration(ms);
    Q_EMIT transitionDurationChanged();
}

void AppRoute::setOpaque(bool opaque)
{
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    Q_EMIT opaqueChanged();
}

void AppRoute::setPopAllowed(bool allowed)
{
    if (allowed == m_popAllowed)
        return;
    m_popAllowed = allowed;
    Q_EMIT popAllowedChanged();
}

bool AppRoute::isCurrent() const
{
    return m_active && m_navigator && m_navigator->currentRoute() == this;
}

void AppRoute::setContentComponent(QQmlComponent *component)
{
    if (component == m_contentComponent)
        return;
    m_contentComponent = component;
    Q_EMIT contentComponentChanged();
    buildContent();
}

void AppRoute::setContentProperties(const QVariantMap &properties)
{
    // Read only when content is built, so a later change does not reach an item that already
    // exists.
    m_contentProperties = properties;
    Q_EMIT contentComponentChanged();
}

void AppRoute::setContentParent(QQuickItem *item)
{
    if (item == m_contentParent)
        return;
    m_contentParent = item;
    Q_EMIT contentParentChanged();
    buildContent();
}

bool AppRoute::mayPop() const
{
    if (!m_popAllowed)
        return false;
    bool allowed = true;
    forEachScope(const_cast<AppRoute *>(this),
        [&allowed](AppNavigatorAttached *scope) { allowed = allowed && scope->popAllowed(); });
    return allowed;
}

void AppRoute::notifyPopInvoked(bool didPop, const QJSValue &result)
{
    // Handlers may destroy items, so the scopes are gathered first as guarded pointers and each is
    // checked again before its signal.
    QList<QPointer<AppNavigatorAttached>> scopes;
    forEachScope(this, [&scopes](AppNavigatorAttached *scope) { scopes.append(scope); });
    Q_EMIT popInvoked(didPop, result);
    for (const auto &scope : std::as_const(scopes)) {
        if (scope)
            Q_EMIT scope->popInvoked(didPop, result);
    }
}

void AppRoute::attach(AppNavigator *navigator, RouteRequest *request)
{
    m_navigator = navigator;
    m_request = request;
    m_active = true;
    Q_EMIT navigatorChanged();
    updateStackState();
}

void AppRoute::markPopped(const QJSValue &result)
{
    // Cleared before any signal goes out, so handlers of the pop already see a route that is
    // neither active nor current.
    m_active = false;
    updateStackState();
    Q_EMIT popped(result);
    if (m_request)
        m_request->finish(result);
}

void AppRoute::markClosed()
{
    Q_EMIT closed();
    if (m_request)
        Q_EMIT m_request->closed();
}

void AppRoute::updateStackState()
{
    // Compares with the last announced pair, so repeated calls without a change stay silent.
    const bool current = isCurrent();
    if (current == m_wasCurrent && m_active == m_wasActive)
        return;
    m_wasCurrent = current;
    m_wasActive = m_active;
    Q_EMIT stackStateChanged();
}

void AppRoute::componentComplete()
{
    QQuickItem::componentComplete();
    m_completed = true;
    buildContent();
}

void AppRoute::mousePressEvent(QMouseEvent *event)
{
    // A closing route lets presses through to the route it uncovers.
    event->setAccepted(m_active || !m_navigator);
}

void AppRoute::touchEvent(QTouchEvent *event)
{
    event->setAccepted(m_active || !m_navigator);
}

void AppRoute::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(m_active || !m_navigator);
}

bool AppRoute::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    if (m_active || !m_navigator)
        return false;
    // Nothing inside a closing route reacts any more (a second tap on its close button would
    // pop the route below).
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
        event->accept();
        return true;
    default:
        return false;
    }
}

void AppRoute::buildContent()
{
    // Called from each place that can supply a missing piece. Existing content ends it here, so a
    // component set later does not replace the built item.
    if (!m_completed || m_content || !m_contentComponent || !m_contentParent)
        return;
    QQmlContext *context = m_contentComponent->creationContext();
    if (!context)
        context = qmlContext(this);
    QObject *object = m_contentComponent->beginCreate(context);
    if (!object) {
        qmlWarning(this) << m_contentComponent->errorString();
        return;
    }
    auto *item = qobject_cast<QQuickItem *>(object);
    // Ownership and visual parent are set before completion, so bindings and completion handlers
    // in the content can already look up their surroundings.
    object->setParent(m_contentParent);
    if (item)
        item->setParentItem(m_contentParent);
    // Initial properties have to go in between beginCreate and completeCreate, before the
    // content's bindings are first evaluated.
    if (!m_contentProperties.isEmpty())
        m_contentComponent->setInitialProperties(object, m_contentProperties);
    m_contentComponent->completeCreate();
    // Rejected only now because a creation that was begun must also be completed.
    if (!item) {
        qmlWarning(this) << "a route's content must be an Item";
        delete object;
        return;
    }
    m_content = item;
    Q_EMIT contentChanged();
}

} // namespace qihe::widgets
