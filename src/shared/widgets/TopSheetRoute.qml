pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets

// A sheet that drops from the top edge over a dimmed barrier (`AppNavigator.showTopSheet`):
// frosted glass with rounded lower corners and a grab handle at its lower edge; a swipe up on
// the handle, a tap on the barrier or a pop from inside closes it.
//
// The route's value v (0 closed, 1 open) shifts the sheet up by (1 - e) of its height, e being
// v through the opening or closing curve (v itself while a drag runs); under reduced motion the
// sheet stays in place and its opacity is v. The content is laid out at the sheet's width and
// its implicit height, up to the sheet's maximum height less the handle.
AppRoute {
    id: route

    property string barrierLabel: "关闭"

    readonly property real value: route.animation.value
    readonly property real eased: handleDrag.eased
    readonly property real bottomInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0 // qmllint disable type
    readonly property real maxHeight: TopSheetLayout.maxHeight(route.height, route.bottomInset)
    readonly property bool gestureInProgress: handleDrag.gestureInProgress

    transitionDuration: TopSheetLayout.openDuration
    reverseTransitionDuration: TopSheetLayout.closeDuration
    contentParent: holder
    onContentChanged: {
        if (route.content)
            route.content.anchors.fill = holder;
    }

    Rectangle {
        id: barrier
        objectName: "topSheet.barrier"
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
                if (!frame.contains(frame.mapFromItem(barrier, eventPoint.position)))
                    barrier.dismiss();
            }
        }
    }

    Item {
        id: frame
        objectName: "topSheet"

        readonly property real radius: TopSheetLayout.radius

        width: TopSheetLayout.width(route.width)
        height: holder.height + handle.height
        x: (route.width - width) / 2
        y: AppMotion.reduced ? 0 : -(1 - route.eased) * height
        opacity: AppMotion.reduced ? route.value : 1

        // The rounded shapes reach one radius above the sheet, so only the lower corners show.
        RectangularGlow {
            x: 0
            y: TopSheetLayout.shadowOffset - frame.radius
            width: frame.width
            height: frame.height + frame.radius
            glowRadius: TopSheetLayout.shadowBlur
            spread: 0
            cornerRadius: frame.radius + glowRadius
            color: TopSheetLayout.shadowColor
        }

        Item {
            anchors.fill: parent
            clip: true

            Frosted {
                y: -frame.radius
                width: frame.width
                height: frame.height + frame.radius
                radius: frame.radius
                sigma: TopSheetLayout.blurSigma
                backdrop: route.navigator ? route.navigator.routeBelow(route) : null
            }

            Rectangle {
                y: -frame.radius
                width: frame.width
                height: frame.height + frame.radius
                radius: frame.radius
                antialiasing: true
                color: TopSheetLayout.fill(ThemeScope.theme.glassFill(1.3), ThemeScope.theme.surface)
            }
        }

        Item {
            id: holder
            width: frame.width
            height: Math.min(route.content ? route.content.implicitHeight : 0,
                             Math.max(0, route.maxHeight - handle.height))
        }

        Item {
            id: handle
            objectName: "topSheet.handle"
            y: holder.height
            width: frame.width
            height: TopSheetLayout.handleHeight

            Accessible.role: Accessible.Button
            Accessible.name: "向上滑动收起"
            Accessible.onPressAction: barrier.dismiss()

            Rectangle {
                anchors.centerIn: parent
                width: TopSheetLayout.barWidth
                height: TopSheetLayout.barHeight
                radius: height / 2
                color: ThemeScope.theme.onSurfaceVariant
                opacity: TopSheetLayout.barOpacity
            }

            SheetDragHandler {
                id: handleDrag
                route: route
                sheetHeight: frame.height
                direction: 1
            }
        }
    }
}
