import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth
import Qihe.Ops
import Qihe.LoginTest
import Qihe.Testing

// The login page as the first page of a navigator over the scenario's model: typing and
// submitting against the fake sign-in backend, the captcha, the failure and recovery banners,
// the feature notices and announcements, and the ways out (activation, password reset, WeChat).
Item {
    id: root
    width: 400
    height: 860
    ThemeScope.settings: settings

    ThemeSettings {
        id: settings
    }

    Component {
        id: loginPage
        LoginPage {
            model: LoginScenario.model
            recovery: test.recovery
            ops: LoginScenario.ops
            createPasswordReset: () => LoginScenario.createPasswordReset()
            wechatPage: Qt.resolvedUrl("WechatStub.qml")
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: loginPage
        }
    }

    TestCase {
        id: test
        name: "LoginPage"
        when: windowShown

        property AppNavigator nav: null
        property int recovery: 0

        function init() {
            AppMotion.reduced = true;
            root.height = 860;
            root.ThemeScope.textScale = 1;
            recovery = 0;
            LoginScenario.reset();
        }

        function cleanup() {
            AppMotion.reduced = false;
        }

        // Opens the page (after the scenario was set up).
        function open() {
            nav = createTemporaryObject(navigatorComponent, root);
            tryVerify(() => nav.routeAt(0) && nav.routeAt(0).content, 5000, "the login page is built");
            // Laid out and drawn, so that clicks land where the items are.
            waitForRendering(nav);
            return nav.routeAt(0).content;
        }

        function item(key) {
            return findChild(nav.routeAt(0).content, key);
        }

        function shown(key) {
            tryVerify(() => item(key) !== null && item(key).visible, 5000, key + " shows");
            return item(key);
        }

        function gone(key) {
            tryVerify(() => item(key) === null || !item(key).visible, 5000, key + " is gone");
        }

        function type(key, text) {
            shown(key).forceInputFocus();
            for (const character of text)
                keyClick(character);
        }

        function click(key) {
            const target = shown(key);
            verify(target.enabled, key + " is enabled");
            mouseClick(target);
        }

        function fieldError(key) {
            // The field's message is its last child.
            const field = item(key);
            const message = field.children[field.children.length - 1];
            return message.visible ? message.text : "";
        }

        function test_submitChecksTheFields_data() {
            return [
                { tag: "all empty", user: "", password: "", focus: "login.username",
                  userError: "请输入学号", passwordError: "请输入 CAS 密码" },
                { tag: "blank user name", user: "   ", password: "pw", focus: "login.username",
                  userError: "请输入学号", passwordError: "" },
                { tag: "empty password", user: "2024010101", password: "", focus: "login.password",
                  userError: "", passwordError: "请输入 CAS 密码" },
            ];
        }

        function test_submitChecksTheFields(data) {
            AppMotion.reduced = false;
            LoginScenario.acceptSignIns();
            const page = open();
            compare(fieldError("login.username"), "", "no message before the first submit");
            type("login.username", data.user);
            type("login.password", data.password);
            click("login.submit");
            verify(item(data.focus).focused, "the first field at fault takes the focus");
            compare(fieldError("login.username"), data.userError);
            compare(fieldError("login.password"), data.passwordError);
            verify(page.shaking, "an invalid form shakes");
            compare(LoginScenario.signIns(), [], "nothing is sent");

            // From now on the messages follow the typing.
            type(data.focus, "1");
            compare(fieldError(data.focus), "");
        }

        function test_invalidFormDoesNotShakeUnderReducedMotion() {
            const page = open();
            click("login.submit");
            verify(item("login.username").focused);
            verify(!page.shaking);
            compare(page.shake, 0);
        }

        function test_signInSendsTheTextsAsTyped() {
            LoginScenario.acceptSignIns();
            open();
            type("login.username", " 2024010101");
            type("login.password", "p w ");
            keyClick(Qt.Key_Return); // done: no captcha, so it submits
            verify(!item("login.password").focused, "the focus goes once the form is sent");
            tryVerify(() => LoginScenario.phase() === "authenticated", 5000, "signed in");
        }

        function test_passwordIsHiddenUntilShown() {
            open();
            type("login.password", "secret");
            const field = item("login.password");
            verify(field.hidden);
            const toggle = item("login.togglePassword");
            compare(toggle.tooltip, "显示密码");
            compare(toggle.iconName, "eye");
            click("login.togglePassword");
            verify(!field.hidden);
            compare(toggle.tooltip, "隐藏密码");
            compare(toggle.iconName, "eyeOff");
            compare(field.text, "secret", "showing keeps the text");
        }

        // Nothing on the page reads the typed password out while it is hidden: not before the
        // eye is used, not after showing and hiding it again, not with the failure shown.
        function test_passwordNeverReachesAssistiveTechnology() {
            const secret = "qz#jxq";
            LoginScenario.refuseSignIns("账号或密码错误");
            const page = open();
            type("login.username", "2024010101");
            type("login.password", secret);
            const field = item("login.password");
            compare(Accessibility.leaks(page, secret), [], "hidden");
            const node = Accessibility.read(field.input);
            compare(node.role, Accessible.EditableText);
            verify(node.passwordEdit);
            compare(node.name, "CAS 密码");

            click("login.togglePassword");
            compare(Accessibility.read(field.input).value, secret, "shown by choice, it may be read");
            click("login.togglePassword");
            compare(Accessibility.leaks(page, secret), [], "hidden again");
            verify(Accessibility.read(field.input).passwordEdit);

            click("login.submit");
            shown("login.error");
            compare(Accessibility.leaks(page, secret), [], "with the failure");
            compare(Accessibility.read(field.input).name, "CAS 密码");
        }

        function test_captchaAppearsFocusedAndIsSent() {
            AppMotion.reduced = false;
            LoginScenario.refuseWithCaptcha("c-1");
            const page = open();
            compare(item("captcha.none").objectName, "captcha.none");
            type("login.username", "2024010101");
            type("login.password", "pw");
            click("login.submit");

            const captcha = shown("login.captcha");
            verify(shown("login.captchaPicture").source.toString().startsWith("data:image/png;base64,"));
            tryVerify(() => captcha.focused, 5000, "the first captcha takes the focus");
            const banner = shown("login.error");
            compare(banner.message, "请输入图形验证码");
            compare(banner.tone, StatusTone.Info);
            // The banner says it once: the field that just arrived is not marked yet.
            compare(captcha.error, "");
            verify(!page.shaking, "the first captcha is no error of the student's");
            compare(item("login.password").returnKeyDone, false, "the password's action is now next");

            // Done in the password field moves on to the captcha instead of submitting.
            item("login.password").forceInputFocus();
            keyClick(Qt.Key_Return);
            verify(captcha.focused);
            compare(LoginScenario.signIns().length, 1);

            LoginScenario.acceptSignIns();
            for (const c of " k7mp ")
                keyClick(c);
            keyClick(Qt.Key_Return);
            tryVerify(() => LoginScenario.phase() === "authenticated", 5000, "signed in");
            compare(LoginScenario.signIns()[1], "2024010101|pw|c-1|k7mp", "the answer goes trimmed with its id");
        }

        // The captcha leaves the state while an answer is checked, so the next one counts as shown
        // for the first time: no shake (the controller's order of events holds over the wish
        // that a later captcha shakes).
        function test_newCaptchaAfterAFailedAnswer() {
            AppMotion.reduced = false;
            LoginScenario.refuseWithCaptcha("c-1");
            const page = open();
            type("login.username", "2024010101");
            type("login.password", "pw");
            click("login.submit");
            tryVerify(() => shown("login.captcha").focused);
            tryVerify(() => !page.shaking);

            LoginScenario.refuseWithCaptcha("c-2");
            type("login.captcha", "abcd");
            keyClick(Qt.Key_Return);
            tryCompare(LoginScenario.model, "captchaId", "c-2", 5000);
            verify(!page.shaking);
            tryVerify(() => item("login.captcha") && item("login.captcha").text === ""
                      && item("login.captcha").focused, 5000, "the new captcha's field is empty and focused");
            compare(LoginScenario.signIns()[1], "2024010101|pw|c-1|abcd");
        }

        // The picture goes above its field once 14-point text is drawn larger than 22 points.
        function test_captchaLayoutFollowsTheTextSize_data() {
            return [
                { tag: "base size", scale: 1, stacked: false },
                { tag: "22 points", scale: 22 / 14, stacked: false },
                { tag: "a little larger", scale: 1.6, stacked: true },
                { tag: "the largest", scale: 4, stacked: true },
            ];
        }

        function test_captchaLayoutFollowsTheTextSize(data) {
            root.ThemeScope.textScale = data.scale;
            LoginScenario.refuseWithCaptcha("c-1");
            const page = open();
            type("login.username", "2024010101");
            type("login.password", "pw");
            click("login.submit");
            const field = shown("login.captcha");
            const picture = item("login.captchaImage");
            const fieldTop = field.mapToItem(page, 0, 0).y;
            const pictureTop = picture.mapToItem(page, 0, 0).y;
            if (data.stacked) {
                verify(pictureTop < fieldTop, "the picture above the field");
                compare(picture.width, field.width);
            } else {
                fuzzyCompare(pictureTop, fieldTop, 30, "side by side");
                compare(picture.width, 124);
            }
        }

        function test_captchaPictureThatDoesNotDecode() {
            LoginScenario.refuseWithCaptcha("c-1", false);
            open();
            type("login.username", "2024010101");
            type("login.password", "pw");
            click("login.submit");
            shown("login.captcha");
            verify(!item("login.captchaPicture").visible, "a refresh icon stands in for the picture");
            verify(item("login.captchaImage").enabled);
        }

        function test_typingTheUserNameDropsTheCaptcha() {
            LoginScenario.refuseWithCaptcha("c-1");
            open();
            type("login.username", "2024010101");
            type("login.password", "pw");
            click("login.submit");
            shown("login.captcha");
            shown("login.error");
            type("login.username", "2");
            gone("login.captcha");
            gone("login.error");
            shown("captcha.none");
        }

        function test_tapOnTheCaptchaPicture_data() {
            return [
                { tag: "with a password: a fresh attempt", password: "pw", attempts: 2, captcha: "c-2" },
                { tag: "without one: the captcha goes", password: "", attempts: 1, captcha: "" },
            ];
        }

        function test_tapOnTheCaptchaPicture(data) {
            LoginScenario.refuseWithCaptcha("c-1");
            open();
            type("login.username", "2024010101");
            type("login.password", "pw");
            click("login.submit");
            shown("login.captcha");
            if (data.password === "") {
                item("login.password").forceInputFocus();
                keyClick(Qt.Key_Backspace);
                keyClick(Qt.Key_Backspace);
            }
            LoginScenario.refuseWithCaptcha("c-2");
            click("login.captchaImage");
            tryCompare(LoginScenario.model, "captchaId", data.captcha, 5000);
            compare(LoginScenario.signIns().length, data.attempts);
            if (data.attempts === 2)
                compare(LoginScenario.signIns()[1], "2024010101|pw||", "a fresh attempt carries no answer");
        }

        function test_failureBannerAndTyping() {
            AppMotion.reduced = false;
            LoginScenario.refuseSignIns("账号或密码错误");
            const page = open();
            type("login.username", "2024010101");
            type("login.password", "pw");
            click("login.submit");
            const banner = shown("login.error");
            verify(page.shaking, "a failed attempt shakes the form");
            compare(banner.message, "账号或密码错误");
            compare(banner.tone, StatusTone.Error);
            compare(banner.title, "");
            compare(item("login.password").text, "pw", "the texts survive a failed attempt");
            type("login.password", "x");
            gone("login.error");
            shown("none");
        }

        function test_restoreBanner() {
            LoginScenario.failRestore("无法读取安全存储，请重试");
            recovery = 1;
            open();
            const banner = shown("login.recovery");
            compare(banner.title, "未能恢复登录");
            compare(banner.message, "无法读取安全存储，请重试");
            compare(banner.tone, StatusTone.Warning);
            compare(banner.actionLabel, "重试");
            verify(banner.dismissible);

            type("login.password", "x");
            verify(item("login.recovery").visible, "typing leaves a recovery banner in place");

            const reads = LoginScenario.restores();
            banner.action();
            tryVerify(() => LoginScenario.restores() === reads + 1, 5000, "\"重试\" restores again");
            LoginScenario.failRestore("无法读取安全存储，请重试");
            shown("login.recovery").dismiss();
            gone("login.recovery");
        }

        function test_switchedOffFeaturesAndNotices() {
            LoginScenario.serveOps({
                "auth.password": { enabled: false, notice: "" },
                "auth.wechat": { enabled: true, notice: "微信登录升级中" },
                "auth.passwordReset": { enabled: false, notice: "" },
            });
            LoginScenario.acceptSignIns();
            open();
            const passwordNotice = findChild(shown("login.passwordNotice"), "moduleNotice.banner");
            compare(passwordNotice.title, "该功能暂时停用");
            compare(passwordNotice.message, "学校上游服务或本功能正在维护，请稍后再试。");
            const wechatNotice = findChild(shown("login.wechatNotice"), "moduleNotice.banner");
            compare(wechatNotice.title, "功能提示");
            compare(wechatNotice.message, "微信登录升级中");

            const submit = item("login.submit");
            compare(submit.label, "账号登录暂时停用");
            verify(!submit.enabled);
            verify(!item("login.forgotPassword").enabled);
            compare(item("login.wechat").label, "微信扫码登录");
            verify(item("login.wechat").enabled);

            // The fields stay editable, but nothing submits, not even the keyboard.
            type("login.username", "2024010101");
            type("login.password", "pw");
            keyClick(Qt.Key_Return);
            compare(LoginScenario.signIns(), []);
            compare(LoginScenario.phase(), "signedOut");
        }

        function test_noNoticesWhileEverythingIsOn() {
            LoginScenario.serveOps({ "auth.wechat": { enabled: false, notice: "" } });
            open();
            verify(!item("login.passwordNotice").visible);
            compare(item("login.passwordNotice").height, 0, "a notice that shows nothing takes no room");
            compare(item("login.wechat").label, "微信扫码暂时停用");
            verify(!item("login.wechat").enabled);
        }

        function test_firstTwoAnnouncementsOpenTheCenter() {
            LoginScenario.serveOps({}, [
                { id: "a1", title: "停电通知", summary: "周六检修", dismissible: true },
                { id: "a2", title: "新版本", summary: "", dismissible: false },
                { id: "a3", title: "第三条", summary: "", dismissible: false },
            ]);
            open();
            const list = shown("login.announcements");
            tryCompare(list.model, "count", 2);
            const banners = [];
            for (let i = 0; i < list.children.length; ++i) {
                if (list.children[i].objectName.startsWith("announcementBanner."))
                    banners.push(list.children[i]);
            }
            compare(banners.length, 2, "only the first two show");
            const first = banners[0];
            compare(first.announcement.title, "停电通知");
            verify(!banners[1].showClose, "only a dismissible announcement can be closed");
            verify(first.showClose, "a dismissible announcement can be closed");
            mouseClick(first);
            tryVerify(() => nav.depth === 2 && nav.currentRoute.content
                      && nav.currentRoute.content.objectName === "announcementCenter", 5000,
                      "the announcement center opens");
        }

        // The item that has the keyboard's focus lies in `item`.
        function holdsFocus(item) {
            for (let at = root.Window.activeFocusItem; at; at = at.parent) {
                if (at === item)
                    return true;
            }
            return false;
        }

        function tabTo(key, backwards) {
            keyClick(Qt.Key_Tab, backwards ? Qt.ShiftModifier : Qt.NoModifier);
            verify(holdsFocus(item(key)), (backwards ? "Shift+Tab" : "Tab") + " reaches " + key);
        }

        function ringShown(key) {
            const ring = findChild(item(key), "focusRing");
            return ring !== null && ring.visible;
        }

        // Sign-in with the keyboard alone: Tab goes through the fields, the password toggle and
        // every button in the page's order, Shift+Tab back; Space and Enter press what has the
        // focus, which shows its ring.
        function test_signInWithTheKeyboardAlone() {
            LoginScenario.acceptSignIns();
            open();
            tabTo("login.username");
            for (const character of "2024010101")
                keyClick(character);
            tabTo("login.password");
            for (const character of "pw")
                keyClick(character);
            tabTo("login.togglePassword");
            verify(ringShown("login.togglePassword"), "the toggle shows its focus ring");
            keyClick(Qt.Key_Space);
            verify(!LoginScenario.model.passwordHidden, "Space shows the password");
            tabTo("login.submit");
            verify(ringShown("login.submit"), "the submit button shows its focus ring");
            verify(!ringShown("login.togglePassword"), "one ring at a time");
            tabTo("login.activate");
            tabTo("login.forgotPassword");
            verify(ringShown("login.forgotPassword"));
            tabTo("login.activate", true);
            tabTo("login.submit", true);
            keyClick(Qt.Key_Return);
            tryVerify(() => LoginScenario.phase() === "authenticated", 5000, "signed in");
            compare(LoginScenario.signIns(), ["2024010101|pw||"]);
        }

        function test_keysPressAFocusedButton_data() {
            return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Enter", key: Qt.Key_Enter },
                    { tag: "Space", key: Qt.Key_Space }];
        }

        function test_keysPressAFocusedButton(data) {
            open();
            type("login.username", "2024010101");
            type("login.password", "pw");
            tabTo("login.togglePassword");
            tabTo("login.submit");
            tabTo("login.activate");
            keyClick(data.key);
            tryVerify(() => LoginScenario.opened().length === 1, 5000, "the activation page opens");
        }

        // While the notice is up, Tab and Shift+Tab go round its buttons only; confirmed, it hands
        // the keyboard back to the field that had it.
        function test_noticeKeepsTheFocus() {
            open();
            type("login.username", "2024");
            OpsRoutes.showAnnouncementDialog(nav, LoginScenario.createNotice());
            tryVerify(() => nav.routeAt(1) && nav.routeAt(1).content, 5000, "the notice is up");
            const notice = nav.routeAt(1);
            waitForRendering(nav);
            const action = findChild(notice, "announcementDialog.action");
            const confirm = findChild(notice, "announcementDialog.confirm");
            verify(action && confirm);
            const seen = [];
            for (let i = 0; i < 5; ++i) {
                keyClick(Qt.Key_Tab);
                verify(holdsFocus(notice), "Tab " + (i + 1) + " stays in the notice");
                seen.push(holdsFocus(confirm) ? "confirm" : holdsFocus(action) ? "action" : "other");
            }
            compare(seen, ["action", "confirm", "action", "confirm", "action"]);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(holdsFocus(confirm), "Shift+Tab goes round backwards");
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(holdsFocus(action));
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(holdsFocus(confirm));
            verify(findChild(confirm, "focusRing").visible, "the confirm button shows its ring");
            keyClick(Qt.Key_Return);
            tryVerify(() => nav.depth === 1, 5000, "Enter confirms the notice");
            verify(item("login.username").focused, "the user name field has the keyboard again");
        }

        function test_activationFallsBackToTheBuiltInAddress() {
            LoginScenario.failHelpLinks();
            LoginScenario.setOpenerAnswer(false);
            open();
            click("login.activate");
            tryVerify(() => LoginScenario.opened().length === 1, 5000, "the address is opened");
            const opened = LoginScenario.opened()[0];
            verify(opened.startsWith("https://"), opened);
            verify(opened.endsWith("/cas/personal/activeYourAccount?service="), opened);
            const snack = shown("snackBar");
            compare(snack.text, "无法打开学校认证页面，请稍后重试");
        }

        function test_passwordResetHandsBackTheAccount() {
            open();
            type("login.username", "  2024010101 ");
            type("login.password", "old");
            click("login.forgotPassword");
            tryVerify(() => nav.depth === 2 && nav.currentRoute.content, 5000, "the password-reset page opens");
            const reset = nav.currentRoute.content;
            compare(reset.model.identity.accountName, "2024010101", "the trimmed user name goes along");
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);

            nav.pop("2024999999");
            tryCompare(nav, "depth", 1);
            compare(item("login.username").text, "2024999999");
            compare(item("login.password").text, "");
            tryVerify(() => item("login.password").focused, 5000, "the password takes the focus");
            verify(!item("login.error") || !item("login.error").visible);
        }

        function test_wechatOpensItsPage() {
            open();
            click("login.wechat");
            tryVerify(() => nav.depth === 2 && nav.currentRoute.content, 5000, "the WeChat page opens");
            const first = nav.currentRoute.content;
            compare(first.objectName, "wechatStub");
            verify(first.model.shown, "with a model opened for it");
            const firstModel = first.model;

            // Back (the real page ends its attempt when popped) and in again at once: the new
            // page gets a model of its own.
            nav.pop();
            firstModel.popped();
            click("login.wechat");
            tryVerify(() => nav.depth === 2 && nav.currentRoute.content, 5000, "the WeChat page opens again");
            const second = nav.currentRoute.content;
            verify(second.model !== firstModel, "every visit has its own model");
            verify(second.model.shown);
        }

        function test_entrance_data() {
            return [
                { tag: "animated", reduced: false },
                { tag: "reduced motion", reduced: true },
            ];
        }

        function test_entrance(data) {
            AppMotion.reduced = data.reduced;
            const page = open();
            if (data.reduced)
                compare(page.entrance, 1, "the entrance is over at once");
            else
                verify(page.entrance < 1, "the entrance runs");
            tryCompare(page, "entrance", 1, 5000);
        }

        function test_compactGreeting() {
            root.height = 640;
            const page = open();
            verify(page.compact);
            compare(findChild(page, "login.heading").font.pixelSize, 24);
            root.height = 900;
            tryCompare(page, "compact", false);
            compare(findChild(page, "login.heading").font.pixelSize, 28);
        }
    }
}
