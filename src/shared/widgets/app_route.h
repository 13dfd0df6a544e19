#pragma once

#include "route_animation.h"

#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE(<shared / widgets / app_navigator.h>)

namespace qihe::widgets {

class AppNavigator;

/// What a push hands back: `finished(result)` when its route is popped (undefined when it closed
/// without a value), then `closed()` once the route's closing transition has ended and the route
/// is gone. It lives as long as its route.
class RouteRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A push returns it")
    Q_DISABLE_COPY_MOVE(RouteRequest)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY finished)
    Q_PROPERTY(QJSValue result READ result NOTIFY finished)

public:
    explicit RouteRequest(QObject *parent = nullptr)
        : QObject(parent)
    { }

    bool isFinished() const noexcept { return m_finished; }
    QJSValue result() const { return m_result; }

    void finish(const QJSValue &result);

Q_SIGNALS:
    void finished(const QJSValue &result);
    void closed();

private:
    bool m_finished = false;
    QJSValue m_result;
};

/// One screen-filling entry of an `AppNavigator`: a page, a sheet, a dialog or the expanding
/// route. A route file's root is an `AppRoute`; it draws its transition from `animation.value`,
/// names the item that holds its content in `contentParent`, and sets its durations. The
/// navigator builds `contentComponent` with `contentProperties` into `contentParent` once the
/// route is complete. A route takes every press that reaches it (nothing below a route is
/// touched) and none of its items take input while it closes.
class AppRoute : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(AppRoute)
    Q_PROPERTY(qihe::widgets::AppNavigator *navigator READ navigator NOTIFY navigatorChanged)
    Q_PROPERTY(qihe::widgets::RouteAnimation *animation READ animation CONSTANT)
    Q_PROPERTY(int transitionDuration READ transitionDuration WRITE setTransitionDuration NOTIFY
            transitionDurationChanged)
    Q_PROPERTY(int reverseTransitionDuration READ reverseTransitionDuration WRITE setReverseTransitionDuration
            NOTIFY transitionDurationChanged)
    /// Hides the routes below once this one is fully open (a full-screen page).
    Q_PROPERTY(bool opaque READ opaque WRITE setOpaque NOTIFY opaqueChanged)
    /// The route's own say in `maybePop`; items inside add theirs with `AppNavigator.popAllowed`.
    Q_PROPERTY(bool popAllowed READ popAllowed WRITE setPopAllowed NOTIFY popAllowedChanged)
    /// On the navigator's stack (false before the push and from the pop on).
    Q_PROPERTY(bool isActive READ isActive NOTIFY stackStateChanged)
    /// The top-most route of its navigator.
    Q_PROPERTY(bool isCurrent READ isCurrent NOTIFY stackStateChanged)
    Q_PROPERTY(QQmlComponent *contentComponent READ contentComponent WRITE setContentComponent NOTIFY
            contentComponentChanged)
    Q_PROPERTY(QVariantMap contentProperties READ contentProperties WRITE setContentProperties NOTIFY
            contentComponentChanged)
    Q_PROPERTY(
        QQuickItem *contentParent READ contentParent WRITE setContentParent NOTIFY contentParentChanged)
    Q_PROPERTY(QQuickItem *content READ content NOTIFY contentChanged)

public:
    explicit AppRoute(QQuickItem *parent = nullptr);
    ~AppRoute() override;

    AppNavigator *navigator() const { return m_navigator; }
    RouteAnimation *animation() const { return m_animation; }
    int transitionDuration() const { return m_animation->duration(); }
    void setTransitionDuration(int ms);
    int reverseTransitionDuration() const { return m_animation->reverseDuration(); }
    void setReverseTransitionDuration(int ms);
    bool opaque() const noexcept { return m_opaque; }
    void setOpaque(bool opaque);
    bool popAllowed() const noexcept { return m_popAllowed; }
    void setPopAllowed(bool allowed);
    bool isActive() const noexcept { return m_active; }
    bool isCurrent() const;
    QQmlComponent *contentComponent() const { return m_contentComponent; }
    void setContentComponent(QQmlComponent *component);
    QVariantMap contentProperties() const { return m_contentProperties; }
    void setContentProperties(const QVariantMap &properties);
    QQuickItem *contentParent() const { return m_contentParent; }
    void setContentParent(QQuickItem *item);
    QQuickItem *content() const { return m_content; }

    /// Whether a `maybePop` may take this route: its own flag and every `AppNavigator.popAllowed`
    /// of the items inside it (nested navigators keep theirs).
    bool mayPop() const;
    /// Tells the route and every item inside with `AppNavigator.onPopInvoked` that a pop was
    /// asked for, and whether it happened.
    void notifyPopInvoked(bool didPop, const QJSValue &result);

    // Navigator side.
    void attach(AppNavigator *navigator, RouteRequest *request);
    void markPopped(const QJSValue &result);
    void markClosed();
    RouteRequest *request() const { return m_request; }
    void updateStackState();

Q_SIGNALS:
    void navigatorChanged();
    void transitionDurationChanged();
    void opaqueChanged();
    void popAllowedChanged();
    void stackStateChanged();
    void contentComponentChanged();
    void contentParentChanged();
    void contentChanged();
    /// A pop or `maybePop` reached this route; `didPop` false when it was refused.
    void popInvoked(bool didPop, const QJSValue &result);
    /// Taken off the stack; its closing transition starts now.
    void popped(const QJSValue &result);
    /// The closing transition has ended; the route is deleted next.
    void closed();

protected:
    void componentComplete() override;
    void mousePressEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;

private:
    void buildContent();

    RouteAnimation *m_animation;
    QPointer<AppNavigator> m_navigator;
    QPointer<RouteRequest> m_request;
    QPointer<QQmlComponent> m_contentComponent;
    QVariantMap m_contentProperties;
    QPointer<QQuickItem> m_contentParent;
    QPointer<QQuickItem> m_content;
    bool m_opaque = false;
    bool m_popAllowed = true;
    bool m_active = false;
    bool m_wasCurrent = false;
    bool m_wasActive = false;
    bool m_completed = false;
};

} // namespace qihe::widgets
