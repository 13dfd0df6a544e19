import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The two top sheets of the mine tab over the real controllers: the theme sheet (a skin changes
// the swatch, the preview and the summary while the sheet is open and is saved by the settings;
// the reset; the mode) and the class-reminder sheet (the live-activity confirmation, everything
// held while a change runs). With QIHE_SCREENSHOT_DIR set it photographs the sheets, light and
// dark.
Item {
    id: root
    width: 390
    height: 844

    ThemeScope.settings: CampusScenario.theme()

    Component {
        id: tabPage
        Item {
            Rectangle {
                anchors.fill: parent
                color: ThemeScope.theme.surface
            }
            SoftBackdrop {
                anchors.fill: parent
            }
            MineTab {
                objectName: "mine"
                anchors.fill: parent
                shell: CampusScenario.homeShell()
            }
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: tabPage
        }
    }

    TestCase {
        name: "MineSheets"
        when: windowShown

        property AppNavigator nav
        property Item tab

        function init() {
            failOnWarning(/.?/);
            CampusScenario.reset();
        }

        function show() {
            nav = createTemporaryObject(navigatorComponent, root);
            tab = findChild(nav.currentRoute.content, "mine");
            CampusScenario.settle();
        }

        function opened(depth) {
            tryCompare(nav, "depth", depth);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            return nav.currentRoute.content;
        }

        // The route that closed has gone: its barrier no longer takes the taps.
        function settled(barrier) {
            tryVerify(() => {
                const shown = findChild(nav, barrier);
                return !shown || !shown.visible;
            });
        }

        function shoot(name, mode) {
            CampusScenario.theme().setModeIndex(mode === "dark" ? 2 : 1);
            CampusScenario.settle();
            wait(300);
            waitForRendering(root);
            CampusScenario.saveImage(root, name + "-" + mode);
        }

        // Light and dark, only when photographs are asked for (they run under a real GL).
        function photograph(name) {
            if (!CampusScenario.photographing())
                return;
            shoot(name, "light");
            shoot(name, "dark");
            CampusScenario.theme().setModeIndex(0);
        }

        function openTheme() {
            show();
            mouseClick(findChild(tab, "mine.theme"));
            return opened(2);
        }

        function openReminders(status) {
            if (status)
                CampusScenario.setReminderStatus(status);
            show();
            mouseClick(findChild(tab, "mine.courseReminders"));
            const sheet = opened(2);
            CampusScenario.settle();
            return sheet;
        }

        // ---- theme ----

        function test_skinChangeShowsAtOnceAndIsSaved() {
            const sheet = openTheme();
            const settings = CampusScenario.theme();
            const reset = findChild(sheet, "theme.reset");
            const blue = findChild(sheet, "theme.skin.campusBlue");
            const rouge = findChild(sheet, "theme.skin.rouge");
            const primary = findChild(sheet, "skinned.primary");
            const before = String(primary.fill);
            verify(blue.selected);
            verify(!reset.enabled);

            mouseClick(rouge);
            compare(settings.skin, 4);
            verify(rouge.selected);
            verify(!blue.selected);
            verify(String(primary.fill) !== before);
            compare(findChild(tab, "theme.summary.label").text, "胭脂");
            verify(reset.enabled);
            CampusScenario.settle();
            verify(CampusScenario.storedTheme().indexOf("rouge") >= 0);

            // The swatch of the current skin changes nothing.
            mouseClick(rouge);
            compare(settings.skin, 4);
        }

        function test_modeAndResetKeepingTheMode() {
            const sheet = openTheme();
            const settings = CampusScenario.theme();
            const mode = findChild(sheet, "theme.mode");
            const preview = findChild(sheet, "theme.preview");
            verify(!preview.dark);
            mouseClick(mode, mode.width * 5 / 6, mode.height / 2); // 深色
            compare(settings.mode, 2);
            verify(preview.dark);
            mouseClick(findChild(sheet, "theme.skin.pineGreen"));
            compare(settings.skin, 2);
            mouseClick(findChild(sheet, "theme.reset"));
            compare(settings.skin, 0);
            compare(settings.mode, 2);
            verify(!findChild(sheet, "theme.reset").enabled);
            mouseClick(mode, mode.width / 6, mode.height / 2); // 跟随系统
            compare(settings.mode, 0);
            verify(!preview.dark);
        }

        // Each skin tapped becomes the one selected, alone (photographed when asked).
        function test_themeSheetSkins() {
            const sheet = openTheme();
            const skins = ["campusBlue", "duskViolet", "ember"];
            for (let i = 0; i < skins.length; ++i) {
                mouseClick(findChild(sheet, "theme.skin." + skins[i]));
                for (let j = 0; j < skins.length; ++j)
                    tryCompare(findChild(sheet, "theme.skin." + skins[j]), "selected", i === j, 2000, skins[j]);
                photograph("theme-sheet-" + skins[i]);
            }
            const preview = findChild(sheet, "theme.preview");
            fuzzyCompare(preview.height / preview.width, 156 / 340, 0.01);
        }

        // ---- class reminders ----

        function test_cancelledIslandConfirmationSendsNothing() {
            const sheet = openReminders({ enabled: true });
            const island = findChild(sheet, "reminders.island");
            verify(island.enabled);
            verify(!island.checked);
            mouseClick(island);
            const dialog = opened(3);
            compare(findChild(dialog, "alert.title").text, "开启灵动岛？");
            photograph("reminders-island-confirm");
            mouseClick(findChild(dialog, "reminders.island.cancel"));
            tryCompare(nav, "depth", 2);
            settled("dialog.barrier");
            CampusScenario.settle();
            compare(CampusScenario.hostCalls("configure"), 0);
            verify(!island.checked);

            mouseClick(island);
            mouseClick(findChild(opened(3), "reminders.island.confirm"));
            tryCompare(nav, "depth", 2);
            CampusScenario.settle();
            compare(CampusScenario.hostCalls("configure"), 1);
            tryCompare(island, "checked", true);
        }

        function test_configuringHoldsSwitchesAndSync() {
            CampusScenario.loadTimetable(true);
            const sheet = openReminders({ enabled: true, scheduledCount: 3 });
            compare(findChild(sheet, "reminders.status").text, "已安排 3 次提醒");

            // The sync reloads the timetable, then asks for the status.
            const schedules = CampusScenario.calls("schedule");
            const statuses = CampusScenario.hostCalls("status");
            mouseClick(findChild(sheet, "reminders.refresh"));
            CampusScenario.settle();
            compare(CampusScenario.calls("schedule"), schedules + 1);
            compare(CampusScenario.hostCalls("status"), statuses + 1);

            CampusScenario.holdHost();
            mouseClick(findChild(sheet, "reminders.enabled"));
            CampusScenario.settle();
            verify(!findChild(sheet, "reminders.enabled").enabled);
            verify(!findChild(sheet, "reminders.island").enabled);
            verify(!findChild(sheet, "reminders.refresh").enabled);
            verify(findChild(sheet, "reminders.refresh.spinner").visible);
            compare(findChild(sheet, "reminders.status").text, "正在同步…");
            CampusScenario.releaseHost();
            tryCompare(findChild(sheet, "reminders.enabled"), "checked", false);
            verify(findChild(sheet, "reminders.enabled").enabled);
        }

        function test_reminderSheetPhotographs() {
            CampusScenario.loadTimetable(true);
            let sheet = openReminders(null);
            photograph("reminders-off");
            nav.pop();
            tryCompare(nav, "depth", 1);
            settled("topSheet.barrier");

            // 10 September 2024, 23:30 and 3 September 2024, 10:05 on the campus clock.
            CampusScenario.setReminderStatus({ enabled: true, liveActivities: true, scheduledCount: 6,
                                               scheduledUntil: 1725982200000, lastSyncedAt: 1725329100000 });
            CampusScenario.refreshReminders();
            mouseClick(findChild(tab, "mine.courseReminders"));
            sheet = opened(2);
            CampusScenario.settle();
            photograph("reminders-on");

            const notices = [
                ["denied", { notificationPermission: "denied" }],
                ["not-allowed", { notificationPermission: "authorized", activitiesAllowed: false }],
                ["warning", { activitiesAllowed: true, warning: "提醒数量已达系统上限" }]
            ];
            for (let i = 0; i < notices.length; ++i) {
                CampusScenario.setReminderStatus(notices[i][1]);
                CampusScenario.refreshReminders();
                photograph("reminders-notice-" + notices[i][0]);
            }
            CampusScenario.setReminderStatus({ warning: null });
            CampusScenario.failTimetable();
            photograph("reminders-notice-schedule-failed");
            CampusScenario.loadTimetable(false);
            photograph("reminders-notice-no-calendar");
            CampusScenario.failHost("status", true);
            CampusScenario.refreshReminders();
            photograph("reminders-notice-error");
            compare(findChild(sheet, "reminders.notice.message").text, "无法读取灵动岛状态，请重新打开 App");

            mouseClick(findChild(sheet, "reminders.details"));
            opened(3);
            photograph("reminders-details");
        }
    }
}
