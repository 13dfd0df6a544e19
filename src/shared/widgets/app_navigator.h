#pragma once

#include "app_route.h"

#include <QJSValue>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

class AppNavigatorAttached;

/// The app's navigation stack: full-screen pages and modal routes (top sheets, dialogs, the
/// expanding route) drawn over each other, the routes below staying alive (and visible under
/// anything that is not a fully open page).
///
/// Pushing: `push(page, properties)`, `showTopSheet(content, properties, barrierLabel)`,
/// `showBottomSheet(content, properties, barrierLabel)`,
/// `showDialog(content, properties, barrierDismissible, barrierLabel)` or `pushRoute(route)` for
/// a route item made by the caller. Each returns a `RouteRequest`:
///
///     navigator.push(detailPage, { entry: e }).finished.connect(result => ...)
///
/// `finished(result)` comes with the pop (undefined when the route closed without a value);
/// `closed()` after the closing transition.
///
/// Popping: `pop(result)` always takes the top-most route (a page closing itself with its
/// result); `maybePop(result)` asks first and answers whether it popped (back gestures, barrier
/// taps, close buttons). The first route is never popped.
///
/// A page or sheet content is a plain Item; it reaches its navigator and route through the
/// attached properties and may refuse `maybePop`:
///
///     Item {
///         AppNavigator.popAllowed: !controller.submitting
///         AppNavigator.onPopInvoked: (didPop, result) => { if (!didPop) askFirst() }
///         Button { onClicked: parent.AppNavigator.navigator.pop("done") }
///     }
///
/// `afterFrame(callback)` runs the callback once the next frame has been drawn (on a later turn
/// when the window does not draw). Drags that move a route tell the navigator through
/// `didStartUserGesture()` / `didStopUserGesture()`, shown as `userGestureInProgress`.
class AppNavigator : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(qihe::widgets::AppNavigatorAttached)
    Q_DISABLE_COPY_MOVE(AppNavigator)
    /// The first page, shown without a transition; it is never popped.
    Q_PROPERTY(QQmlComponent *initialPage READ initialPage WRITE setInitialPage NOTIFY initialPageChanged)
    Q_PROPERTY(QVariantMap initialProperties READ initialProperties WRITE setInitialProperties NOTIFY
            initialPageChanged)
    Q_PROPERTY(qihe::widgets::AppRoute *currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(bool userGestureInProgress READ userGestureInProgress NOTIFY userGestureInProgressChanged)

public:
    explicit AppNavigator(QQuickItem *parent = nullptr);
    ~AppNavigator() override;

    static AppNavigatorAttached *qmlAttachedProperties(QObject *object);
    /// The nearest navigator above `item` (not `item` itself), or null.
    static AppNavigator *of(const QObject *item);

    QQmlComponent *initialPage() const { return m_initialPage; }
    void setInitialPage(QQmlComponent *page);
    QVariantMap initialProperties() const { return m_initialProperties; }
    void setInitialProperties(const QVariantMap &properties);
    AppRoute *currentRoute() const;
    int depth() const { return int(m_routes.size()); }
    bool userGestureInProgress() const noexcept { return m_gestures > 0; }

    Q_INVOKABLE qihe::widgets::RouteRequest *push(QQmlComponent *page, const QVariantMap &properties = {});
    Q_INVOKABLE qihe::widgets::RouteRequest *showTopSheet(QQmlComponent *content,
        const QVariantMap &properties = {}, const QString &barrierLabel = QStringLiteral("关闭"));
    /// A modal sheet from the bottom edge; a barrier tap or a downward drag closes it.
    Q_INVOKABLE qihe::widgets::RouteRequest *showBottomSheet(QQmlComponent *content,
        const QVariantMap &properties = {}, const QString &barrierLabel = QStringLiteral("关闭"));
    Q_INVOKABLE qihe::widgets::RouteRequest *showDialog(QQmlComponent *content,
        const QVariantMap &properties = {}, bool barrierDismissible = true,
        const QString &barrierLabel = QStringLiteral("关闭"));
    /// Pushes a route item made by the caller (it becomes the navigator's child).
    Q_INVOKABLE qihe::widgets::RouteRequest *pushRoute(qihe::widgets::AppRoute *route);

    Q_INVOKABLE void pop(const QJSValue &result = QJSValue());
    Q_INVOKABLE bool maybePop(const QJSValue &result = QJSValue());
    /// Pops every route above the first one.
    Q_INVOKABLE void popToFirst();
    Q_INVOKABLE bool canPop() const { return m_routes.size() > 1; }
    /// The route at `index` from the bottom (0 = first), or null.
    Q_INVOKABLE qihe::widgets::AppRoute *routeAt(int index) const;
    /// The route under `route` on the stack, or null.
    Q_INVOKABLE qihe::widgets::AppRoute *routeBelow(qihe::widgets::AppRoute *route) const;

    Q_INVOKABLE void afterFrame(const QJSValue &callback);

    Q_INVOKABLE void didStartUserGesture();
    Q_INVOKABLE void didStopUserGesture();

Q_SIGNALS:
    void initialPageChanged();
    void stackChanged();
    void userGestureInProgressChanged();

protected:
    void componentComplete() override;

private:
    AppRoute *createRoute(const QString &file, const QVariantMap &properties);
    RouteRequest *showSheet(const QString &file, QQmlComponent *content, const QVariantMap &properties,
        const QString &barrierLabel);
    RouteRequest *install(AppRoute *route, bool animate);
    void popTop(const QJSValue &result);
    void routeSettled(AppRoute *route);
    void updateRoutes();
    void requestFrame();
    void runFrameCallbacks();

    QPointer<QQmlComponent> m_initialPage;
    QVariantMap m_initialProperties;
    QList<QPointer<AppRoute>> m_routes;
    QList<QPointer<AppRoute>> m_closing;
    QHash<QString, QQmlComponent *> m_routeComponents;
    QList<QJSValue> m_frameCallbacks;
    bool m_frameRequested = false;
    int m_gestures = 0;
    qreal m_nextZ = 0;
};

/// `AppNavigator.navigator`, `AppNavigator.route`, `AppNavigator.popAllowed` and
/// `AppNavigator.onPopInvoked` on any item.
class AppNavigatorAttached final : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(AppNavigatorAttached)
    /// The nearest navigator above the item.
    Q_PROPERTY(qihe::widgets::AppNavigator *navigator READ navigator NOTIFY placeChanged)
    /// The route the item belongs to.
    Q_PROPERTY(qihe::widgets::AppRoute *route READ route NOTIFY placeChanged)
    /// False refuses `maybePop` of the item's route.
    Q_PROPERTY(bool popAllowed READ popAllowed WRITE setPopAllowed NOTIFY popAllowedChanged)

public:
    explicit AppNavigatorAttached(QObject *owner);

    AppNavigator *navigator() const;
    AppRoute *route() const;
    bool popAllowed() const noexcept { return m_popAllowed; }
    void setPopAllowed(bool allowed);

Q_SIGNALS:
    void placeChanged();
    void popAllowedChanged();
    void popInvoked(bool didPop, const QJSValue &result);

private:
    bool m_popAllowed = true;
};

} // namespace qihe::widgets
