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
            color: "white"
        }
    }

    Component {
        id: tile
        Rectangle {
            required property var open
            objectName: "tile"
            color: "#c8d8f0"
            implicitWidth: 160
            implicitHeight: 100
            TapHandler {
                onTapped: parent.open()
            }
        }
    }

    Component {
        id: detailPage
        Rectangle {
            property int taps: 0
            objectName: "detail"
            color: "white"
            TapHandler {
                onTapped: parent.taps += 1
            }
        }
    }

    Component {
        id: expanderComponent
        ExpandOnTap {
            x: 20
            y: 300
            radius: 20
            color: "#c8d8f0"
            card: tile
            page: detailPage
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: homePage
        }
    }

    Component {
        id: bareRoute
        ExpandRoute {
            contentComponent: detailPage
        }
    }

    SignalSpy {
        id: openedSpy
        signalName: "opened"
    }

    SignalSpy {
        id: closedSpy
        signalName: "closed"
    }

    TestCase {
        name: "ExpandRoute"
        when: windowShown

        property AppNavigator nav
        property ExpandOnTap expander

        function setUp() {
            nav = createTemporaryObject(navigatorComponent, root);
            expander = createTemporaryObject(expanderComponent, nav.currentRoute.content);
            openedSpy.clear();
            closedSpy.clear();
            openedSpy.target = expander;
            closedSpy.target = expander;
        }

        function frameRect(route) {
            const frame = findChild(route, "expand.frame");
            return Qt.rect(frame.x, frame.y, frame.width, frame.height);
        }

        function cleanup() {
            AppMotion.reduced = false;
        }

        function test_opensOutOfTheCard() {
            setUp();
            mouseClick(expander.cardItem);
            compare(openedSpy.count, 1);
            verify(expander.isOpen);
            compare(nav.depth, 2);
            const route = nav.currentRoute;
            compare(route.morph.source, Qt.rect(20, 300, 160, 100));
            if (route.animation.value === 0)
                compare(frameRect(route), Qt.rect(20, 300, 160, 100));
            verify(findChild(route, "source").face !== null, "the card's face is drawn");

            tryVerify(() => route.animation.value > 0.3 && route.animation.value < 0.8);
            const mid = frameRect(route);
            verify(mid.x < 20 && mid.x > 0);
            verify(mid.width > 160 && mid.width < 390);
            verify(!findChild(route, "source").active, "the face is gone after 22 % of the time");

            const page = route.content;
            mouseClick(page, 5, 5);
            verify(route.animation.value < 1);
            compare(page.taps, 0, "the page takes no input before it is fully open");

            tryCompare(route.animation, "status", RouteAnimation.Completed);
            compare(frameRect(route), Qt.rect(0, 0, 390, 700));
            compare(findChild(route, "page").scale, 1);
            compare(findChild(route, "page").opacity, 1);
            compare(findChild(route, "expand.dim").opacity, 0.16);
            mouseClick(page, 5, 5);
            compare(page.taps, 1);
        }

        function test_cardIsHiddenAndSecondOpenIgnored() {
            setUp();
            mouseClick(expander.cardItem);
            compare(expander.cardItem.opacity, 0);
            verify(!expander.cardItem.enabled);
            expander.open();
            compare(nav.depth, 2);
            compare(openedSpy.count, 1);
        }

        function test_closedComesAfterTheClosingTransition() {
            setUp();
            mouseClick(expander.cardItem);
            const route = nav.currentRoute;
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            nav.pop();
            compare(nav.depth, 1);
            compare(closedSpy.count, 0, "not at the pop");
            verify(expander.isOpen);
            compare(expander.cardItem.opacity, 0);
            tryVerify(() => route.animation.value > 0 && route.animation.value < 1);
            closedSpy.wait();
            verify(!expander.isOpen);
            compare(expander.cardItem.opacity, 1);
            verify(expander.cardItem.enabled);

            mouseClick(expander.cardItem);
            compare(openedSpy.count, 2, "the card opens again");
        }

        function test_closesIntoTheCardsNewPlace() {
            setUp();
            mouseClick(expander.cardItem);
            const route = nav.currentRoute;
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            expander.y = 120;
            nav.pop();
            tryVerify(() => route.animation.value > 0 && route.animation.value < 0.5);
            compare(route.morph.source, Qt.rect(20, 120, 160, 100));
            closedSpy.wait();
        }

        function test_removedCardReusesItsLastPlace() {
            setUp();
            mouseClick(expander.cardItem);
            const route = nav.currentRoute;
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            expander.destroy();
            wait(0);
            nav.pop();
            tryVerify(() => route.animation.value > 0 && route.animation.value < 0.5);
            compare(route.morph.source, Qt.rect(20, 300, 160, 100));
            verify(!findChild(route, "source").active, "no face for a card that is gone");
            tryCompare(nav, "depth", 1);
        }

        function test_unmeasuredCardGrowsFromTheCentre() {
            nav = createTemporaryObject(navigatorComponent, root);
            const route = bareRoute.createObject(nav);
            nav.pushRoute(route);
            compare(route.morph.source, Qt.rect(78, 210, 234, 280));
            tryCompare(route.animation, "status", RouteAnimation.Completed);
        }

        function test_reducedMotionOnlyFades() {
            AppMotion.reduced = true;
            setUp();
            mouseClick(expander.cardItem);
            const route = nav.currentRoute;
            tryVerify(() => route.animation.value > 0.2 && route.animation.value < 0.8);
            compare(frameRect(route), Qt.rect(0, 0, 390, 700));
            compare(findChild(route, "page").opacity, route.animation.value);
            compare(findChild(route, "page").scale, 1);
            verify(!findChild(route, "expand.dim").visible);
            verify(!findChild(route, "expand.body").visible);
            verify(!findChild(route, "source").active);
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            verify(!findChild(route, "expand.edge").visible);
        }

        function test_noEdgeStripOffApplePlatforms() {
            setUp();
            mouseClick(expander.cardItem);
            const route = nav.currentRoute;
            tryCompare(route.animation, "status", RouteAnimation.Completed);
            const onApple = Qt.platform.os === "ios" || Qt.platform.os === "osx" || Qt.platform.os === "macos";
            compare(findChild(route, "expand.edge").visible, onApple);
        }
    }
}
