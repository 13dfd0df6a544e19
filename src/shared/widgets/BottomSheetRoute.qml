pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// A modal sheet that rises from the bottom edge over a dimmed barrier
// (`AppNavigator.showBottomSheet`): rounded upper corners, a grab handle on top, the content
// below it at its implicit height (at most 90 % of the screen; taller content scrolls itself).
// A tap on the barrier, a downward drag of the sheet or a pop from inside closes it.
//
// The drag is the top sheet's, upside down (SheetDragHandler): a fast downward fling closes it
// wherever it is, a slow release below 65 % open closes it, anything else springs back.
AppRoute {
    id: route

    property string barrierLabel: "关闭"

    readonly property real value: route.animation.value
    readonly property real eased: sheetDrag.eased

    transitionDuration: TopSheetLayout.openDuration
    reverseTransitionDuration: TopSheetLayout.closeDuration
    contentParent: holder
    onContentChanged: {
        if (route.content)
            route.content.anchors.fill = holder;
    }

    Rectangle {
        id: barrier
        objectName: "bottomSheet.barrier"
        anchors.fill: parent
        color: "black"
        opacity: TopSheetLayout.barrierOpacity * route.value

        Accessible.role: Accessible.Button
        Accessible.name: route.barrierLabel
        Accessible.onPressAction: barrier.dismiss()

        function dismiss() {
            if (route.isCurrent)
                route.navigator.maybePop();
        }

        // Takes every press that no control of the sheet took, beside the sheet or on it, so
        // nothing beneath ever sees it; only a tap beside the sheet closes it.
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: eventPoint => {
                if (!sheet.contains(sheet.mapFromItem(barrier, eventPoint.position)))
                    barrier.dismiss();
            }
        }
    }

    Rectangle {
        id: sheet
        objectName: "bottomSheet"

        width: TopSheetLayout.width(route.width)
        height: handle.height + holder.height
        x: (route.width - width) / 2
        y: route.height - (AppMotion.reduced ? 1 : route.eased) * height
        opacity: AppMotion.reduced ? route.value : 1
        radius: TopSheetLayout.radius
        color: ThemeScope.theme.surfaceContainerLow

        // The lower corners stay square: the sheet stands on the bottom edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.min(parent.height, TopSheetLayout.radius)
            color: parent.color
        }

        Item {
            id: handle
            objectName: "bottomSheet.handle"
            width: sheet.width
            height: 24

            Rectangle {
                anchors.centerIn: parent
                width: TopSheetLayout.barWidth
                height: TopSheetLayout.barHeight
                radius: height / 2
                color: ThemeScope.theme.onSurfaceVariant
                opacity: TopSheetLayout.barOpacity
            }
        }

        Item {
            id: holder
            y: handle.height
            width: sheet.width
            height: Math.min(route.content ? route.content.implicitHeight : 0,
                             Math.max(0, route.height * 0.9 - handle.height))
            clip: true
        }

        // The whole sheet drags down; taps inside still reach the content.
        SheetDragHandler {
            id: sheetDrag
            route: route
            sheetHeight: sheet.height
            direction: -1
        }
    }
}
