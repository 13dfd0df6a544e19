import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets

Item {
    id: root
    width: 390
    height: 700

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: homePage
        Rectangle {
            id: page
            // Presses that reached the page beneath the sheet.
            property int presses: 0
            color: "steelblue"
            TapHandler {
                onPressedChanged: {
                    if (pressed)
                        page.presses += 1;
                }
                onTapped: page.presses += 1
            }
        }
    }

    Component {
        id: sheetContent
        Rectangle {
            id: content

            property bool guard: false
            property var refusals: 0
            property int taps: 0

            implicitHeight: 300
            color: "transparent"
            AppNavigator.popAllowed: !guard
            AppNavigator.onPopInvoked: (didPop, result) => {
                if (!didPop)
                    refusals += 1;
            }

            TapHandler {
                onTapped: content.taps += 1
            }

            MouseArea {
                objectName: "sheet.close"
                width: 60
                height: 40
                onClicked: content.AppNavigator.navigator.maybePop("closed inside")
            }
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

    TestCase {
        name: "TopSheet"
        when: windowShown

        property AppNavigator nav
        property AppRoute route
        property Item frame
        property Item handle

        function open(properties, label) {
            nav = createTemporaryObject(navigatorComponent, root);
            const request = label === undefined ? nav.showTopSheet(sheetContent, properties || {})
                                                : nav.showTopSheet(sheetContent, properties || {}, label);
            finishedSpy.clear();
            finishedSpy.target = request;
            route = nav.currentRoute;
            frame = findChild(route, "topSheet");
            handle = findChild(route, "topSheet.handle");
            verify(frame && handle);
            return request;
        }

        function openFully(properties) {
            const request = open(properties);
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            return request;
        }

        // A drag on the handle: `steps` moves of `dy` each, `interval` ms apart, then a rest of
        // `rest` ms before the release (a rest makes the release slow).
        // The finger moves in window coordinates: the handle follows it.
        function dragHandle(totalDy, steps, interval, rest) {
            const start = handle.mapToItem(root, handle.width / 2, handle.height / 2);
            mousePress(root, start.x, start.y);
            for (let i = 1; i <= steps; ++i)
                mouseMove(root, start.x, start.y + totalDy * i / steps, interval);
            if (rest > 0)
                wait(rest);
            mouseRelease(root, start.x, start.y + totalDy);
        }

        function cleanup() {
            AppMotion.reduced = false;
            root.width = 390;
        }

        function test_opensFromTheTop() {
            open();
            compare(route.animation.value, 0);
            compare(frame.height, 300 + 32);
            compare(frame.y, -frame.height, "closed: the sheet sits right above the screen");
            compare(frame.width, 390);
            compare(frame.x, 0);
            tryVerify(() => route.animation.value > 0 && route.animation.value < 1);
            verify(frame.y < 0 && frame.y > -frame.height);
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            compare(frame.y, 0);
            const barrier = findChild(route, "topSheet.barrier");
            compare(barrier.opacity, 0.45);
            verify(nav.routeAt(0).visible, "the page below stays visible");
        }

        function test_wideScreensCentreASheetOf560() {
            root.width = 900;
            openFully();
            compare(frame.width, 560);
            compare(frame.x, 170);
        }

        function test_tallContentStopsAt94PercentOfTheHeight() {
            openFully();
            route.content.implicitHeight = 2000;
            compare(frame.height, 0.94 * 700);
            compare(handle.y, 0.94 * 700 - 32);
        }

        function test_handleAndBarrierLabels_data() {
            return [
                { tag: "default label", label: undefined, expected: "关闭" },
                { tag: "caller's label", label: "关闭更新面板", expected: "关闭更新面板" },
            ];
        }

        function test_handleAndBarrierLabels(data) {
            open({}, data.label);
            compare(handle.Accessible.name, "向上滑动收起");
            compare(handle.height, 32);
            compare(handle.y + handle.height, frame.height, "the handle is the sheet's lower edge");
            compare(findChild(route, "topSheet.barrier").Accessible.name, data.expected);
        }

        function test_barrierTapCloses() {
            openFully();
            mouseClick(findChild(route, "topSheet.barrier"), 200, 650);
            compare(finishedSpy.count, 1);
            compare(finishedSpy.signalArguments[0][0], undefined);
            compare(nav.depth, 1);
        }

        function test_tapOnTheSheetStaysOnTheSheet() {
            openFully();
            mouseClick(frame, 200, 150);
            compare(route.content.taps, 1);
            compare(nav.depth, 2);
            compare(finishedSpy.count, 0);
        }

        function test_barrierTapRespectsTheContentsRefusal() {
            openFully({ guard: true });
            mouseClick(findChild(route, "topSheet.barrier"), 200, 650);
            compare(nav.depth, 2);
            compare(route.content.refusals, 1);
        }

        function test_closeInsideCompletesWithItsValue() {
            openFully();
            mouseClick(findChild(route, "sheet.close"));
            compare(finishedSpy.count, 1);
            compare(finishedSpy.signalArguments[0][0], "closed inside");
        }

        function test_slowDragUpCloses() {
            openFully();
            dragHandle(-150, 6, 30, 200);
            compare(finishedSpy.count, 1, "released 55 % open");
            tryCompare(nav, "userGestureInProgress", false);
        }

        function test_slowShortDragSpringsBack() {
            openFully();
            dragHandle(-60, 4, 30, 200);
            compare(finishedSpy.count, 0, "released 82 % open");
            verify(route.gestureInProgress, "the gesture lasts while the sheet springs back");
            verify(nav.userGestureInProgress);
            tryCompare(route.animation, "value", 1);
            tryCompare(nav, "userGestureInProgress", false);
            verify(!route.gestureInProgress);
            compare(frame.y, 0);
        }

        function test_fastFlingUpCloses() {
            openFully();
            dragHandle(-60, 3, 10, 0);
            compare(finishedSpy.count, 1, "a fling closes from 82 % open");
        }

        function test_dragWhileSpringingBackIsIgnored() {
            openFully();
            dragHandle(-60, 4, 30, 200);
            verify(route.animation.running, "springing back");
            // The second drag starts before any frame has moved the sheet on.
            const before = route.animation.value;
            const start = handle.mapToItem(root, handle.width / 2, handle.height / 2);
            mousePress(root, start.x, start.y);
            mouseMove(root, start.x, start.y - 40);
            mouseMove(root, start.x, start.y - 80);
            compare(route.animation.value, before, "the second drag does not move the sheet");
            verify(route.animation.running);
            mouseRelease(root, start.x, start.y - 80);
            tryCompare(route.animation, "value", 1);
            compare(nav.depth, 2);
            tryCompare(nav, "userGestureInProgress", false);
        }

        function test_refusedSwipeSpringsBack() {
            openFully({ guard: true });
            dragHandle(-200, 6, 30, 200);
            compare(nav.depth, 2);
            compare(route.content.refusals, 1);
            tryCompare(route.animation, "value", 1);
            tryCompare(nav, "userGestureInProgress", false);
        }

        function test_reducedMotionFadesInPlace() {
            AppMotion.reduced = true;
            open();
            compare(frame.y, 0);
            compare(frame.opacity, 0);
            tryVerify(() => route.animation.value > 0 && route.animation.value < 1);
            compare(frame.y, 0);
            compare(frame.opacity, route.animation.value);
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            compare(frame.opacity, 1);

            dragHandle(-60, 4, 30, 200);
            verify(frame.opacity < 1, "a drag still moves the value, shown as opacity");
            compare(frame.y, 0);
            tryCompare(frame, "opacity", 1);

            nav.pop();
            tryVerify(() => route === null || frame.opacity < 1);
        }

        // A press beside a sheet or on a bare part of it stays with the sheet's route: the page
        // beneath never sees it, whether or not the press closes the sheet.
        function test_nothingBeneathSeesAPress_data() {
            return [
                { tag: "top sheet, beside it", bottom: false, y: 650, closes: true },
                { tag: "top sheet, on it", bottom: false, y: 150, closes: false },
                { tag: "bottom sheet, beside it", bottom: true, y: 100, closes: true },
                { tag: "bottom sheet, on it", bottom: true, y: 550, closes: false }
            ];
        }
        function test_nothingBeneathSeesAPress(data) {
            nav = createTemporaryObject(navigatorComponent, root);
            const page = nav.currentRoute.content;
            if (data.bottom)
                nav.showBottomSheet(sheetContent, {});
            else
                nav.showTopSheet(sheetContent, {});
            route = nav.currentRoute;
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            mouseClick(root, 200, data.y);
            compare(page.presses, 0);
            compare(route.content.taps, data.closes ? 0 : 1);
            tryCompare(nav, "depth", data.closes ? 1 : 2);
            compare(page.presses, 0);
        }

        function test_sheetOverADialogStaysOnTop() {
            nav = createTemporaryObject(navigatorComponent, root);
            nav.showDialog(homePage);
            const dialog = nav.currentRoute;
            nav.showTopSheet(sheetContent);
            verify(nav.currentRoute.z > dialog.z);
            compare(nav.depth, 3);
            compare(nav.routeBelow(nav.currentRoute), dialog);
        }
    }
}
