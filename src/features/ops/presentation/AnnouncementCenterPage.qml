pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops

// The announcement center page "公告与动态", pushed as a full page (OpsRoutes.pushAnnouncementCenter)
// by the home shell, the sign-in page and the maintenance page. The page opens its own model
// (it loads the full list at once) with the opener's route handling: the home shell's page
// forwards route actions through routeRequested(), the others drop them.
//
// Pulling the list down and "重试" load again; a card opens its detail in a top sheet; the
// model's messages ("已复制到剪贴板") show for their 4 seconds.
Item {
    id: page

    required property OpsController ops
    /// Route actions of the detail sheet come out through routeRequested(); else they do nothing.
    property bool forwardRoutes: false
    readonly property AnnouncementCenterModel model: centerModel

    signal routeRequested(route: string)

    objectName: "announcementCenter"

    function openDetail() {
        const navigator = page.AppNavigator.navigator;
        if (!navigator)
            return;
        navigator.showTopSheet(detailSheet, { model: page.model }, page.model.detailBarrierLabel);
    }

    AnnouncementCenterModel {
        id: centerModel
        ops: page.ops
        forwardRoutes: page.forwardRoutes
        onRouteRequested: route => page.routeRequested(route)
    }

    AnnouncementCenterView {
        anchors.fill: parent
        model: page.model
        onBack: {
            const navigator = page.AppNavigator.navigator;
            if (navigator)
                navigator.maybePop();
        }
        onMarkAllRead: page.model.markAllRead()
        onRetry: page.model.reload()
        onReload: page.model.reload()
        onOpen: revisionKey => page.model.openDetail(revisionKey)
    }

    Connections {
        target: page.model
        function onDetailRequested() {
            page.openDetail();
        }
        function onMessageRequested(text: string, durationMs: int) {
            toast.show(text, durationMs);
        }
    }

    OpsToast {
        id: toast
    }

    Component {
        id: detailSheet
        AnnouncementDetailSheet {}
    }
}
