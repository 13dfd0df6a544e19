import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth
import Qihe.WechatTest

// The WeChat page pushed by address over a first page, as the login page pushes it: starting,
// the challenge view with its countdown, the failure panel and its retry, the page that cannot
// load, and closing back to plain signed-out.
Item {
    id: root
    width: 400
    height: 800
    ThemeScope.settings: settings

    ThemeSettings {
        id: settings
    }

    Component {
        id: firstPage
        Item {
            objectName: "login"
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: firstPage
        }
    }

    TestCase {
        id: test
        name: "WechatPage"
        when: windowShown

        property AppNavigator nav: null

        function init() {
            AppMotion.reduced = true;
            WechatScenario.reset();
            nav = createTemporaryObject(navigatorComponent, root);
        }

        function cleanup() {
            AppMotion.reduced = false;
        }

        // Opens WeChat sign-in and pushes the page, as the login page's WeChat button does.
        function open() {
            const component = Qt.createComponent("qrc:/qt/qml/Qihe/AuthWeb/WechatPage.qml");
            compare(component.status, Component.Ready, component.errorString());
            const before = nav.currentRoute;
            nav.push(component, { model: WechatScenario.openVisit() });
            tryVerify(() => nav.currentRoute !== before && nav.currentRoute.content, 5000, "the page opens");
            return nav.currentRoute.content;
        }

        function item(key) {
            return findChild(nav.currentRoute.content, key);
        }

        function shown(key, timeout) {
            tryVerify(() => item(key) !== null && item(key).visible, timeout ?? 2000, key + " shows");
            return item(key);
        }

        function test_challengeAndCountdown() {
            WechatScenario.serveChallenge(90);
            open();
            const countdown = shown("wechat.countdown");
            compare(countdown.text, "二维码 01:30 后失效");
            verify(shown("wechat.webView"));
            WechatScenario.advance(31000);
            tryCompare(countdown, "text", "二维码 00:59 后失效");
            compare(WechatScenario.model.countdownWarning, true);
        }

        function test_failurePanelRetries() {
            WechatScenario.failStarts("网络连接失败");
            open();
            const panel = shown("wechat.failure");
            compare(panel.title, "扫码登录未完成");
            compare(panel.message, "网络连接失败");
            const retry = shown("wechat.retry");
            compare(retry.label, "重新获取二维码");

            WechatScenario.serveChallenge(300);
            mouseClick(retry);
            shown("wechat.countdown");
            compare(WechatScenario.phase(), "wechatPending");
        }

        function test_unreachablePageShowsTheLoadFailure() {
            WechatScenario.serveChallenge(300);
            open();
            shown("wechat.loadFailed", 20000);
        }

        function test_closeLeavesPlainSignedOut_data() {
            return [
                { tag: "close button", key: "wechat.close" },
                { tag: "use the password", key: "wechat.usePassword" },
            ];
        }

        function test_closeLeavesPlainSignedOut(data) {
            WechatScenario.serveChallenge(300);
            open();
            shown("wechat.countdown");
            waitForRendering(nav.currentRoute.content);
            mouseClick(shown(data.key));
            tryCompare(nav, "depth", 1);
            tryVerify(() => WechatScenario.phase() === "signedOut", 5000, "the WeChat phase ends");
            verify(!WechatScenario.hasFailure(), "no failure is left for the login page");
        }

        // The attempt ends with the pop, not once the closing slide is over; opening the page
        // again meanwhile starts an attempt that the old page's end leaves alone.
        function test_reopenWhileTheOldPageSlidesOut() {
            AppMotion.reduced = false;
            WechatScenario.serveChallenge(90);
            const first = open();
            shown("wechat.countdown");
            waitForRendering(first);
            mouseClick(shown("wechat.close"));
            compare(WechatScenario.phase(), "signedOut", "the pop itself ends the attempt");
            verify(first.visible, "the old page is still sliding out");

            const firstModel = first.model;
            const second = open();
            verify(second.model !== firstModel);
            tryVerify(() => !first || !first.visible || first.parent === null, 5000, "the old page has gone");
            wait(400);
            compare(WechatScenario.phase(), "wechatPending");
            const countdown = shown("wechat.countdown");
            compare(countdown.text, "二维码 01:30 后失效");
            WechatScenario.advance(1000);
            tryCompare(countdown, "text", "二维码 01:29 后失效");
        }
    }
}
