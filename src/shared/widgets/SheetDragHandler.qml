pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The drag that closes a sheet route, step by step (see TopSheetDrag for the rules): the finger
// moves the sheet by exactly its own movement; on release a fast fling towards the edge closes
// it wherever it is, a slow release below 65 % open closes it, anything else springs back.
// `direction` is 1 for a sheet at the top edge (closing upwards) and -1 for one at the bottom
// edge, which feeds the same rules upside down.
//
//   SheetDragHandler { route: route; sheetHeight: frame.height; direction: 1 }
//
// `eased` is the route's value to draw (itself while a drag runs, else through the opening or
// closing curve); `gestureInProgress` from the drag's start until the sheet has come to rest.
DragHandler {
    id: handler

    required property AppRoute route
    property real sheetHeight: 1
    property real direction: 1

    readonly property bool gestureInProgress: handler.rules.gestureInProgress
    readonly property real eased: handler.rules.eased(handler.route.animation.value, handler.rules.gestureInProgress,
                                                     handler.route.animation.status === RouteAnimation.Reverse)

    property real lastY: 0
    property bool canceledDrag: false

    readonly property TopSheetDrag rules: TopSheetDrag {}
    readonly property Connections settling: Connections {
        target: handler.route.animation
        function onStatusChanged() {
            const status = handler.route.animation.status;
            if (status === RouteAnimation.Completed || status === RouteAnimation.Dismissed)
                handler.settleGesture();
        }
    }

    target: null
    xAxis.enabled: false

    function settleGesture() {
        if (handler.rules.settle())
            handler.route.navigator.didStopUserGesture();
    }

    function started(y) {
        if (handler.rules.start(handler.route.isCurrent)) {
            handler.rules.track(handler.direction * y);
            handler.route.navigator.didStartUserGesture();
        }
    }

    function moved(y, dy) {
        handler.rules.track(handler.direction * y);
        if (handler.rules.dragging && handler.route.isCurrent) {
            handler.route.animation.value = handler.rules.update(handler.route.animation.value,
                                                                 handler.direction * dy, handler.sheetHeight, true);
        }
    }

    function ended(canceled) {
        const route = handler.route;
        switch (handler.rules.end(canceled ? 0 : handler.rules.velocity(), route.animation.value, route.isCurrent)) {
        case RouteDrag.Ignored:
            return;
        case RouteDrag.Abandoned:
            route.navigator.didStopUserGesture();
            return;
        case RouteDrag.Close:
            if (!route.navigator.maybePop() && route.isCurrent && route.animation.value < 1)
                route.animation.animateTo(1, handler.rules.springBackDuration, "easeOutCubic");
            break;
        case RouteDrag.Restore:
            route.animation.animateTo(1, handler.rules.springBackDuration, "easeOutCubic");
            break;
        }
        if (!route.animation.running)
            handler.settleGesture();
    }

    onActiveChanged: {
        if (handler.active) {
            handler.lastY = handler.translation.y;
            handler.canceledDrag = false;
            handler.started(handler.centroid.scenePosition.y);
        } else {
            handler.ended(handler.canceledDrag);
        }
    }
    onTranslationChanged: {
        if (!handler.active)
            return;
        const dy = handler.translation.y - handler.lastY;
        handler.lastY = handler.translation.y;
        handler.moved(handler.centroid.scenePosition.y, dy);
    }
    onCanceled: handler.canceledDrag = true
}
