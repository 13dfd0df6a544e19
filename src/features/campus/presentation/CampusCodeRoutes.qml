pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// Opens the payment-code sheet.
//
//   CampusCodeRoutes.showCampusCodeSheet(navigator, campusController, appLifecycle)
//       .closed.connect(() => ...)
//
// Until the payment-code sheet arrives: an empty top sheet.
QtObject {
    id: routes

    property Component sheet: Component {
        Item {
            objectName: "campusCodeSheet"
            implicitHeight: 160
        }
    }

    /// The payment code of the campus card in the top sheet; returns the navigator's
    /// RouteRequest (`closed` when the sheet has gone).
    function showCampusCodeSheet(navigator: AppNavigator, campus: QtObject, lifecycle: QtObject): RouteRequest {
        return navigator.showTopSheet(routes.sheet, {}, "关闭");
    }
}
