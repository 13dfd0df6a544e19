pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The route of a dialog (`AppNavigator.showDialog`): the content, at its implicit size, centred
// over a barrier of black at 54 %; both fade in over 150 ms (ease-out). A tap on the barrier
// asks the navigator to pop (`maybePop`, so the content may refuse) when `barrierDismissible`.
// While the dialog is the top route, Tab and Shift+Tab go round its own controls only: the page
// behind it is out of the keyboard's reach.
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

    function holds(item: Item): bool {
        for (let at = item; at; at = at.parent) {
            if (at === holder)
                return true;
        }
        return false;
    }

    // Focus to the next control of the dialog in the window's Tab order, from the focused item
    // on (wrapping round); nothing when the dialog has none.
    function moveFocus(forward: bool) {
        const window = route.Window.window;
        const start = window && window.activeFocusItem ? window.activeFocusItem : route;
        let item = start;
        for (let step = 0; step < 10000; ++step) {
            item = item.nextItemInFocusChain(forward);
            if (!item || item === start)
                return;
            if (route.holds(item)) {
                item.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                return;
            }
        }
    }

    Shortcut {
        sequences: ["Tab"]
        enabled: route.isCurrent
        onActivated: route.moveFocus(true)
    }
    Shortcut {
        // A keyboard's Shift+Tab arrives as Shift+Backtab, which the shortcuts match as this.
        sequences: ["Shift+Tab"]
        enabled: route.isCurrent
        onActivated: route.moveFocus(false)
    }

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
