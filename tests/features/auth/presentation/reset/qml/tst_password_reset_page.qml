import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth
import Qihe.ResetTest
import Qihe.Testing

// The password-reset page pushed on a navigator over the scenario's model: the three steps
// against the fake backend, the failure banner, the countdowns, the validators, the panels and
// closing.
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
        Item {
            objectName: "login"
        }
    }

    Component {
        id: resetPage
        PasswordResetPage {}
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: loginPage
        }
    }

    SignalSpy {
        id: finishedSpy
        signalName: "finished"
    }

    TestCase {
        id: test
        name: "PasswordResetPage"
        when: windowShown

        property AppNavigator nav: null

        function init() {
            AppMotion.reduced = true;
            settings.setModeIndex(1);
            ResetScenario.reset("  2024010101 ");
            nav = createTemporaryObject(navigatorComponent, root);
        }

        function cleanup() {
            AppMotion.reduced = false;
        }

        // Pushes the page and answers its start with a flow in `phase`.
        function open(phase, progress) {
            ResetScenario.answer("start", phase, progress ?? {});
            finishedSpy.clear();
            finishedSpy.target = nav.push(resetPage, { model: ResetScenario.model });
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            tryVerify(() => ResetScenario.operations().length === 1, 5000, "the flow starts after the first frame");
            ResetScenario.settle();
            return nav.currentRoute.content;
        }

        function item(key) {
            return findChild(nav.currentRoute, key);
        }

        // The item keyed `key` once the body has switched to it.
        function shown(key) {
            tryVerify(() => item(key) !== null && item(key).visible, 5000, key + " shows");
            return item(key);
        }

        function type(key, text) {
            const field = shown(key);
            field.forceInputFocus();
            for (const character of text)
                keyClick(character);
        }

        function click(key) {
            const target = shown(key);
            verify(target.enabled, key + " is enabled");
            mouseClick(target);
        }

        function errorText(key) {
            // The field's message is its last child.
            const field = item(key);
            const message = field.children[field.children.length - 1];
            return message.visible ? message.text : "";
        }

        function test_walkThroughTheSteps() {
            const page = open("identityPending", { requiredFields: ["accountName", "name", "identityNo"] });
            verify(item("reset.identityForm"));
            compare(item("reset.accountName").text, "2024010101", "the login page's name, trimmed");
            type("reset.name", "Lin");
            keyClick(Qt.Key_Return); // next: to the identity number
            verify(item("reset.identityNo").focused);
            for (const c of "A1234")
                keyClick(c);
            ResetScenario.answer("identity", "verifyPending", { methods: ["mobile", "emailAddress", "question"] });
            keyClick(Qt.Key_Return); // done: submits
            verify(!item("reset.identityNo").focused, "the focus goes once the form is sent");
            ResetScenario.settle();
            compare(ResetScenario.lastBody(), ["accountName=2024010101", "name=Lin", "identityNo=A1234"]);

            const methods = shown("reset.methodSwitch");
            compare(methods.labels, ["手机短信", "邮箱验证", "密保问题"]);
            compare(methods.selected, 0);
            compare(item("reset.maskedTarget").text, "138****0101");
            compare(item("reset.sendCode").label, "发送验证码");
            ResetScenario.answer("sendCode", "verifyPending", { sentMethod: "mobile", cooldown: 45 });
            click("reset.sendCode");
            verify(item("reset.sendCode").busy, "a spinner while the code is sent");
            ResetScenario.settle();
            compare(item("reset.sendCode").label, "45s 后重发");
            verify(!item("reset.sendCode").enabled);
            compare(item("reset.codeNote").text, "验证码已发送至 138****0101，请查收并填写。");
            compare(item("reset.codeNote").color, ThemeScope.theme.status.success);

            type("reset.code", "123456");
            ResetScenario.answer("verifyCode", "resetPending", { passwordTips: "至少 8 位" });
            click("reset.verifySubmit");
            ResetScenario.settle();
            compare(ResetScenario.lastBody(), ["code=123456", "method=mobile"]);

            compare(shown("reset.passwordTips").message, "至少 8 位");
            verify(item("reset.passwordForm"));
            type("reset.newPassword", "pw 2025");
            compare(item("reset.newPassword").input.echoMode, TextInput.Password);
            click("reset.toggleNewPassword");
            compare(item("reset.newPassword").input.echoMode, TextInput.Normal);
            compare(item("reset.toggleNewPassword").tooltip, "隐藏新密码");
            type("reset.confirmPassword", "pw 2025");
            ResetScenario.answer("complete", "completed");
            click("reset.completeSubmit");
            ResetScenario.settle();
            compare(ResetScenario.lastBody(), ["newPassword=pw 2025", "confirmPassword=pw 2025"]);

            const completed = shown("reset.completed");
            compare(completed.title, "密码已重置");
            click("reset.backToLogin");
            compare(finishedSpy.count, 1);
            compare(finishedSpy.signalArguments[0][0], "2024010101");
            compare(ResetScenario.operations(), ["start", "identity", "sendCode", "verifyCode", "complete"]);
            tryVerify(() => ResetScenario.controllerDisposed(), 5000, "the page disposes of its model when it goes");
        }

        function test_failureBanner() {
            open("identityPending", { requiredFields: ["name"] });
            verify(item("none"), "no failure: the empty box");
            type("reset.name", "Lin");
            ResetScenario.fail("identity", "code_rejected", { attemptsRemaining: 2 });
            ResetScenario.answer("status", "identityPending", { requiredFields: ["name"] });
            click("reset.identitySubmit");
            ResetScenario.settle();
            let banner = shown("reset.error");
            compare(banner.message, "后端说明：code_rejected（当前流程还可重试 2 次）");
            compare(banner.tone, StatusTone.Error);
            compare(banner.actionLabel, "");

            // Typing drops it.
            type("reset.name", "x");
            tryVerify(() => item("reset.error") === null);
            verify(item("none"));

            // An unsure step asks for the status query, which typing does not drop.
            ResetScenario.fail("identity", "network");
            click("reset.identitySubmit");
            ResetScenario.settle();
            banner = shown("reset.error");
            compare(banner.tone, StatusTone.Warning);
            compare(banner.actionLabel, "查询进度");
            verify(!item("reset.identitySubmit").enabled);
            type("reset.name", "y");
            verify(item("reset.error"));
            ResetScenario.answer("status", "identityPending", { requiredFields: ["name"] });
            banner.action();
            ResetScenario.settle();
            tryVerify(() => item("reset.error") === null);
            verify(item("reset.identitySubmit").enabled);
        }

        function test_countdowns() {
            open("identityPending", { expiresIn: 181, requiredFields: [] });
            compare(shown("reset.identitySubmit").label, "下一步");
            verify(!item("reset.expiry").visible, "hidden at 181 seconds");
            ResetScenario.advance(1000);
            const expiry = item("reset.expiry");
            verify(expiry.visible);
            compare(expiry.Accessible.name, "03:00 后过期");
            ResetScenario.advance(121000);
            compare(expiry.Accessible.name, "00:59 后过期");
            compare(expiry.children[1].color, ThemeScope.theme.status.warning);

            ResetScenario.fail("identity", "reset_account_rate_limited", { retryAfterSeconds: 12 });
            click("reset.identitySubmit");
            ResetScenario.settle();
            compare(item("reset.identitySubmit").label, "请稍候 (12s)");
            verify(!item("reset.identitySubmit").enabled);
            ResetScenario.advance(12000);
            compare(item("reset.identitySubmit").label, "下一步");
            verify(item("reset.identitySubmit").enabled);
        }

        function test_validators() {
            open("identityPending", { requiredFields: ["accountName", "name"] });
            click("reset.identitySubmit");
            compare(errorText("reset.name"), "请输入姓名");
            compare(errorText("reset.accountName"), "");
            compare(ResetScenario.operations(), ["start"], "nothing is sent");
            type("reset.name", "L");
            compare(errorText("reset.name"), "", "messages follow the text after a submit attempt");

            // The password's limit is in UTF-8 bytes: 82 CJK characters are 246.
            ResetScenario.answer("identity", "resetPending");
            click("reset.identitySubmit");
            ResetScenario.settle();
            shown("reset.passwordForm");
            ResetScenario.model.password.newPassword = "密".repeat(82);
            ResetScenario.model.password.confirmPassword = "密".repeat(81);
            click("reset.completeSubmit");
            compare(errorText("reset.newPassword"), "密码长度不能超过 245 字节");
            compare(errorText("reset.confirmPassword"), "两次输入的密码不一致");
            ResetScenario.model.password.newPassword = "密".repeat(81);
            compare(errorText("reset.newPassword"), "");
            compare(errorText("reset.confirmPassword"), "");
        }

        // Neither password field reads the typed passwords out while hidden: as typed, after
        // showing and hiding each again, and with their messages shown.
        function test_passwordsNeverReachAssistiveTechnology() {
            const secret = "qz#jxq";
            const other = "xj#qzz";
            const page = open("identityPending", { requiredFields: [] });
            ResetScenario.answer("identity", "resetPending");
            click("reset.identitySubmit");
            ResetScenario.settle();
            shown("reset.passwordForm");
            type("reset.newPassword", secret);
            type("reset.confirmPassword", other);
            compare(Accessibility.leaks(page, secret + other), [], "hidden");
            for (const key of ["reset.newPassword", "reset.confirmPassword"]) {
                const node = Accessibility.read(item(key).input);
                compare(node.role, Accessible.EditableText, key);
                verify(node.passwordEdit, key);
            }
            compare(Accessibility.read(item("reset.newPassword").input).name, "新密码");
            compare(Accessibility.read(item("reset.confirmPassword").input).name, "确认新密码");

            click("reset.toggleNewPassword");
            click("reset.toggleConfirmPassword");
            compare(Accessibility.read(item("reset.newPassword").input).value, secret, "shown by choice");
            click("reset.toggleNewPassword");
            click("reset.toggleConfirmPassword");
            compare(Accessibility.leaks(page, secret + other), [], "hidden again");

            click("reset.completeSubmit");
            compare(errorText("reset.confirmPassword"), "两次输入的密码不一致");
            compare(Accessibility.leaks(page, secret + other), [], "with a message");
            compare(Accessibility.read(item("reset.confirmPassword").input).description, "两次输入的密码不一致");
        }

        function test_theCodeAsksForASentCode() {
            open("verifyPending", { methods: ["mobile", "emailAddress"], sentMethod: "mobile" });
            compare(shown("reset.sendCode").label, "重新发送");
            mouseClick(item("reset.methodSwitch"), item("reset.methodSwitch").width * 0.75, 22);
            compare(ResetScenario.model.verify.selectedMethod, "emailAddress");
            compare(item("reset.sendCode").label, "发送验证码");
            compare(item("reset.maskedTarget").text, "l***@stu.example.edu");
            verify(!item("reset.maskedTarget").truncated, "the mailbox is shown whole");
            click("reset.verifySubmit");
            compare(errorText("reset.code"), "请先点击发送验证码");
            compare(ResetScenario.operations(), ["start"]);

            // The code is limited to 64 characters: the field drops what goes beyond.
            type("reset.code", "1".repeat(66));
            compare(item("reset.code").input.text, "1".repeat(64));
            compare(ResetScenario.model.verify.code, "1".repeat(64));
        }

        function test_aFailureShakesTheForm() {
            const page = open("identityPending", { requiredFields: ["name"] });
            AppMotion.reduced = false;
            click("reset.identitySubmit");
            verify(page.shaking);
            tryVerify(() => page.shake > 0 && page.shake < 1, 1000, "the form shakes");
            tryCompare(page, "shake", 1, 1000);
            AppMotion.reduced = true;
            click("reset.identitySubmit");
            verify(!page.shaking, "no shake under reduced motion");
        }

        function test_closeAbortsAPendingFlow() {
            open("identityPending");
            ResetScenario.setDelay(5000);
            ResetScenario.answer("abort", "idle");
            click("reset.close");
            compare(ResetScenario.operations(), ["start", "abort"]);
            verify(!item("reset.close").enabled, "closing once");
            compare(nav.depth, 2);
            ResetScenario.advance(599);
            compare(finishedSpy.count, 0);
            ResetScenario.advance(1);
            compare(finishedSpy.count, 1, "the abort is waited for at most 600 ms");
            compare(finishedSpy.signalArguments[0][0], undefined);
        }

        function test_backRequests() {
            ResetScenario.setDelay(1000);
            ResetScenario.answer("start", "identityPending");
            finishedSpy.clear();
            finishedSpy.target = nav.push(resetPage, { model: ResetScenario.model });
            tryVerify(() => ResetScenario.operations().length === 1, 5000);
            shown("reset.loading");
            verify(!nav.maybePop(), "the page never pops on a back request");
            verify(!item("reset.close").enabled, "no closing while the start runs");
            compare(nav.depth, 2);
            ResetScenario.advance(1000);
            shown("reset.identityForm");

            // From the completed view a back request leaves with the account name.
            ResetScenario.setDelay(0);
            ResetScenario.answer("status", "completed");
            ResetScenario.model.refreshStatus();
            ResetScenario.settle();
            shown("reset.completed");
            verify(!nav.maybePop());
            compare(finishedSpy.count, 1);
            compare(finishedSpy.signalArguments[0][0], "2024010101");
            compare(ResetScenario.operations(), ["start", "status"]);
        }

        function test_panels_data() {
            return [
                { tag: "unavailable", phase: "unavailable", key: "reset.unavailable", title: "当前账号暂不可找回",
                  message: "请前往学校统一身份认证页面查看账号状态或联系学校处理。",
                  buttons: ["打开学校官方网页", "返回登录"] },
                { tag: "start refused", phase: "failed", fail: "account_unavailable", key: "reset.failed",
                  title: "暂时无法找回密码", message: "后端说明：account_unavailable",
                  buttons: ["重新开始", "使用学校官方网页"] },
                { tag: "expired", phase: "expired", key: "reset.expired", title: "找回流程已失效",
                  message: "当前流程已过期或验证次数已用尽，请重新开始。", buttons: ["重新开始", "返回登录"] },
                { tag: "unknown, revoked", phase: "unknown", progress: { sessionsRevoked: true },
                  key: "reset.unknown", title: "改密结果待核对",
                  message: "改密请求已提交，但暂时无法确认最终结果。请尝试用新密码登录，或前往学校页面核对，请勿重复提交。\n该账号原有的登录会话已被撤销。",
                  buttons: ["返回登录尝试", "打开学校官方网页"] },
                { tag: "no methods", phase: "verifyPending", progress: { methods: [] }, key: "reset.noMethods",
                  title: "暂无可用的自助验证方式",
                  message: "学校未返回当前账号可用的手机、邮箱或密保问题，请前往学校官方页面找回密码。",
                  buttons: ["打开学校官方网页", "返回登录"] },
            ];
        }

        function test_panels(data) {
            if (data.fail) {
                ResetScenario.fail("start", data.fail);
                finishedSpy.target = nav.push(resetPage, { model: ResetScenario.model });
                tryVerify(() => ResetScenario.operations().length === 1, 5000);
                ResetScenario.settle();
            } else {
                open(data.phase, data.progress);
            }
            const panel = shown(data.key);
            compare(panel.title, data.title);
            compare(panel.message, data.message);
            const labels = [];
            for (let i = 0; i < panel.actions.length; ++i) {
                if (panel.actions[i].label !== undefined)
                    labels.push(panel.actions[i].label);
            }
            compare(labels, data.buttons);
        }

        function test_restartSlidesBack() {
            open("expired");
            AppMotion.reduced = false;
            const body = item("reset.body");
            ResetScenario.answer("start", "identityPending");
            click("reset.restart");
            compare(body.direction, -1);
            compare(body.duration, 400);
            shown("reset.loading");
            ResetScenario.settle();
            compare(body.direction, 1);
            shown("reset.identityForm");
            AppMotion.reduced = true;
            compare(body.duration, 0);
            compare(body.direction, 0, "no slide under reduced motion");
        }

        function test_officialLink_data() {
            return [
                { tag: "backend's page", progress: { officialUrl: "https://id.example.edu/reset" }, opens: true,
                  url: "https://id.example.edu/reset", message: "" },
                { tag: "built-in page, not opened", progress: {}, opens: false,
                  url: "/cas/personal/forgotYourPassword?service=", message: "无法打开学校找回密码页面，请稍后重试" },
            ];
        }

        function test_officialLink(data) {
            const page = open("identityPending", data.progress);
            ResetScenario.setOpenerAnswer(data.opens);
            click("reset.officialLink");
            compare(ResetScenario.opened().length, 1);
            verify(ResetScenario.opened()[0].endsWith(data.url), ResetScenario.opened()[0]);
            const snackBar = findChild(page, "snackBar");
            compare(snackBar.visible, data.message !== "");
            if (data.message !== "")
                compare(snackBar.text, data.message);
        }
    }
}
