import QtQuick
import QtQuick.Layouts
import QtTest
import Qihe.Theme
import Qihe.Widgets

// AppButton: content keys, loading and disabled looks, press feedback, light and dark.
Item {
    id: root
    width: 400
    height: 400

    ThemeSettings {
        id: lightSettings
    }
    ThemeSettings {
        id: darkSettings
        Component.onCompleted: setModeIndex(2)
    }

    ColumnLayout {
        width: 300
        x: 50
        y: 20
        spacing: 20
        ThemeScope.settings: lightSettings

        AppButton {
            id: submit
            objectName: "login.submit"
            property int clicks: 0
            label: "登录"
            loadingLabel: "登录中"
            variant: AppButtonVariant.Filled
            onClicked: ++clicks
        }

        AppButton {
            id: wechat
            label: "微信扫码登录"
            icon: "refresh"
            iconColor: "#1b7f4b"
            variant: AppButtonVariant.Outlined
        }
    }

    Item {
        y: 250
        width: 300
        height: 100
        ThemeScope.settings: darkSettings

        AppButton {
            id: darkButton
            width: 300
            label: "重试"
            variant: AppButtonVariant.Outlined
            destructive: true
        }
    }

    SignalSpy {
        id: switched
        signalName: "currentItemChanged"
    }
    SignalSpy {
        id: clickSpy
        target: submit
        signalName: "clicked"
    }

    function find(item, predicate) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (predicate(child))
                return child;
            const inner = find(child, predicate);
            if (inner)
                return inner;
        }
        return null;
    }

    function shadowOf(button) {
        return find(button, child => child.glowRadius !== undefined);
    }

    function textIn(item) {
        const text = find(item, child => child.text !== undefined && child.font !== undefined);
        return text ? text.text : "";
    }

    TestCase {
        name: "AppButton"
        when: windowShown

        function init() {
            clickSpy.clear();
            AppMotion.reduced = false;
        }

        function cleanup() {
            mouseRelease(submit);
            submit.loading = false;
            submit.enabled = true;
            submit.loadingLabel = "登录中";
            wechat.enabled = true;
            AppMotion.reduced = false;
            tryVerify(() => findChild(submit, "loading") === null);
            tryVerify(() => submit.scale === 1);
        }

        function test_idleContentAndClick() {
            verify(findChild(submit, "idle"));
            compare(findChild(submit, "loading"), null);
            compare(root.textIn(findChild(submit, "idle")), "登录");
            compare(submit.width, 300);
            verify(submit.height >= 54);
            const control = find(submit, child => child.contentItem !== undefined && child.background !== undefined);
            compare(control.Accessible.name, "登录");
            mouseClick(submit);
            compare(clickSpy.count, 1);
            compare(submit.look.background, ThemeScope.theme.primary);
            compare(submit.look.foreground, ThemeScope.theme.onPrimary);
            tryCompare(root.shadowOf(submit), "opacity", 0.26);
        }

        function test_loading_data() {
            return [
                { tag: "with a loading label", loadingLabel: "登录中", shown: "登录中" },
                { tag: "without one shows the label", loadingLabel: "", shown: "登录" },
            ];
        }

        function test_loading(data) {
            submit.loadingLabel = data.loadingLabel;
            submit.loading = true;
            tryVerify(() => findChild(submit, "loading") !== null);
            tryVerify(() => findChild(submit, "idle") === null);
            compare(root.textIn(findChild(submit, "loading")), data.shown);
            verify(!submit.pressable);
            // Busy keeps its colour at 0.78 and its shadow; it cannot be pressed.
            compare(submit.look.background, ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.78));
            compare(root.shadowOf(submit).opacity, 0.26);
            mouseClick(submit);
            compare(clickSpy.count, 0);
            mousePress(submit);
            verify(!submit.pressed);
            compare(submit.scale, 1);
            mouseRelease(submit);
        }

        function test_disabledLook() {
            submit.enabled = false;
            tryCompare(root.shadowOf(submit), "opacity", 0);
            compare(submit.look.background, ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.12));
            compare(submit.look.foreground, ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.38));
            mouseClick(submit);
            compare(clickSpy.count, 0);

            // The icon keeps its own colour only while the button can act.
            const icon = find(wechat, child => child.name === "refresh");
            compare(icon.color, Qt.color("#1b7f4b"));
            wechat.enabled = false;
            compare(icon.color, ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.38));
        }

        function test_pressFeedback() {
            mousePress(submit);
            verify(submit.pressed);
            tryCompare(submit, "scale", 0.98);
            tryCompare(root.shadowOf(submit), "opacity", 0.18);
            tryCompare(root.shadowOf(submit), "glowRadius", 10);
            mouseRelease(submit);
            tryCompare(submit, "scale", 1);
            tryCompare(root.shadowOf(submit), "opacity", 0.26);
            compare(clickSpy.count, 1);
        }

        function test_reducedMotion() {
            AppMotion.reduced = true;
            mousePress(submit);
            verify(submit.pressed);
            compare(submit.scale, 1);
            // The shadow still eases to its pressed look.
            verify(root.shadowOf(submit).opacity > 0.18);
            tryCompare(root.shadowOf(submit), "opacity", 0.18);
            compare(submit.scale, 1);
            mouseRelease(submit);

            // The content swaps at once: no leaving content left behind.
            submit.loading = true;
            tryVerify(() => findChild(submit, "loading") !== null);
            compare(findChild(submit, "idle"), null);
            compare(findChild(submit, "loading").parent.opacity, 1);
        }

        function test_contentSwapAnimates() {
            const switcher = root.find(submit, child => child.currentItem !== undefined);
            switched.target = switcher;
            switched.clear();
            submit.loading = true;
            switched.wait();
            // Both contents during the 250 ms swap, the new one growing from 0.92.
            verify(findChild(submit, "idle") !== null);
            verify(findChild(submit, "loading").parent.scale < 1);
            tryVerify(() => findChild(submit, "idle") === null);
            tryCompare(findChild(submit, "loading").parent, "scale", 1);
        }

        function test_outlinedLooks() {
            compare(wechat.look.background, ThemeScope.theme.surfaceContainerLowest);
            compare(wechat.look.foreground, ThemeScope.theme.onSurface);
            compare(wechat.look.border, ThemeScope.theme.outlineVariant);
            compare(root.shadowOf(wechat).opacity, 0);
            const dark = darkButton.ThemeScope.theme;
            verify(dark.dark);
            compare(darkButton.look.background, dark.surfaceContainerLow);
            compare(darkButton.look.foreground, dark.error);
            compare(darkButton.look.border, dark.alpha(dark.error, 0.5));
        }
    }
}
