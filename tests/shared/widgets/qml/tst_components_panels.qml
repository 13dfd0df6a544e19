import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Qihe.Theme
import Qihe.Widgets

// StatePanel and StatusBanner: placement, tones, actions, busy and dismiss, accessibility.
Item {
    id: root
    width: 800
    height: 600

    ThemeSettings {
        id: darkSettings
        Component.onCompleted: setModeIndex(2)
    }

    StatePanel {
        id: panel
        objectName: "reset.failed"
        width: 400
        height: 500
        title: "加载失败"
        message: "请稍后重试"
        icon: "error"
        tone: PanelTone.Error

        AppButton {
            id: retry
            label: "重试"
            variant: AppButtonVariant.Filled
        }
        AppButton {
            label: "返回"
            variant: AppButtonVariant.Outlined
        }
    }

    Column {
        id: list
        x: 420
        width: 300

        StatePanel {
            id: inList
            width: 300
            bounded: false
            title: "暂无记录"
        }
    }

    Column {
        x: 420
        y: 250
        width: 360
        spacing: 8

        StatusBanner {
            id: banner
            width: 360
            message: "网络不可用"
        }
        StatusBanner {
            id: darkBanner
            width: 360
            tone: StatusTone.Warning
            message: "网络不可用"
            ThemeScope.settings: darkSettings
        }
    }

    SignalSpy {
        id: actionSpy
        target: banner
        signalName: "action"
    }
    SignalSpy {
        id: dismissSpy
        target: banner
        signalName: "dismiss"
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

    function textItem(item, text) {
        return find(item, child => child.text === text && child.font !== undefined && child.contentItem === undefined);
    }

    function iconCircle(item) {
        return find(item, child => child.radius === 32);
    }

    function spinnerIn(item) {
        return find(item, child => child.strokeWidth !== undefined && child.size !== undefined && child.name === undefined);
    }

    function buttonNamed(item, name) {
        return find(item, child => child.contentItem !== undefined && child.Accessible.name === name);
    }

    AppIcon {
        id: kitIcon
        x: 760
    }

    // One table draws every icon: a line icon strokes, a filled form also fills, an unknown name
    // draws nothing.
    TestCase {
        name: "AppIcon"

        function test_drawsFromTheTable_data() {
            return [
                { tag: "line icon", name: "qrCode", filled: false },
                { tag: "filled form", name: "homeFilled", filled: true },
                { tag: "unknown", name: "noSuchIcon", filled: false }
            ];
        }

        function test_drawsFromTheTable(data) {
            kitIcon.name = data.name;
            compare(kitIcon.strokePath, AppIcons.stroke(data.name));
            compare(kitIcon.strokePath !== "", AppIcons.has(data.name));
            compare(kitIcon.fillPath !== "", data.filled);
        }
    }

    TestCase {
        name: "StatePanel"
        when: windowShown

        function cleanup() {
            panel.loading = false;
            panel.icon = "error";
            panel.message = "请稍后重试";
            panel.width = 400;
        }

        function test_layoutAndTexts() {
            const title = root.textItem(panel, "加载失败");
            const message = root.textItem(panel, "请稍后重试");
            const circle = root.iconCircle(panel);
            verify(circle.visible);
            verify(circle.Accessible.ignored);
            compare(circle.color, ThemeScope.theme.errorContainer);
            compare(title.Accessible.role, Accessible.AlertMessage);
            compare(title.Accessible.name, "加载失败");
            compare(title.mapToItem(circle, 0, 0).y, 64 + 24);
            compare(message.mapToItem(title, 0, 0).y, title.height + 8);
            compare(retry.mapToItem(message, 0, 0).y, message.height + 24);
            verify(retry.width > 300);
            // Side margins of 24 on a 400-wide panel, the content centred in the height left.
            const box = title.parent.parent;
            compare(box.x, 24);
            compare(box.width, 352);
            compare(box.height, 500 - 48);
            const column = title.parent;
            fuzzyCompare(column.y + column.height / 2, box.height / 2, 1);
            panel.width = 320;
            compare(box.x, 16);
        }

        function test_neutralTone() {
            panel.tone = PanelTone.Neutral;
            compare(root.iconCircle(panel).color, ThemeScope.theme.primaryContainer);
            panel.tone = PanelTone.Error;
        }

        function test_loadingReplacesTheIcon() {
            panel.loading = true;
            const spinner = root.spinnerIn(panel);
            verify(spinner.visible);
            compare(spinner.size, 40);
            compare(spinner.strokeWidth, 3);
            verify(!root.iconCircle(panel).visible);
            const title = root.textItem(panel, "加载失败");
            tryVerify(() => title.mapToItem(spinner, 0, 0).y === 40 + 24);
        }

        function test_titleStillSpacedWithoutIcon() {
            panel.icon = "";
            panel.message = "";
            const title = root.textItem(panel, "加载失败");
            tryVerify(() => title.mapToItem(title.parent, 0, 0).y === 24);
            verify(!root.textItem(panel, "").visible);
        }

        function test_unboundedInAList() {
            const title = root.textItem(inList, "暂无记录");
            compare(inList.height, title.parent.implicitHeight + 48);
            compare(title.mapToItem(inList, 0, 0).y, 24 + 24);
            const scroller = title.parent.parent.parent.parent;
            verify(!scroller.interactive);
        }
    }

    TestCase {
        name: "StatusBanner"
        when: windowShown

        function init() {
            actionSpy.clear();
            dismissSpy.clear();
        }

        function cleanup() {
            banner.tone = StatusTone.Error;
            banner.title = "";
            banner.actionLabel = "";
            banner.actionEnabled = true;
            banner.busy = false;
            banner.dismissible = false;
        }

        function test_tones_data() {
            return [
                { tag: "error", tone: StatusTone.Error, icon: "error", background: "errorContainer", foreground: "onErrorContainer" },
                { tag: "info", tone: StatusTone.Info, icon: "info", background: "surfaceContainerHigh", foreground: "onSurfaceVariant" },
            ];
        }

        function test_tones(data) {
            banner.tone = data.tone;
            compare(banner.color, ThemeScope.theme[data.background]);
            const icon = root.find(banner, child => child.name !== undefined && child.size === 20);
            compare(icon.name, data.icon);
            compare(icon.color, ThemeScope.theme[data.foreground]);
            compare(root.textItem(banner, "网络不可用").color, ThemeScope.theme[data.foreground]);
        }

        function test_warningUsesTheStatusColours() {
            const light = ThemeScope.theme.status;
            banner.tone = StatusTone.Warning;
            compare(banner.color, light.warningContainer);
            compare(banner.look.icon, "wifiOff");
            const dark = darkBanner.ThemeScope.theme.status;
            compare(darkBanner.color, dark.warningContainer);
            compare(darkBanner.look.foreground, dark.onWarningContainer);
            verify(dark.warningContainer !== light.warningContainer);
        }

        function test_accessibility() {
            compare(banner.Accessible.role, Accessible.AlertMessage);
            compare(banner.Accessible.name, "网络不可用");
            banner.title = "连接失败";
            compare(banner.Accessible.name, "连接失败\n网络不可用");
            verify(root.textItem(banner, "连接失败").visible);
        }

        function test_action() {
            banner.actionLabel = "重试";
            const button = root.buttonNamed(banner, "重试");
            verify(button.visible && button.enabled);
            compare(button.height, 48);
            compare(banner.height, button.parent.height + 12 + 4);
            mouseClick(button);
            compare(actionSpy.count, 1);
            verify(!root.spinnerIn(button).visible);

            banner.actionEnabled = false;
            verify(!button.enabled);
            compare(root.textItem(button, "重试").color, ThemeScope.theme.alpha(banner.look.foreground, 0.6));
            mouseClick(button);
            compare(actionSpy.count, 1);
        }

        function test_busyAction() {
            banner.actionLabel = "重试";
            banner.busy = true;
            const button = root.buttonNamed(banner, "重试");
            verify(!button.enabled);
            const spinner = root.spinnerIn(button);
            verify(spinner.visible);
            compare(spinner.size, 16);
            compare(spinner.strokeWidth, 2);
            mouseClick(button);
            compare(actionSpy.count, 0);
        }

        function test_dismiss() {
            compare(root.buttonNamed(banner, "关闭提示").visible, false);
            const row = root.textItem(banner, "网络不可用").parent.parent;
            compare(banner.width - row.width - row.x, 16);
            banner.dismissible = true;
            const close = root.buttonNamed(banner, "关闭提示");
            verify(close.visible);
            compare(close.ToolTip.text, "关闭提示");
            compare(banner.width - row.width - row.x, 4);
            mouseClick(close);
            compare(dismissSpy.count, 1);
        }
    }
}
