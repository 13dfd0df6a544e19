pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops

// How the pages and sheets of the service operations are opened on a navigator. Each returns the
// navigator's RouteRequest: `finished` at the pop, `closed` once the closing transition is over
// (from then on the model given may go). The center and the update sheet make their own models.
//
//   OpsRoutes.pushAnnouncementCenter(navigator, ops)
//   OpsRoutes.showAnnouncementDialog(navigator, prompts.dialog).closed.connect(() => prompts.dialogClosed())
//   OpsRoutes.showUpdateSheet(navigator, ops, manual)
//
// The components are loaded on first use: the pages themselves use these routes, and a
// singleton that named their types would make the module depend on itself.
QtObject {
    id: routes

    property var loaded: ({})

    function component(file: string): Component {
        if (!routes.loaded[file])
            routes.loaded[file] = Qt.createComponent(Qt.resolvedUrl(file));
        return routes.loaded[file];
    }

    /// Pushes the announcement center page "公告与动态" over `ops`, without route handling.
    function pushAnnouncementCenter(navigator: AppNavigator, ops: OpsController): RouteRequest {
        return navigator.push(routes.component("AnnouncementCenterPage.qml"), { ops: ops });
    }

    /// Shows the modal announcement dialog of `model` over the navigator's routes.
    function showAnnouncementDialog(navigator: AppNavigator, model: AnnouncementDialogModel): RouteRequest {
        return navigator.showDialog(routes.component("AnnouncementDialog.qml"), { model: model },
                                    model.barrierDismissible);
    }

    /// Drops the update panel over `ops` from the top (a manual check with `manual`, else the
    /// prompt of the current decision); the panel labels the barrier "关闭更新面板".
    function showUpdateSheet(navigator: AppNavigator, ops: OpsController, manual: bool): RouteRequest {
        return navigator.showTopSheet(routes.component("UpdateSheet.qml"), { ops: ops, manual: manual });
    }
}
