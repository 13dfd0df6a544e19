pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// Opens the dormitory electricity sheet.
//
//   ElectricityRoutes.showElectricitySheet(navigator, authController, campusController,
//       opsController, appLifecycle, cashierPage).closed.connect(() => ...)
//
// The sheet is loaded on first use: a singleton that named the module's own parts would make
// the module depend on itself.
QtObject {
    id: routes

    property Component sheet: null

    /// The reading, the room entry and the electricity payment in the top sheet; returns the
    /// navigator's RouteRequest (`closed` when the sheet has gone). `ops` (the feature switch of
    /// the payment) and `cashierPage` (the page that completes an order outside the app) are
    /// optional.
    function showElectricitySheet(navigator: AppNavigator, auth: AuthController, campus: CampusController,
                                  ops: OpsController, lifecycle: AppLifecycle, cashierPage: var): RouteRequest {
        if (!routes.sheet)
            routes.sheet = Qt.createComponent(Qt.resolvedUrl("ElectricitySheet.qml"));
        const properties = { campus: campus, auth: auth, ops: ops, lifecycle: lifecycle };
        if (cashierPage)
            properties.cashierPage = cashierPage;
        return navigator.showTopSheet(routes.sheet, properties, CampusPageRules.closeLabel);
    }
}
