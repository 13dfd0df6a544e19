pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The route of a dialog (`AppNavigator.showDialog`): the content, at its implicit size, centred
// over a barrier of black at 54 %; both fade in over 150 ms (ease-out). A tap on the barrier
// asks the navigator to pop (`maybePop`, so the content may refuse) when `barrierDismissible`.
AppRoute {
    id: route

    property bool barrierDismissible: true
    property string barrierLabel: "关闭"

    transitionDuration: 150
    reverseTransitionDuration: 150
    contentParent: holder
    onContentChanged: {
        if (route.content)
            route.content.anchors.fill = holder;
    }

    readonly property real shown: AppMotion.ease("easeOut", route.animation.value)

    Rectangle {
        id: barrier
        objectName: "dialog.barrier"
        anchors.fill: parent
        color: "black"
        opacity: 0.54 * route.shown

        Accessible.role: Accessible.Button
        Accessible.name: route.barrierLabel
        Accessible.onPressAction: barrier.dismiss()

        function dismiss() {
            if (route.barrierDismissible && route.isCurrent)
                route.navigator.maybePop();
        }

        TapHandler {
            onTapped: barrier.dismiss()
        }
    }

    Item {
        id: holder
        anchors.centerIn: parent
        width: Math.min(route.content ? route.content.implicitWidth : 0, route.width)
        height: Math.min(route.content ? route.content.implicitHeight : 0, route.height)
        opacity: route.shown
    }
}
