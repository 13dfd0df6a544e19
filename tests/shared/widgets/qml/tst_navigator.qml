import QtQuick
import QtTest
import Qihe.Widgets

Item {
    id: root
    width: 360
    height: 640

    Component {
        id: homePage
        Item {
            objectName: "home"
        }
    }

    Component {
        id: detailPage
        Item {
            id: detail

            required property string label
            property bool guard: false
            property var invocations: []

            objectName: "detail:" + label
            AppNavigator.popAllowed: !guard
            AppNavigator.onPopInvoked: (didPop, result) => {
                invocations = invocations.concat([[didPop, result]]);
            }

            MouseArea {
                objectName: "closeButton"
                width: 80
                height: 40
                onClicked: detail.AppNavigator.navigator.pop("closed by button")
            }
        }
    }

    Component {
        id: dialogContent
        Rectangle {
            implicitWidth: 200
            implicitHeight: 120
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: homePage
        }
    }

    SignalSpy {
        id: finishedSpy
        signalName: "finished"
    }

    SignalSpy {
        id: closedSpy
        signalName: "closed"
    }

    TestCase {
        name: "AppNavigator"
        when: windowShown

        function makeNavigator() {
            const nav = createTemporaryObject(navigatorComponent, root);
            verify(nav);
            compare(nav.depth, 1);
            return nav;
        }

        function watch(request) {
            finishedSpy.clear();
            closedSpy.clear();
            finishedSpy.target = request;
            closedSpy.target = request;
        }

        function test_pushAndPopWithResult() {
            const nav = makeNavigator();
            const home = nav.currentRoute.content;
            compare(home.objectName, "home");
            compare(nav.currentRoute.animation.value, 1);

            const request = nav.push(detailPage, { label: "a" });
            watch(request);
            compare(nav.depth, 2);
            compare(nav.currentRoute.content.objectName, "detail:a");
            verify(nav.canPop());
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            verify(!nav.routeAt(0).visible, "a fully open page hides the page below");
            compare(nav.routeAt(0).content, home, "the page below stays alive");

            const detailRoute = nav.currentRoute;
            nav.pop("picked");
            compare(nav.depth, 1);
            compare(finishedSpy.count, 1);
            compare(finishedSpy.signalArguments[0][0], "picked");
            verify(request.isFinished);
            verify(nav.routeAt(0).visible, "the page below shows while the page closes");
            compare(closedSpy.count, 0, "closed waits for the closing transition");
            verify(!detailRoute.isActive);
            closedSpy.wait();
            compare(closedSpy.count, 1);
            compare(nav.currentRoute.content, home);
        }

        function test_closingWithoutValueGivesUndefined() {
            const nav = makeNavigator();
            watch(nav.push(detailPage, { label: "b" }));
            verify(nav.maybePop());
            compare(finishedSpy.count, 1);
            compare(finishedSpy.signalArguments[0][0], undefined);
        }

        function test_vetoRefusesMaybePopOnly() {
            const nav = makeNavigator();
            watch(nav.push(detailPage, { label: "c" }));
            const page = nav.currentRoute.content;
            page.guard = true;

            verify(!nav.maybePop("x"));
            compare(nav.depth, 2);
            compare(finishedSpy.count, 0);
            compare(page.invocations, [[false, "x"]]);

            page.guard = false;
            nav.currentRoute.popAllowed = false;
            verify(!nav.maybePop(), "the route's own flag refuses too");
            nav.currentRoute.popAllowed = true;

            page.guard = true;
            nav.pop("forced");
            compare(nav.depth, 1, "pop does not ask");
            compare(page.invocations[page.invocations.length - 1], [true, "forced"]);
            compare(finishedSpy.signalArguments[0][0], "forced");
        }

        function test_firstRouteIsNeverPopped() {
            const nav = makeNavigator();
            verify(!nav.canPop());
            verify(!nav.maybePop());
            nav.pop();
            nav.popToFirst();
            compare(nav.depth, 1);
        }

        function test_popToFirst() {
            const nav = makeNavigator();
            const first = nav.push(detailPage, { label: "1" });
            const second = nav.showDialog(dialogContent);
            const spy = [];
            first.finished.connect(r => spy.push("first"));
            second.finished.connect(r => spy.push("second"));
            compare(nav.depth, 3);
            nav.popToFirst();
            compare(nav.depth, 1);
            compare(spy, ["second", "first"]);
        }

        function test_attachedLookup() {
            const nav = makeNavigator();
            nav.push(detailPage, { label: "d" });
            const page = nav.currentRoute.content;
            compare(page.AppNavigator.navigator, nav);
            compare(page.AppNavigator.route, nav.currentRoute);
            verify(nav.currentRoute.isCurrent);
            verify(!nav.routeAt(0).isCurrent);
            compare(root.AppNavigator.navigator, null);
        }

        function test_modalKeepsPageBelowVisible() {
            const nav = makeNavigator();
            nav.push(detailPage, { label: "e" });
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const page = nav.currentRoute;
            const request = nav.showDialog(dialogContent);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            verify(page.visible);
            verify(!page.isCurrent);
            verify(!nav.routeAt(0).visible);
            watch(request);
            const barrier = findChild(nav.currentRoute, "dialog.barrier");
            mouseClick(barrier, 5, 5);
            compare(finishedSpy.count, 1, "a tap on the barrier closes a dismissible dialog");
        }

        function test_dialogBarrierRespectsDismissible() {
            const nav = makeNavigator();
            const request = nav.showDialog(dialogContent, {}, false, "关闭公告");
            watch(request);
            const barrier = findChild(nav.currentRoute, "dialog.barrier");
            compare(barrier.Accessible.name, "关闭公告");
            mouseClick(barrier, 5, 5);
            compare(nav.depth, 2);
            compare(finishedSpy.count, 0);
        }

        function test_closingRouteTakesNoInput() {
            const nav = makeNavigator();
            nav.push(detailPage, { label: "f" });
            nav.push(detailPage, { label: "g" });
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const button = findChild(nav.currentRoute, "closeButton");
            mouseClick(button);
            compare(nav.depth, 2);
            mouseClick(button);
            compare(nav.depth, 2, "a second tap on a closing page does not pop the page below");
        }

        function test_afterFrameRunsLaterInOrder() {
            const nav = makeNavigator();
            const calls = [];
            nav.afterFrame(() => calls.push(1));
            nav.afterFrame(() => calls.push(2));
            compare(calls, [], "not during the current turn");
            tryCompare(calls, "length", 2);
            compare(calls, [1, 2]);
            nav.afterFrame(() => calls.push(3));
            tryCompare(calls, "length", 3);
        }

        function test_afterFrameWithoutWindow() {
            const nav = navigatorComponent.createObject(null);
            const calls = [];
            nav.afterFrame(() => calls.push("ran"));
            compare(calls.length, 0);
            tryCompare(calls, "length", 1);
            nav.destroy();
        }

        function test_userGestureCounts() {
            const nav = makeNavigator();
            verify(!nav.userGestureInProgress);
            nav.didStartUserGesture();
            nav.didStartUserGesture();
            nav.didStopUserGesture();
            verify(nav.userGestureInProgress);
            nav.didStopUserGesture();
            verify(!nav.userGestureInProgress);
            nav.didStopUserGesture();
            verify(!nav.userGestureInProgress);
        }
    }
}
