import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The payment-code sheet over the real controllers on virtual time: the code, its countdown and
// its renewal with one request; leaving the foreground clears the tile and pauses the watch;
// a payment fades the code out for the confirmation and no code is fetched again.
Item {
    id: root
    width: 390
    height: 900

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: homePage
        Rectangle {
            color: ThemeScope.theme.surface
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: homePage
        }
    }

    TestCase {
        name: "CampusCodeSheet"
        when: windowShown

        property AppNavigator nav
        property Item sheet

        readonly property var fields: ({
            userName: "林晓", idSerial: "2024010101", displayInfo: true,
            balance: "56.78", displayBalance: true
        })

        function init() {
            failOnWarning(/.?/);
            settings.setModeIndex(1);
            CampusScenario.reset();
            CampusScenario.setBalance("100.00");
            nav = createTemporaryObject(navigatorComponent, root);
        }

        function cleanup() {
            AppMotion.reduced = false;
            nav.popToFirst();
            tryCompare(nav, "depth", 1);
            CampusScenario.settle();
        }

        function open() {
            CampusCodeRoutes.showCampusCodeSheet(nav, CampusScenario.campusController(),
                                                 CampusScenario.appLifecycle());
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            sheet = nav.currentRoute.content;
            tryVerify(() => { CampusScenario.settle(); return sheet.model.started; });
            return sheet;
        }

        function openWithCode() {
            CampusScenario.serveCampusCode(fields);
            open();
            tryVerify(() => { CampusScenario.settle(); return sheet.model.hasCode; });
            tryVerify(() => findChild(sheet, "code.countdown") !== null);
        }

        // The countdown of the status line in place (not of one leaving).
        function shownCountdown() {
            const line = findChild(sheet, "code.status").currentItem;
            const countdown = line ? findChild(line, "code.countdown") : null;
            return countdown ? countdown.text : "";
        }

        function texts(item, out) {
            if (item.text !== undefined && typeof item.text === "string")
                out.push(item.text);
            if (item.Accessible && item.Accessible.name)
                out.push(item.Accessible.name);
            for (let k = 0; k < item.children.length; ++k)
                texts(item.children[k], out);
            return out;
        }

        function test_codeCountdownAndRenewal() {
            openWithCode();
            compare(CampusScenario.calls("campusCode"), 1);
            compare(findChild(sheet, "code.line").text, "林晓 · 2024010101");
            compare(findChild(sheet, "code.countdown").text, "60 秒后刷新 · 余额 ¥56.78");
            const qr = findChild(sheet, "code.qr");
            verify(qr.encoded);
            compare(qr.width, 196);
            compare(findChild(sheet, "code.tile").Accessible.name, "付款码二维码");
            // The code is in no text and no accessible name of the sheet.
            const payload = sheet.model.payload;
            verify(payload.length === 20);
            for (const shown of texts(sheet, []))
                verify(shown.indexOf(payload) < 0, shown);

            CampusScenario.advanceSeconds(1);
            tryVerify(() => shownCountdown() === "59 秒后刷新 · 余额 ¥56.78");
            CampusScenario.advanceSeconds(59);
            compare(CampusScenario.calls("campusCode"), 2);
            verify(sheet.model.payload !== payload);
            // The new status line shows the new countdown; a line on its way out keeps its own.
            tryVerify(() => shownCountdown() === "60 秒后刷新 · 余额 ¥56.78");
            compare(CampusScenario.calls("campusCode"), 2);
        }

        function test_refreshAndRetry() {
            CampusScenario.failCampusCode("一卡通系统维护中");
            open();
            tryVerify(() => { CampusScenario.settle(); return findChild(sheet, "code.retry") !== null; });
            verify(findChild(sheet, "code.placeholder") !== null);
            CampusScenario.serveCampusCode(fields);
            mouseClick(findChild(sheet, "code.retry"));
            tryVerify(() => { CampusScenario.settle(); return findChild(sheet, "code.refresh") !== null; });
            compare(CampusScenario.calls("campusCode"), 2);
            mouseClick(findChild(sheet, "code.refresh"));
            CampusScenario.settle();
            compare(CampusScenario.calls("campusCode"), 3);
        }

        function test_leavingTheForeground() {
            openWithCode();
            const reads = CampusScenario.calls("balance");
            CampusScenario.setForeground(false);
            tryVerify(() => findChild(sheet, "code.qr") === null);
            tryVerify(() => findChild(sheet, "code.loading") !== null);
            CampusScenario.advanceSeconds(30);
            compare(CampusScenario.calls("balance"), reads);

            CampusScenario.setForeground(true);
            compare(CampusScenario.calls("balance"), reads + 1);
            compare(CampusScenario.calls("campusCode"), 2);
            tryVerify(() => findChild(sheet, "code.qr") !== null);
        }

        function test_aPaymentTakesTheCodesPlace() {
            openWithCode();
            CampusScenario.spend("12.50", "一食堂");
            CampusScenario.advanceSeconds(3);
            const area = findChild(sheet, "code.area");
            // The code fades out within 150 ms (with a frame's slack) and stops taking touches.
            wait(250);
            compare(area.opacity, 0);
            verify(!area.enabled);
            compare(findChild(sheet, "code.line").text, "已完成支付");
            const paid = findChild(sheet, "paid");
            verify(paid);
            compare(paid.title, "支付成功");
            compare(paid.prefix, "-¥");
            tryCompare(findChild(paid, "paid.amount"), "text", "-¥12.50", 5000);
            tryCompare(findChild(paid, "paid.detail"), "text", "一食堂 · 余额 ¥87.50", 5000);
            verify(!CampusScenario.codeVisible());
            CampusScenario.advanceSeconds(180);
            compare(CampusScenario.calls("campusCode"), 1);
            mouseClick(findChild(paid, "paid.done"));
            tryCompare(nav, "depth", 1);
        }

        function test_closingLetsTheCodeGo() {
            openWithCode();
            verify(CampusScenario.codeVisible());
            mouseClick(findChild(sheet, "code.close"));
            tryCompare(nav, "depth", 1);
            tryVerify(() => { CampusScenario.settle(); return !CampusScenario.codeVisible(); });
            CampusScenario.advanceSeconds(120);
            compare(CampusScenario.calls("campusCode"), 1);
        }
    }
}
