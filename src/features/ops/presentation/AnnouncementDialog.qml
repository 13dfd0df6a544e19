pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops

// The modal announcement dialog as the content of a dialog route; OpsRoutes.showAnnouncementDialog
// opens it. It refuses to be popped while the announcement requires confirmation or the countdown
// runs (model.canPop), and closes on a barrier tap only when model.barrierDismissible. After a
// confirmation the model asks to close and the dialog pops itself, once it is the top route
// again (an update sheet opened by its action may lie over it meanwhile).
//
// The model's messages ("已复制到剪贴板") show for their 4 seconds. The caller keeps the model
// alive until the route's `closed()`.
Item {
    id: content

    required property AnnouncementDialogModel model
    readonly property AppRoute route: content.AppNavigator.route
    property bool closeAsked: false

    implicitWidth: view.implicitWidth
    implicitHeight: view.implicitHeight
    AppNavigator.popAllowed: content.model.canPop

    function closeWhenOnTop() {
        if (!content.closeAsked || !content.route || !content.route.isActive)
            return;
        if (content.route.isCurrent) {
            content.closeAsked = false;
            content.route.navigator.pop();
        }
    }

    AnnouncementDialogView {
        id: view
        objectName: "announcementDialog.surface"
        anchors.fill: parent
        model: content.model
        availableWidth: content.route && content.route.navigator ? content.route.navigator.width : 400
        availableHeight: content.route && content.route.navigator ? content.route.navigator.height : 800
        onConfirm: content.model.confirm()
        onAction: content.model.runAction()
    }

    // The dialog route's barrier follows the model: a tap closes only a dismissible announcement
    // whose countdown is over and that needs no confirmation.
    Binding {
        target: content.route
        property: "barrierDismissible"
        value: content.model.barrierDismissible
        when: content.route !== null
    }

    Connections {
        target: content.model
        function onCloseRequested() {
            content.closeAsked = true;
            content.closeWhenOnTop();
        }
        function onMessageRequested(text: string, durationMs: int) {
            toast.show(text, durationMs);
        }
    }

    Connections {
        target: content.route
        function onStackStateChanged() {
            content.closeWhenOnTop();
        }
    }

    OpsToast {
        id: toast
    }
}
