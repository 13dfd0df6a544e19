pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops

// The forced-update page: the app root shows it, keyed "ops.forceUpdate", as the first page of a
// navigator of its own while a forced update blocks the app (and maintenance does not). It offers
// only the install, its guide, copying its link and re-checking; it refuses every pop. Follows
// the model live; its messages ("已复制安装包链接") show for their 4 seconds.
//
//   ForceUpdatePage { ops: root.ops }                // the page makes its ForcedUpdateModel
Item {
    id: page

    required property OpsController ops
    readonly property ForcedUpdateModel model: pageModel

    objectName: page.model.pageKey
    AppNavigator.popAllowed: page.model.canPop

    ForcedUpdateModel {
        id: pageModel
        ops: page.ops
    }

    ForceUpdateView {
        anchors.fill: parent
        model: page.model
        onInstall: page.model.install()
        onOpenGuide: page.model.openGuide()
        onCopyLink: page.model.copyLink()
        onRecheck: page.model.recheck()
        onOpenPermissionSettings: page.model.openPermissionSettings()
        onCancelInstall: page.model.cancelInstall()
    }

    Connections {
        target: page.model
        function onMessageRequested(text: string, durationMs: int) {
            toast.show(text, durationMs);
        }
    }

    OpsToast {
        id: toast
    }
}
