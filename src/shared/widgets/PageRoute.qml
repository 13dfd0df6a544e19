pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The route of a full-screen page (`AppNavigator.push`): the page slides in from the right edge
// on an ease-out cubic curve, and back out the same way; under reduced motion it fades in place.
// Once fully open it covers the routes below, which the navigator then hides.
AppRoute {
    id: route

    transitionDuration: 300
    reverseTransitionDuration: 300
    opaque: true
    contentParent: page
    onContentChanged: {
        if (route.content)
            route.content.anchors.fill = page;
    }

    Item {
        id: page

        readonly property real eased: AppMotion.ease("easeOutCubic", route.animation.value)

        width: route.width
        height: route.height
        x: AppMotion.reduced ? 0 : (1 - eased) * route.width
        opacity: AppMotion.reduced ? route.animation.value : 1
    }
}
