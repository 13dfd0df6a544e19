import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The timetable tab inside the home shell: the widget's "schedule" route lands on today in day
// mode, the week arrows stop at the term's edges, flings step the day only in day mode and only
// from 300 points per second, the selected day cell ignores a tap, a failed first load offers
// "重试", a failed refresh keeps the timetable under a stale note, and signing out keeps the last
// timetable on screen; at 320 points wide the header's term line shows whole.
Item {
    id: root
    width: 390
    height: 844

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    // The app's page background, which the shell and its tabs let through.
    Rectangle {
        anchors.fill: parent
        color: ThemeScope.theme.surface
    }
    SoftBackdrop {
        anchors.fill: parent
    }

    Component {
        id: shellComponent
        HomeShell {
            objectName: "home"
            model: TimetableScenario.homeShell()
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            initialPage: shellComponent
        }
    }

    TestCase {
        name: "ScheduleTab"
        when: windowShown

        property AppNavigator nav
        property Item shell
        property Item tab

        // A shell at the campus reading `now`, the timetable tab opened by the widget's route.
        function open(now, timetable, width) {
            if (nav) {
                nav.destroy();
                nav = null;
                wait(0);
            }
            TimetableScenario.reset();
            TimetableScenario.setCampusTime(now);
            if (timetable)
                TimetableScenario.serve(timetable);
            nav = createTemporaryObject(navigatorComponent, root, { width: width || root.width, height: root.height });
            shell = nav.currentRoute.content;
            TimetableScenario.settle();
            shell.model.handleOpsRoute("schedule");
            TimetableScenario.settle();
            tab = findChild(shell, "schedule");
            verify(tab);
            return tab.model;
        }

        function item(key) {
            const found = findChild(tab, key);
            verify(found, key);
            return found;
        }

        function weekHint() {
            return item("schedule.weekHint").text;
        }

        function init() {
            settings.setModeIndex(1);
            AppMotion.reduced = true;
        }

        function cleanup() {
            AppMotion.reduced = false;
            nav = null;
        }

        function test_routeLandsOnTodayInDayMode() {
            const model = open("2025-03-05 10:30");
            compare(shell.model.selectedTab, 1);
            compare(TimetableScenario.calls("schedule"), 1);
            compare(model.mode, ScheduleTabModel.DayMode);
            compare(item("schedule.week").text, "第 2 周");
            compare(weekHint(), "本周");
            verify(item("schedule.day.3").Accessible.selected);
            compare(item("schedule.day.3").Accessible.name, "周三 3月5日，今天，1 节课");
            tryVerify(() => findChild(tab, "schedule.dayScroll.2.3") !== null);
            compare(model.dayView.title, "3月5日 周三 · 今天");
            // The route again while the tab is shown does nothing.
            shell.model.handleOpsRoute("schedule");
            compare(TimetableScenario.calls("schedule"), 1);
        }

        function test_weekArrowsStopAtTheTermEdges() {
            const model = open("2025-02-26 09:00");
            const back = item("schedule.prevWeek");
            const forward = item("schedule.nextWeek");
            verify(!back.enabled);
            mouseClick(back);
            compare(model.week, 1);
            mouseClick(forward);
            compare(model.week, 2);
            compare(model.day, 3); // the selected day stays
            compare(weekHint(), "回到本周");
            compare(item("schedule.weekLabel").Accessible.name, "第 2 周，回到本周");
            compare(item("schedule.weekLabel").Accessible.role, Accessible.Button);
            mouseClick(item("schedule.weekLabel"));
            compare(model.week, 1);
            compare(model.slideDirection, -1);
            compare(weekHint(), "本周");
            compare(item("schedule.weekLabel").Accessible.name, "第 1 周，本周");

            open("2025-07-09 09:00"); // the last week, 20
            compare(tab.model.week, 20);
            verify(!item("schedule.nextWeek").enabled);
            mouseClick(item("schedule.nextWeek"));
            compare(tab.model.week, 20);
            verify(item("schedule.prevWeek").enabled);
        }

        function test_outsideTheTerm() {
            const model = open("2025-08-20 09:00");
            compare(model.week, 1);
            compare(model.day, 3);
            compare(weekHint(), "非教学周");
            compare(item("schedule.weekLabel").Accessible.name, "第 1 周，非教学周");
            verify(item("schedule.weekLabel").Accessible.role !== Accessible.Button);
            mouseClick(item("schedule.weekLabel"));
            compare(model.week, 1);
        }

        function test_flings_data() {
            return [
                { tag: "too slow", now: "2025-03-05 09:00", mode: 0, velocity: -299, week: 2, day: 3 },
                { tag: "leftward", now: "2025-03-05 09:00", mode: 0, velocity: -300, week: 2, day: 4 },
                { tag: "rightward", now: "2025-03-05 09:00", mode: 0, velocity: 300, week: 2, day: 2 },
                { tag: "back from Monday", now: "2025-03-03 09:00", mode: 0, velocity: 800, week: 1, day: 7 },
                { tag: "back from the first Monday", now: "2025-02-24 09:00", mode: 0, velocity: 800, week: 1, day: 1 },
                { tag: "forward from the last Sunday", now: "2025-07-13 09:00", mode: 0, velocity: -800, week: 20, day: 7 },
                { tag: "week mode", now: "2025-03-05 09:00", mode: 1, velocity: -2000, week: 2, day: 3 }
            ];
        }
        function test_flings(data) {
            const model = open(data.now);
            if (data.mode === 1)
                mouseClick(item("schedule.mode"), item("schedule.mode").width * 0.75, 22);
            compare(model.mode, data.mode);
            item("schedule.viewport").dragEnded(data.velocity);
            compare(model.week, data.week);
            compare(model.day, data.day);
        }

        function test_flingWithoutCalendarStopsAtSunday() {
            const model = open("2025-03-09 09:00", "noCalendar");
            verify(item("schedule.noCalendar").visible);
            verify(!item("schedule.nextWeek").visible);
            compare(model.day, 7);
            item("schedule.viewport").dragEnded(-900);
            compare(model.day, 7);
            compare(item("schedule.day.2").Accessible.name, "周二，0 节课");
            // Each weekday's character stands twice: as the label and as the figure.
            compare(model.strip[1].label, "二");
            compare(model.strip[1].figure, "二");
        }

        function test_tapOnTheSelectedDay() {
            const model = open("2025-03-05 09:00");
            item("schedule.viewport").dragEnded(400); // to Tuesday, sliding back
            compare(model.slideDirection, -1);
            compare(model.day, 2);
            mouseClick(item("schedule.day.2"));
            compare(model.day, 2);
            compare(model.slideDirection, -1);
            mouseClick(item("schedule.day.5"));
            compare(model.day, 5);
            compare(model.slideDirection, 1);
        }

        function test_failureThenRetry() {
            const model = open("2025-03-05 09:00", "failure");
            tryVerify(() => item("schedule.failure").visible);
            compare(item("schedule.failure").message, "网络连接失败");
            TimetableScenario.serve("sample");
            mouseClick(item("schedule.retry"));
            TimetableScenario.settle();
            tryVerify(() => item("schedule.scroll").visible);
            compare(model.dayView.rows.length, 1);
        }

        function test_failedRefreshKeepsTheTimetable() {
            const model = open("2025-03-05 09:00");
            verify(!item("schedule.stale").visible);
            TimetableScenario.serve("failure");
            TimetableScenario.refreshTimetable();
            verify(item("schedule.scroll").visible);
            verify(item("schedule.stale").visible);
            compare(item("schedule.stale").text, "更新于 09:00 · 刷新失败，下拉重试");
            compare(model.dayView.rows.length, 1);
        }

        function test_signOutKeepsTheTimetable() {
            const model = open("2025-03-05 09:00");
            TimetableScenario.signOut();
            TimetableScenario.settle();
            verify(!TimetableScenario.signedIn());
            verify(item("schedule.scroll").visible);
            compare(model.dayView.rows.length, 1);
            compare(model.dayView.rows[0].title, "数据结构");
        }

        function test_detailSheetOfAGridTile() {
            open("2025-03-05 09:00");
            mouseClick(item("schedule.mode"), item("schedule.mode").width * 0.75, 22);
            tryVerify(() => findChild(tab, "schedule.block.3.2.数据结构") !== null);
            const tile = item("schedule.block.3.2.数据结构");
            tryVerify(() => tile.mapToItem(tab, 0, 0).x > 100);
            mouseClick(tile);
            tryCompare(nav, "depth", 2);
            const sheet = findChild(nav.currentRoute.content, "detailSheet") || nav.currentRoute.content;
            compare(sheet.title, "数据结构");
            compare(sheet.value, "3月5日 周三 14:00–17:40");
            compare(sheet.rows.length, 5);
            nav.pop();
            tryCompare(nav, "depth", 1);
        }

        // On a narrow phone the class's date and time wrap inside the sheet instead of running
        // past its edge.
        function test_detailSheetOnANarrowScreen() {
            open("2025-03-10 10:30", "sample", 320);
            mouseClick(item("schedule.classRow.1"));
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const sheet = nav.currentRoute.content;
            const value = findChild(sheet, "detailSheet.valueText");
            // The time range is joined (a word joiner after its dash) so it breaks only at a blank.
            compare(value.text, "3月10日 周一 10:00–\u206011:40");
            verify(value.mapToItem(sheet, value.width, 0).x <= sheet.width - 24);
            verify(value.lineCount > 1);
            nav.pop();
            tryCompare(nav, "depth", 1);
        }

        // On narrow and wide phones every tile's title and room stay inside the tile.
        function test_gridTilesHoldTheirText_data() {
            return [
                { tag: "320 points", width: 320 },
                { tag: "390 points", width: 390 }
            ];
        }

        function test_gridTilesHoldTheirText(data) {
            open("2025-03-10 10:30", "sample", data.width);
            mouseClick(item("schedule.mode"), item("schedule.mode").width * 0.75, 22);
            tryVerify(() => findChild(tab, "schedule.grid") !== null);
            TimetableScenario.settle();
            const tiles = item("schedule.grid").parent.layout.tiles;
            verify(tiles.length > 0);
            let rooms = 0;
            for (const wanted of tiles) {
                const tile = item(wanted.key);
                const place = findChild(tile, "schedule.blockPlace");
                if (!place.visible)
                    continue;
                ++rooms;
                const bottom = place.mapToItem(tile, 0, place.height).y;
                verify(bottom <= tile.height - 4, wanted.key + ": room ends at " + bottom + " of " + tile.height);
            }
            verify(rooms > 0);
        }

        // The header's term line shows whole beside the week pill, 320 points wide too.
        function test_termLineFitsNarrowScreens_data() {
            return [{ tag: "390", width: 390 }, { tag: "320", width: 320 }];
        }
        function test_termLineFitsNarrowScreens(data) {
            open("2025-03-10 10:30", "sample", data.width);
            verify(item("schedule.prevWeek").visible);
            const term = item("schedule.term");
            compare(term.text, "2024-2025学年第二学期");
            verify(!term.truncated, term.width + " wide");
        }
    }
}
