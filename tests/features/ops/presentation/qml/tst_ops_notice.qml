import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.OpsTest

// The module notice banner over the feature switches the backend sends.
Item {
    id: root
    width: 390
    height: 700

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: bannerComponent
        ModuleNoticeBanner {
            width: root.width
            topInset: 12
            bottomInset: 8
        }
    }

    TestCase {
        name: "ModuleNoticeBanner"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            OpsScenario.reset();
        }

        function bannerFor(features, key) {
            OpsScenario.start({ features: features });
            const banner = createTemporaryObject(bannerComponent, root, { notice: OpsScenario.notice(key) });
            verify(banner);
            return banner;
        }

        function test_tones_data() {
            return [
                { tag: "enabled, info notice", toggle: { enabled: true, notice: "教务系统升级", severity: "info" },
                  title: "功能提示", message: "教务系统升级", tone: StatusTone.Info },
                { tag: "enabled, success notice", toggle: { enabled: true, notice: "已恢复", severity: "success" },
                  title: "功能提示", message: "已恢复", tone: StatusTone.Info },
                { tag: "enabled, warning notice", toggle: { enabled: true, notice: "高峰期较慢", severity: "warning" },
                  title: "功能提示", message: "高峰期较慢", tone: StatusTone.Warning },
                { tag: "enabled, danger notice", toggle: { enabled: true, notice: "数据可能有误", severity: "danger" },
                  title: "功能提示", message: "数据可能有误", tone: StatusTone.Error },
                { tag: "disabled without notice", toggle: { enabled: false, severity: "info" },
                  title: "该功能暂时停用", message: "学校上游服务或本功能正在维护，请稍后再试。", tone: StatusTone.Error },
                { tag: "disabled, padded notice", toggle: { enabled: false, notice: "  维护至周五 \n" },
                  title: "该功能暂时停用", message: "维护至周五", tone: StatusTone.Error },
            ];
        }

        function test_tones(data) {
            const banner = bannerFor({ "auth.password": data.toggle }, "auth.password");
            const status = findChild(banner, "moduleNotice.banner");
            verify(banner.visible);
            compare(status.title, data.title);
            compare(status.message, data.message);
            compare(status.tone, data.tone);
            compare(status.actionLabel, "", "no action");
            verify(!status.dismissible, "no close button");
            compare(status.y, 12, "inside the top inset");
            compare(banner.height, 12 + status.height + 8, "and the bottom inset");
        }

        function test_nothingToSayTakesNoRoom_data() {
            return [
                { tag: "enabled without notice", features: { "auth.wechat": { enabled: true } } },
                { tag: "enabled, blanks only", features: { "auth.wechat": { enabled: true, notice: " \u3000 " } } },
                { tag: "a key the backend did not send", features: {} },
            ];
        }

        function test_nothingToSayTakesNoRoom(data) {
            const banner = bannerFor(data.features, "auth.wechat");
            verify(!banner.visible);
            compare(banner.height, 0, "the insets are not applied either");
        }

        function test_followsTheSwitchesLive() {
            const banner = bannerFor({ "auth.wechat": { enabled: true } }, "auth.wechat");
            verify(!banner.visible);
            OpsScenario.serve({ features: { "auth.wechat": { enabled: false, notice: "微信登录维护中" } } });
            OpsScenario.refresh();
            verify(banner.visible);
            compare(findChild(banner, "moduleNotice.banner").message, "微信登录维护中");
        }
    }
}
