pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets

// The route that grows a page out of a tapped card (see ExpandOnTap, which builds it): the
// card's rectangle widens into the screen while its corners straighten, its colour turns into
// the surface colour and a shadow lifts it; the card's face fades out and the page fades in,
// scaled to the growing rectangle. Closing runs the morph backwards into the card's current
// (or last known) place. Under reduced motion the page only fades. On iOS and macOS a strip
// along the left edge drags the open page shut.
//
// The page is the route's content (`contentComponent`, `contentProperties`); `sourceItem` is
// the card, measured every frame; `sourceComponent` with `sourceProperties` builds the card's
// face drawn during the morph (only while the card still exists).
AppRoute {
    id: route

    property Item sourceItem: null
    property Component sourceComponent: null
    property var sourceProperties: ({})
    property color color: "transparent"
    property real radius: 0

    readonly property bool reduced: AppMotion.reduced
    readonly property bool gestureInProgress: drag.gestureInProgress
    readonly property ExpandMorph morph: frameMath

    transitionDuration: 500
    reverseTransitionDuration: 420
    opaque: true
    contentParent: page
    onContentChanged: {
        if (route.content)
            route.content.anchors.fill = page;
    }

    // The edge strip's drag, step by step (see ExpandDrag for the rules); `x` is the finger's
    // position in the scene, `dx` its move since the last update.
    function dragStarted(x) {
        if (drag.start(route.isCurrent)) {
            drag.track(x);
            route.navigator.didStartUserGesture();
        }
    }

    function dragMoved(x, dx) {
        drag.track(x);
        if (drag.dragging && route.isCurrent)
            route.animation.value = drag.update(route.animation.value, dx, route.width, true);
    }

    function dragEnded(canceled) {
        switch (drag.end(canceled ? 0 : drag.velocity(), route.width, route.animation.value, route.isCurrent)) {
        case RouteDrag.Ignored:
            return;
        case RouteDrag.Abandoned:
            route.navigator.didStopUserGesture();
            return;
        case RouteDrag.Close:
            route.navigator.pop();
            break;
        case RouteDrag.Restore:
            route.animation.animateTo(1, drag.settleDuration, "easeOut");
            break;
        }
        if (!route.animation.running)
            route.settleGesture();
    }

    function settleGesture() {
        if (drag.settle())
            route.navigator.didStopUserGesture();
    }

    ExpandDrag {
        id: drag
    }

    ExpandMorph {
        id: frameMath
        progress: route.animation.value
        gestureInProgress: drag.gestureInProgress
        reversing: route.animation.status === RouteAnimation.Reverse
        screenSize: Qt.size(route.width, route.height)
        radius: route.radius
        color: route.color
        surfaceColor: body.surface
        card: route.sourceItem
        navigator: route.navigator
    }

    Connections {
        target: route.animation
        function onStatusChanged() {
            const status = route.animation.status;
            if (status === RouteAnimation.Completed || status === RouteAnimation.Dismissed)
                route.settleGesture();
        }
    }

    Rectangle {
        objectName: "expand.dim"
        anchors.fill: parent
        visible: !route.reduced
        color: "black"
        opacity: frameMath.dimOpacity
    }

    RectangularGlow {
        visible: !route.reduced && !frameMath.fullyOpen && frameMath.shadowOpacity > 0
        x: frameMath.rect.x
        y: frameMath.rect.y + frameMath.shadowOffset
        width: frameMath.rect.width
        height: frameMath.rect.height
        glowRadius: frameMath.shadowBlur
        spread: 0
        cornerRadius: frameMath.cornerRadius + glowRadius
        color: "black"
        opacity: frameMath.shadowOpacity
    }

    Rectangle {
        id: body
        objectName: "expand.body"

        readonly property color surface: ThemeScope.theme.surface

        visible: !route.reduced
        x: frameMath.rect.x
        y: frameMath.rect.y
        width: frameMath.rect.width
        height: frameMath.rect.height
        radius: frameMath.cornerRadius
        antialiasing: true
        color: frameMath.bodyColor
    }

    Item {
        id: frame
        objectName: "expand.frame"

        readonly property bool rounded: !route.reduced && !frameMath.fullyOpen && frameMath.cornerRadius > 0.5

        x: route.reduced ? 0 : frameMath.rect.x
        y: route.reduced ? 0 : frameMath.rect.y
        width: route.reduced ? route.width : frameMath.rect.width
        height: route.reduced ? route.height : frameMath.rect.height
        clip: !route.reduced && !frameMath.fullyOpen
        layer.enabled: frame.rounded
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: frame.width
                height: frame.height
                radius: frameMath.cornerRadius
                antialiasing: true
            }
        }

        // The card's face, built only while it still shows.
        Item {
            id: faceBox
            objectName: "source"

            readonly property bool active: !route.reduced && frameMath.cardFade < 1 && route.sourceItem !== null
                                           && route.sourceComponent !== null
            property Item face: null

            function rebuild() {
                if (faceBox.active && faceBox.face === null) {
                    faceBox.face = route.sourceComponent.createObject(faceBox, route.sourceProperties);
                    if (faceBox.face)
                        faceBox.face.anchors.fill = faceBox;
                } else if (!faceBox.active && faceBox.face !== null) {
                    faceBox.face.destroy();
                    faceBox.face = null;
                }
            }

            width: frameMath.source.width
            height: frameMath.source.height
            opacity: 1 - frameMath.cardFade
            onActiveChanged: faceBox.rebuild()
            Component.onCompleted: faceBox.rebuild()
        }

        Item {
            id: page
            objectName: "page"
            width: route.width
            height: route.height
            transformOrigin: Item.TopLeft
            scale: route.reduced ? 1 : frameMath.pageScale
            opacity: route.reduced ? route.animation.value : frameMath.pageFade
        }

        // Until the route is fully open neither the face nor the page takes input.
        MouseArea {
            anchors.fill: parent
            enabled: !frameMath.fullyOpen
            hoverEnabled: enabled
        }
    }

    Item {
        objectName: "expand.edge"
        width: drag.stripWidth
        height: route.height
        visible: drag.stripShown(drag.platformHasEdgeStrip, route.reduced, frameMath.fullyOpen, drag.gestureInProgress)

        DragHandler {
            id: edgeDrag

            property real lastX: 0
            property bool canceledDrag: false

            target: null
            yAxis.enabled: false
            onActiveChanged: {
                if (edgeDrag.active) {
                    edgeDrag.lastX = edgeDrag.translation.x;
                    edgeDrag.canceledDrag = false;
                    route.dragStarted(edgeDrag.centroid.scenePosition.x);
                } else {
                    route.dragEnded(edgeDrag.canceledDrag);
                }
            }
            onTranslationChanged: {
                if (!edgeDrag.active)
                    return;
                const dx = edgeDrag.translation.x - edgeDrag.lastX;
                edgeDrag.lastX = edgeDrag.translation.x;
                route.dragMoved(edgeDrag.centroid.scenePosition.x, dx);
            }
            onCanceled: edgeDrag.canceledDrag = true
        }
    }
}
