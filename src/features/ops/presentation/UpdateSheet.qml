pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops

// The update panel as the content of a top sheet; OpsRoutes.showUpdateSheet opens it with the
// barrier label "关闭更新面板". While the install runs (model.canClose false) nothing closes it:
// its close button is disabled, and the barrier tap and the upward swipe are refused. The
// model's close requests ("忽略此版本" once stored, the close button) pop the sheet, once it is
// the top route. Its messages ("已复制安装包链接") show for their 4 seconds. The sheet makes its
// own model, a manual check or the prompt of the current decision, and it goes with the sheet.
Item {
    id: content

    required property OpsController ops
    /// A manual check ("检查更新"), else the prompt of the current decision.
    required property bool manual
    readonly property UpdateSheetModel model: sheetModel
    readonly property AppRoute route: content.AppNavigator.route
    property bool closeAsked: false

    implicitWidth: view.implicitWidth
    implicitHeight: view.implicitHeight
    AppNavigator.popAllowed: content.model.canClose

    function closeWhenOnTop() {
        if (!content.closeAsked || !content.route || !content.route.isActive)
            return;
        if (content.route.isCurrent) {
            content.closeAsked = false;
            content.route.navigator.pop();
        }
    }

    UpdateSheetModel {
        id: sheetModel
        ops: content.ops
        manual: content.manual
    }

    // The barrier reads the panel's own label.
    Binding {
        target: content.route
        property: "barrierLabel"
        value: sheetModel.barrierLabel
        when: content.route !== null
    }

    UpdateSheetView {
        id: view
        anchors.fill: parent
        model: content.model
        onClose: content.model.close()
        onRetry: content.model.retry()
        onInstall: content.model.install()
        onIgnore: content.model.ignore()
        onOpenGuide: content.model.openGuide()
        onCopyLink: content.model.copyLink()
        onOpenPermissionSettings: content.model.openPermissionSettings()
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
