import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets

// The drawn field and the caret it shows: taps, the texts shown and read out, the faded value of
// a disabled field, the active outline, and the caret's blink.
Item {
    id: root
    width: 400
    height: 300

    ThemeSettings { id: settings }
    ThemeScope.settings: settings

    Component {
        id: fieldComponent
        DrawnField {
            width: 360
            label: "充值金额"
            icon: "lock"
            prefix: "¥"
            placeholder: "请输入金额"
        }
    }

    Component {
        id: caretComponent
        BlinkingCaret { height: 20 }
    }

    SignalSpy { id: tapSpy; signalName: "tap" }

    TestCase {
        name: "DrawnField"
        when: windowShown

        function cleanup() {
            AppMotion.reduced = false;
        }

        function makeField(properties) {
            const field = createTemporaryObject(fieldComponent, root, properties);
            verify(field);
            tapSpy.clear();
            tapSpy.target = field;
            return field;
        }

        // Every visible text item under `item`.
        function textsOf(item, found) {
            found = found || [];
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (!child.visible)
                    continue;
                if (child.text !== undefined && child.font !== undefined)
                    found.push(child);
                textsOf(child, found);
            }
            return found;
        }

        function textNamed(item, text) {
            return textsOf(item).find(t => t.text === text) || null;
        }

        function cardOf(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.borderColor !== undefined && child.radius !== undefined)
                    return child;
            }
            return null;
        }

        function findIcon(item, name) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.name === name && child.size !== undefined)
                    return child;
                const found = findIcon(child, name);
                if (found)
                    return found;
            }
            return null;
        }

        function findCaret(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.shown !== undefined && child.radius === 2)
                    return child;
                const found = findCaret(child);
                if (found)
                    return found;
            }
            return null;
        }

        function test_tapsWhileEnabled_data() {
            return [
                { tag: "enabled", enabled: true, taps: 1 },
                { tag: "disabled", enabled: false, taps: 0 },
            ];
        }

        function test_tapsWhileEnabled(data) {
            const field = makeField({ enabled: data.enabled });
            mouseClick(field);
            compare(tapSpy.count, data.taps);
        }

        function test_disabledValueFaded_data() {
            return [
                { tag: "enabled", enabled: true, opacity: 1 },
                { tag: "disabled", enabled: false, opacity: 0.4 },
            ];
        }

        function test_disabledValueFaded(data) {
            const field = makeField({ enabled: data.enabled, value: "50.5" });
            const onSurface = field.ThemeScope.theme.onSurface;
            for (const text of ["50.5", "¥"]) {
                const shown = textNamed(field, text);
                verify(shown, text);
                fuzzyCompare(shown.color.a, onSurface.a * data.opacity, 0.01);
                compare(Qt.colorEqual(Qt.rgba(shown.color.r, shown.color.g, shown.color.b, 1),
                                      Qt.rgba(onSurface.r, onSurface.g, onSurface.b, 1)), true);
                compare(shown.font.weight, 600);
            }
        }

        function test_shownAndSpoken_data() {
            return [
                { tag: "empty, inactive", value: "", active: false, shown: "请输入金额", prefix: false,
                  spoken: "未输入", caret: false },
                { tag: "empty, active", value: "", active: true, shown: "", prefix: true,
                  spoken: "未输入", caret: true },
                { tag: "value, inactive", value: "12.3", active: false, shown: "12.3", prefix: true,
                  spoken: "12.3", caret: false },
                { tag: "value, active", value: "12.3", active: true, shown: "12.3", prefix: true,
                  spoken: "12.3", caret: true },
            ];
        }

        function test_shownAndSpoken(data) {
            const field = makeField({ value: data.value, active: data.active });
            compare(field.Accessible.name, "充值金额");
            compare(field.Accessible.description, data.spoken);
            compare(textNamed(field, "请输入金额") !== null, data.shown === "请输入金额");
            compare(textNamed(field, "¥") !== null, data.prefix);
            if (data.value !== "")
                verify(textNamed(field, data.value));
            const caret = findCaret(field);
            compare(caret !== null && caret.visible, data.caret);
        }

        function test_placeholderStyle() {
            const field = makeField({});
            const shown = textNamed(field, "请输入金额");
            const theme = field.ThemeScope.theme;
            compare(shown.font.weight, 400);
            fuzzyCompare(shown.color.a, theme.onSurfaceVariant.a * 0.6, 0.01);
        }

        function test_activeOutlineAndChevron() {
            const field = makeField({ active: false });
            const theme = field.ThemeScope.theme;
            const label = textNamed(field, "充值金额");
            compare(Qt.colorEqual(label.color, theme.onSurfaceVariant), true);
            field.active = true;
            compare(Qt.colorEqual(label.color, theme.primary), true);
            const card = cardOf(field);
            compare(Qt.colorEqual(card.borderColor, theme.primary), true);
            compare(card.borderWidth, 1.5);
            const chevron = findIcon(field, "chevronDown");
            tryCompare(chevron, "rotation", 180, 1000);
            field.active = false;
            compare(Qt.colorEqual(card.borderColor, theme.glassEdge(1)), true);
            tryCompare(chevron, "rotation", 0, 1000);
        }

        function test_trailing() {
            const field = makeField({ trailing: "余额 128.45" });
            verify(textNamed(field, "余额 128.45"));
        }
    }

    TestCase {
        name: "BlinkingCaret"
        when: windowShown

        function cleanup() {
            AppMotion.reduced = false;
        }

        function test_blinksAndShowsOnEveryChange() {
            const caret = createTemporaryObject(caretComponent, root, { text: "1" });
            compare(caret.shown, true);
            compare(caret.width, 2.5);
            compare(caret.radius, 2);
            compare(Qt.colorEqual(caret.color, caret.ThemeScope.theme.primary), true);
            tryCompare(caret, "shown", false, 1000);
            tryCompare(caret, "opacity", 0, 500);
            caret.text = "12";
            compare(caret.shown, true);
            tryCompare(caret, "opacity", 1, 500);
            tryCompare(caret, "shown", false, 1000);
            tryCompare(caret, "shown", true, 1000);
        }

        // A caret that never comes on screen never starts ticking.
        function test_hiddenCaretHolds() {
            const caret = createTemporaryObject(caretComponent, root, { visible: false });
            const reference = createTemporaryQmlObject("import QtQuick; Timer { interval: 1200; running: true }",
                                                       root);
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"triggered\" }", root);
            spy.target = reference;
            tryCompare(spy, "count", 1, 3000);
            compare(caret.shown, true);
        }

        function test_reducedMotionDoesNotBlink() {
            AppMotion.reduced = true;
            const caret = createTemporaryObject(caretComponent, root, { text: "1" });
            // Wait out more than two ticks against a timer of our own.
            const reference = createTemporaryQmlObject("import QtQuick; Timer { interval: 1200; running: true }",
                                                       root);
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"triggered\" }", root);
            spy.target = reference;
            tryCompare(spy, "count", 1, 3000);
            compare(caret.shown, true);
            compare(caret.opacity, 1);
        }
    }
}
