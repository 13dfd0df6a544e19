pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The recharge sheet's content: a top-up of the campus card (no room) or a payment for the
// electricity of one room, in four steps (form, confirm, done, pending) that slide in one after
// the other (380 ms) while the sheet's height follows the new step (400 ms). The sheet cannot be
// closed while an order is being submitted.
//
//   RechargeFlow {
//       campus: campusController; lifecycle: appLifecycle
//       room: "6#312"                      // empty: a card top-up
//       backAction: () => sheet.showReading()  // optional: a back button on the form's header
//       cashierPage: Component { ... }     // optional: the school's cashier for an open order
//   }
//
// The cashier page, when given, is pushed with `result` (the flow's model) and must pop itself;
// the flow then brings the balances up to date. Key of the scroll view: "recharge.scroll".
Item {
    id: flow

    required property CampusController campus
    required property AppLifecycle lifecycle
    property string room
    property var backAction: null
    property Component cashierPage: null
    readonly property RechargeFlowModel model: flowModel
    readonly property real stepHeight: switcher.currentItem ? switcher.currentItem.implicitHeight : 0
    property real shownHeight: stepHeight

    implicitHeight: shownHeight
    AppNavigator.popAllowed: flowModel.popAllowed

    Behavior on shownHeight {
        NumberAnimation {
            duration: AppMotion.reduced ? 0 : 400
            easing.type: Easing.Bezier
            easing.bezierCurve: AppMotion.emphasized
        }
    }

    RechargeFlowModel {
        id: flowModel
        campus: flow.campus
        lifecycle: flow.lifecycle
        room: flow.room
        onSelectionHaptic: Haptics.selectionClick()
        onMediumHaptic: Haptics.mediumImpact()
        onCloseRequested: flow.close()
        onPaymentPageRequested: flow.openCashier()
    }

    Component.onCompleted: {
        const navigator = flow.AppNavigator.navigator;
        if (navigator)
            navigator.afterFrame(() => flowModel.start());
        else
            Qt.callLater(() => flowModel.start());
    }

    /// Closes the sheet the flow sits in (the pop guard still applies).
    function close() {
        const navigator = flow.AppNavigator.navigator;
        if (navigator && navigator.canPop())
            navigator.maybePop();
    }

    function openCashier() {
        const navigator = flow.AppNavigator.navigator;
        if (!navigator || !flow.cashierPage)
            return;
        const request = navigator.push(flow.cashierPage, { flow: flowModel });
        if (request)
            request.finished.connect(flowModel, () => flowModel.paymentPageClosed());
    }

    Flickable {
        id: scroll
        objectName: "recharge.scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: switcher.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        ContentSwitcher {
            id: switcher
            width: scroll.width
            height: Math.max(flow.shownHeight, flow.stepHeight)
            contentKey: flowModel.step
            sourceComponent: flowModel.step === RechargeFlowModel.Confirm ? confirmStep
                           : flowModel.step === RechargeFlowModel.Done ? doneStep
                           : flowModel.step === RechargeFlowModel.Pending ? pendingStep
                           : formStep
            duration: AppMotion.reduced ? 0 : 380
            transition: MotionMath.Sequential
            direction: flowModel.direction
        }
    }

    Component {
        id: formStep
        RechargeFormStep {
            model: flowModel
            backAction: flow.backAction
        }
    }
    Component {
        id: confirmStep
        RechargeConfirmStep {
            model: flowModel
        }
    }
    Component {
        id: pendingStep
        RechargePendingStep {
            model: flowModel
        }
    }
    Component {
        id: doneStep
        RechargeDoneStep {
            model: flowModel
        }
    }
}
