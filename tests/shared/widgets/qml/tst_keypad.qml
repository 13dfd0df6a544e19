import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets

// The drawn keypad: its keys by stable key, how they read out, what taps and long presses call,
// the empty place, the layout and the keys' look.
Item {
    id: root
    width: 400
    height: 400

    ThemeSettings { id: settings }
    ThemeScope.settings: settings

    Component {
        id: keypadComponent
        DrawnKeypad { width: 360 }
    }

    // Whatever lies beneath a keypad (a page, a sheet's barrier): it counts the presses it sees.
    Component {
        id: beneathComponent
        Item {
            property int presses: 0
            anchors.fill: parent
            TapHandler {
                onPressedChanged: {
                    if (pressed)
                        parent.presses += 1;
                }
                onTapped: parent.presses += 1
            }
        }
    }

    SignalSpy { id: keySpy; signalName: "key" }
    SignalSpy { id: backspaceSpy; signalName: "backspace" }
    SignalSpy { id: clearSpy; signalName: "clear" }

    TestCase {
        name: "DrawnKeypad"
        when: windowShown

        function init() {
            AppMotion.reduced = false;
        }

        function cleanup() {
            AppMotion.reduced = false;
        }

        function makeKeypad(properties) {
            const keypad = createTemporaryObject(keypadComponent, root, properties);
            verify(keypad);
            for (const spy of [keySpy, backspaceSpy, clearSpy]) {
                spy.clear();
                spy.target = keypad;
            }
            return keypad;
        }

        function keyOf(keypad, name) {
            const key = findChild(keypad, name);
            verify(key, "no key " + name);
            return key;
        }

        // The key's frosted card: the item under it with a card's radius and edge colour.
        function cardOf(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.borderColor !== undefined && child.radius !== undefined)
                    return child;
                const found = cardOf(child);
                if (found)
                    return found;
            }
            return null;
        }

        function test_keys_data() {
            return [
                { tag: "amount", extraKey: ".", extraKeyLabel: "小数点", keyPrefix: "amount.key.",
                  extraName: "amount.key.." },
                { tag: "room", extraKey: "#", extraKeyLabel: "井号", keyPrefix: "room.key.",
                  extraName: "room.key.#" },
                { tag: "password", extraKey: "", extraKeyLabel: "小数点", keyPrefix: "password.key.",
                  extraName: "" },
            ];
        }

        function test_keys(data) {
            const keypad = makeKeypad({ extraKey: data.extraKey, extraKeyLabel: data.extraKeyLabel,
                                        keyPrefix: data.keyPrefix });
            for (let digit = 0; digit <= 9; ++digit) {
                const key = keyOf(keypad, data.keyPrefix + digit);
                compare(key.Accessible.role, Accessible.Button);
                compare(key.Accessible.name, String(digit));
            }
            const back = keyOf(keypad, data.keyPrefix + "back");
            compare(back.Accessible.role, Accessible.Button);
            compare(back.Accessible.name, "删除，长按清空");
            if (data.extraName !== "") {
                compare(keyOf(keypad, data.extraName).Accessible.name, data.extraKeyLabel);
            } else {
                // No key stands for the empty place, under any name.
                compare(findChild(keypad, data.keyPrefix), null);
                compare(findChild(keypad, data.keyPrefix + "."), null);
            }
        }

        function test_tapsCallTheirSignal_data() {
            return [
                { tag: "digit", name: "amount.key.7", character: "7" },
                { tag: "zero", name: "amount.key.0", character: "0" },
                { tag: "extra key", name: "amount.key..", character: "." },
            ];
        }

        function test_tapsCallTheirSignal(data) {
            const keypad = makeKeypad({ extraKey: ".", extraKeyLabel: "小数点", keyPrefix: "amount.key." });
            mouseClick(keyOf(keypad, data.name));
            compare(keySpy.count, 1);
            compare(keySpy.signalArguments[0][0], data.character);
            compare(backspaceSpy.count, 0);
            compare(clearSpy.count, 0);
        }

        // A key takes its press: nothing beneath the keypad sees a tap or a long press.
        function test_keysTakeTheirPress() {
            const beneath = createTemporaryObject(beneathComponent, root);
            const keypad = makeKeypad({ extraKey: ".", extraKeyLabel: "小数点", keyPrefix: "amount.key." });
            mouseClick(keyOf(keypad, "amount.key.7"));
            mouseClick(keyOf(keypad, "amount.key.."));
            mouseClick(keyOf(keypad, "amount.key.back"));
            compare(keySpy.count, 2);
            compare(backspaceSpy.count, 1);
            const back = keyOf(keypad, "amount.key.back");
            mousePress(back);
            tryCompare(clearSpy, "count", 1);
            mouseRelease(back);
            compare(beneath.presses, 0);
        }

        function test_backspaceTapDeletes() {
            const keypad = makeKeypad({ keyPrefix: "other.key." });
            mouseClick(keyOf(keypad, "other.key.back"));
            compare(backspaceSpy.count, 1);
            compare(clearSpy.count, 0);
            compare(keySpy.count, 0);
        }

        function test_backspaceLongPressClearsOnly() {
            const keypad = makeKeypad({ keyPrefix: "other.key." });
            const back = keyOf(keypad, "other.key.back");
            mousePress(back);
            tryCompare(clearSpy, "count", 1);
            mouseRelease(back, back.width / 2, back.height / 2, Qt.LeftButton, Qt.NoModifier, 1000);
            compare(clearSpy.count, 1);
            compare(backspaceSpy.count, 0);
            compare(keySpy.count, 0);
        }

        function test_characterLongPressDoesNothing_data() {
            return [
                { tag: "digit", name: "room.key.4" },
                { tag: "extra key", name: "room.key.#" },
            ];
        }

        function test_characterLongPressDoesNothing(data) {
            const keypad = makeKeypad({ extraKey: "#", extraKeyLabel: "井号", keyPrefix: "room.key." });
            const key = keyOf(keypad, data.name);
            mousePress(key);
            mouseRelease(key, key.width / 2, key.height / 2, Qt.LeftButton, Qt.NoModifier, 1000);
            compare(keySpy.count, 0);
            compare(clearSpy.count, 0);
            compare(backspaceSpy.count, 0);
        }

        function test_emptyPlaceCannotBeTapped() {
            const keypad = makeKeypad({ keyPrefix: "password.key." });
            const zero = keyOf(keypad, "password.key.0");
            const zeroAt = zero.mapToItem(keypad, 0, 0);
            // The empty place is as high as a key, so the last row keeps its height.
            compare(zeroAt.y, 3 * (52 + 8));
            compare(keypad.height, 4 * 52 + 3 * 8);
            mouseClick(keypad, zero.width / 2, zeroAt.y + 26);
            compare(keySpy.count, 0);
            compare(backspaceSpy.count, 0);
            compare(clearSpy.count, 0);
        }

        function test_layout() {
            const keypad = makeKeypad({ extraKey: ".", extraKeyLabel: "小数点", keyPrefix: "amount.key." });
            const width = (360 - 2 * 8) / 3;
            const order = ["1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "back"];
            for (let i = 0; i < order.length; ++i) {
                const key = keyOf(keypad, "amount.key." + order[i]);
                const at = key.mapToItem(keypad, 0, 0);
                compare(at.x, (i % 3) * (width + 8), order[i]);
                compare(at.y, Math.floor(i / 3) * (52 + 8), order[i]);
                compare(key.width, width);
                compare(key.height, 52);
            }
        }

        function test_look() {
            const keypad = makeKeypad({ extraKey: ".", extraKeyLabel: "小数点", keyPrefix: "amount.key." });
            const theme = keypad.ThemeScope.theme;
            const tint = theme.alpha(theme.surfaceContainerHighest, 0.7);
            for (const name of ["amount.key..", "amount.key.back", "amount.key.5"]) {
                const card = cardOf(keyOf(keypad, name));
                verify(card, name);
                compare(card.radius, 14);
                compare(Qt.colorEqual(card.color, name === "amount.key.5" ? theme.glassFill(1) : tint), true,
                        name);
            }
        }

        function test_pressScale_data() {
            return [
                { tag: "motion", reduced: false, pressed: 0.94 },
                { tag: "reduced motion", reduced: true, pressed: 1 },
            ];
        }

        function test_pressScale(data) {
            AppMotion.reduced = data.reduced;
            const keypad = makeKeypad({ keyPrefix: "amount.key." });
            const key = keyOf(keypad, "amount.key.8");
            mousePress(key);
            tryCompare(key, "scale", data.pressed);
            mouseRelease(key);
            tryCompare(key, "scale", 1);
            compare(keySpy.count, 1);
        }
    }
}
