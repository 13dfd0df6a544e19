pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Campus

// Opens the payment-code sheet.
//
//   CampusCodeRoutes.showCampusCodeSheet(navigator, campusController, appLifecycle)
//       .closed.connect(() => ...)
//
// The sheet is loaded on first use: a singleton that named the module's own parts would make
// the module depend on itself.
QtObject {
    id: routes

    property Component sheet: null

    /// The card's payment code in the top sheet; returns the navigator's RouteRequest (`closed`
    /// when the sheet has gone).
    function showCampusCodeSheet(navigator: AppNavigator, campus: CampusController, lifecycle: QtObject): RouteRequest {
        if (!routes.sheet)
            routes.sheet = Qt.createComponent(Qt.resolvedUrl("CampusCodeSheet.qml"));
        return navigator.showTopSheet(routes.sheet, { campus: campus, lifecycle: lifecycle }, CampusPageRules.closeLabel);
    }
}
