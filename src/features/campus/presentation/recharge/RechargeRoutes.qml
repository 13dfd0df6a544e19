pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Campus

// Opens the recharge sheet.
//
//   RechargeRoutes.showRechargeSheet(navigator, campusController, appLifecycle)
//       .closed.connect(() => ...)
//
// The sheet is loaded on first use: a singleton that named the module's own parts would make
// the module depend on itself.
QtObject {
    id: routes

    property Component sheet: null

    /// A card top-up in the top sheet; returns the navigator's RouteRequest (`closed` when the
    /// sheet has gone). `cashierPage` (optional) is the page that completes an order outside
    /// the app.
    function showRechargeSheet(navigator: AppNavigator, campus: CampusController, lifecycle: QtObject,
                               cashierPage: var): RouteRequest {
        if (!routes.sheet)
            routes.sheet = Qt.createComponent(Qt.resolvedUrl("RechargeFlow.qml"));
        const properties = { campus: campus, lifecycle: lifecycle };
        if (cashierPage)
            properties.cashierPage = cashierPage;
        return navigator.showTopSheet(routes.sheet, properties, CampusPageRules.closeLabel);
    }
}
