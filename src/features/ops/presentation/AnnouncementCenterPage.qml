pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops

// The announcement center page "公告与动态", pushed as a full page (OpsRoutes.pushAnnouncementCenter)
// by the home shell, the sign-in page and the maintenance page. The model was opened for this
// page (it loads the full list at once) and carries the opener's route handling: the home
// shell's model forwards route actions through its routeRequested(), the others drop them.
//
// Pulling the list down and "重试" load again; a card opens its detail in a top sheet; the
// model's messages ("已复制到剪贴板") show for their 4 seconds.
Item {
    id: page

    required property AnnouncementCenterModel model

    objectName: "announcementCenter"

    function openDetail() {
        const navigator = page.AppNavigator.navigator;
        if (!navigator)
            return;
        navigator.showTopSheet(detailSheet, { model: page.model }, page.model.detailBarrierLabel);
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
