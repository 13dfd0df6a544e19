import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest
import Qihe.Testing

// The electricity sheet walked by its keys over the real controllers and the fake backend: the
// first visit on the room keypad (drawn keys and a hardware keyboard), the reading with its low
// mark, a failed reading and the way to another room and back, the stale figure with the room
// notice, the recharge gate.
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
        name: "ElectricitySheet"
        when: windowShown

        property AppNavigator nav
        property Item sheet
        property RouteRequest request

        function init() {
            failOnWarning(/.?/);
            settings.setModeIndex(1);
            AppMotion.reduced = true;
            CampusScenario.reset();
            CampusScenario.serveElectricity({});
            nav = createTemporaryObject(navigatorComponent, root);
        }

        function cleanup() {
            AppMotion.reduced = false;
            nav.popToFirst();
            tryCompare(nav, "depth", 1);
        }

        function open() {
            request = ElectricityRoutes.showElectricitySheet(nav, CampusScenario.authController(),
                CampusScenario.campusController(), CampusScenario.opsController(),
                CampusScenario.appLifecycle(), null);
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            sheet = nav.currentRoute.content;
            compare(sheet.objectName, "electricity.sheet");
            CampusScenario.settle();
            return sheet;
        }

        // The room display's value as assistive technology reads it.
        function roomValue() {
            return Accessibility.read(shown("room.input")).value;
        }

        // The shown item keyed `key` (a key can name an item of a view that is not showing).
        function shown(key) {
            const search = item => {
                const kids = item.children || [];
                for (let i = 0; i < kids.length; ++i) {
                    const child = kids[i];
                    if (child.objectName === key && child.visible)
                        return child;
                    const found = search(child);
                    if (found)
                        return found;
                }
                return null;
            };
            let found = null;
            tryVerify(() => { found = search(sheet); return found !== null && found.height > 0; }, 5000, key);
            return found;
        }

        function hidden(key) {
            const found = findChild(sheet, key);
            return found === null || !found.visible;
        }

        function tap(key) {
            wait(40);
            mouseClick(shown(key));
            CampusScenario.settle();
        }

        // "<" is the backspace key.
        function typeRoom(keys) {
            for (const key of keys)
                tap("room.key." + (key === "<" ? "back" : key));
        }

        function viewIs(view) {
            tryCompare(sheet.model, "view", view);
            CampusScenario.settle();
        }

        function test_firstUseOnTheDrawnKeys() {
            open();
            viewIs(ElectricitySheetModel.Room);
            const header = shown("electricity.roomHeader");
            compare(header.title, "设置宿舍");
            verify(hidden("electricity.roomHeader.back"));
            compare(shown("room.hint").text, "楼号 # 房间号，例如 9#312");
            const display = Accessibility.read(shown("room.input"));
            compare(display.name, "宿舍号");
            compare(display.value, "未输入");
            compare(display.description, "");
            verify(display.readOnly);
            compare(shown("room.key.#").Accessible.name, "井号");

            tap("room.submit");
            compare(shown("room.hint").text, "请输入宿舍号");
            typeRoom("6#");
            compare(shown("room.hint").text, "楼号 # 房间号，例如 9#312");
            tap("room.submit");
            compare(shown("room.hint").text, "请按「楼号#房间号」输入，例如 9#312");
            typeRoom("3124");
            tap("room.key.back");
            compare(roomValue(), "6#312");

            CampusScenario.holdCampus();
            tap("room.submit");
            viewIs(ElectricitySheetModel.Reading);
            verify(shown("electricity.skeleton"));
            compare(shown("electricity.skeleton").Accessible.name, "正在查询电量");
            CampusScenario.releaseCampus();
            tryVerify(() => hidden("electricity.skeleton"));
            compare(shown("electricity.value").Accessible.name, "35.50 度");
            verify(hidden("electricity.low"));
            compare(CampusScenario.rememberedRoom(), "6#312");

            // Its close button ends the sheet's request.
            verify(!request.isFinished);
            tap("electricity.header.close");
            tryCompare(nav, "depth", 1);
            verify(request.isFinished);
        }

        // The form takes the keyboard focus after its first frame: digits, "#", Backspace and
        // Enter work; letters and releases do nothing.
        function test_hardwareKeyboard() {
            open();
            viewIs(ElectricitySheetModel.Room);
            const form = shown("room.input").parent.parent;
            tryVerify(() => form.activeFocus);
            keyRelease("4");
            keyRelease(Qt.Key_Return);
            compare(roomValue(), "未输入");
            compare(sheet.model.view, ElectricitySheetModel.Room);
            keyClick("9");
            keyClick("#");
            keyClick("a");
            keyClick("3");
            keyClick("1");
            keyClick("7");
            keyClick(Qt.Key_Backspace);
            keyClick("2");
            compare(roomValue(), "9#312");
            keyClick(Qt.Key_Enter, Qt.KeypadModifier);
            viewIs(ElectricitySheetModel.Reading);
            compare(sheet.model.currentRoom, "9#312");
        }

        function test_lowMark_data() {
            return [
                { tag: "9.99", value: "9.99", low: true, text: "9.99 度" },
                { tag: "-0.5", value: "-0.5", low: true, text: "-0.50 度" },
                { tag: "10", value: "10", low: false, text: "10.00 度" },
                { tag: "unknown", value: "未知", low: false, text: "未知 度" }
            ];
        }
        function test_lowMark(data) {
            CampusScenario.serveElectricity({ value: data.value });
            CampusScenario.loadElectricity("6#312");
            open();
            viewIs(ElectricitySheetModel.Reading);
            tryCompare(shown("electricity.value").Accessible, "name", data.text);
            compare(hidden("electricity.low"), !data.low);
            if (data.low)
                compare(shown("electricity.low").Accessible.name, "电量偏低，建议尽快充值");
        }

        // A failed reading: the message with "重试" and "更换宿舍"; the room entry offers the way
        // back, which loads nothing.
        function test_failedReadingAndAnotherRoom() {
            CampusScenario.serveElectricity({ failure: "未找到该宿舍，请核对楼栋和房间号" });
            CampusScenario.loadElectricity("99#999");
            open();
            viewIs(ElectricitySheetModel.Reading);
            compare(shown("electricity.failure").message, "未找到该宿舍，请核对楼栋和房间号");
            const before = CampusScenario.calls("electricity");
            tap("electricity.failure.retry");
            compare(CampusScenario.calls("electricity"), before + 1);

            tap("electricity.room");
            viewIs(ElectricitySheetModel.Room);
            compare(shown("electricity.roomHeader").title, "更换宿舍");
            compare(roomValue(), "99#999");
            tap("electricity.roomHeader.back");
            viewIs(ElectricitySheetModel.Reading);
            compare(CampusScenario.calls("electricity"), before + 1);
            verify(shown("electricity.failure"));
        }

        // A failed refresh keeps the figure with the stale note; the notice that the room was not
        // saved shows at once.
        function test_staleFigureAndRoomNotice() {
            CampusScenario.failRoomSave(true);
            CampusScenario.loadElectricity("6#312");
            open();
            viewIs(ElectricitySheetModel.Reading);
            compare(shown("electricity.notice").message, "电量已查询，但宿舍未能保存，请稍后重试");
            verify(hidden("electricity.stale"));

            CampusScenario.advanceSeconds(120);
            CampusScenario.serveElectricity({ failure: "网络不可用" });
            CampusScenario.loadElectricity("6#312");
            tryVerify(() => !hidden("electricity.stale"));
            verify(shown("electricity.stale").text.endsWith(" · 电量刷新失败"));
            compare(shown("electricity.value").Accessible.name, "35.50 度");
        }

        function test_rechargeGate_data() {
            return [
                { tag: "switch off", journal: "", opens: false },
                { tag: "switch off, card payment left open",
                  journal: '{"operation":"cardRecharge","operationId":"op-1","amount":"50"}', opens: true }
            ];
        }
        function test_rechargeGate(data) {
            CampusScenario.serveOps([], { "campus.electricityRecharge": { enabled: false, notice: "" } });
            if (data.journal !== "")
                CampusScenario.journalPayment(data.journal);
            CampusScenario.serveRecharge("balance_payment");
            CampusScenario.loadElectricity("6#312");
            open();
            viewIs(ElectricitySheetModel.Reading);
            tap("electricity.recharge");
            if (data.opens) {
                viewIs(ElectricitySheetModel.Recharge);
                verify(shown("recharge.scroll"));
                tap("recharge.header.back");
                viewIs(ElectricitySheetModel.Reading);
            } else {
                const toast = findChild(sheet, "electricity.toast");
                tryVerify(() => toast.shown);
                compare(toast.text, "宿舍电费充值功能暂时停用，请稍后再试");
                compare(sheet.model.view, ElectricitySheetModel.Reading);
            }
        }
    }
}
