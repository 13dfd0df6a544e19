pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops

// The maintenance page: the app root shows it, keyed "ops.maintenance", as the first page of a
// navigator of its own over the hidden normal navigation while maintenance blocks the app. It
// follows the model live; "查看最新公告" pushes the announcement center (without route
// handling) onto the navigator that holds the page.
//
//   MaintenancePage { ops: root.ops }                // the page makes its MaintenanceModel
Item {
    id: page

    required property OpsController ops
    readonly property MaintenanceModel model: pageModel

    objectName: page.model.pageKey

    function openNoticeCenter() {
        const navigator = page.AppNavigator.navigator;
        if (!navigator)
            return;
        OpsRoutes.pushAnnouncementCenter(navigator, page.ops);
    }

    MaintenanceModel {
        id: pageModel
        ops: page.ops
    }

    MaintenanceView {
        anchors.fill: parent
        model: page.model
        onRetry: page.model.retry()
        onOpenNoticeCenter: page.openNoticeCenter()
    }
}
