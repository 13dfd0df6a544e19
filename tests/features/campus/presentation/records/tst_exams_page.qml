import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The exams page over the real controllers, on a navigator, on the scenario's campus clock: the
// skeleton, the failure panel and its "重试", the next exam's countdown following virtual time
// until the exam moves to the finished ones, the finished exams folded and unfolded, the stale
// note, the empty list, the list kept while the student is signed out, and the rows' lines whole
// at 320 points wide. With QIHE_SCREENSHOT_DIR set it photographs the page's states, light and
// dark.
Item {
    id: root
    width: 390
    height: 1300

    ThemeScope.settings: CampusScenario.theme()

    Component {
        id: examsPage
        ExamsPage {
            auth: CampusScenario.authController()
            campus: CampusScenario.campusController()
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: examsPage
        }
    }

    TestCase {
        name: "ExamsPage"
        when: windowShown

        property AppNavigator nav
        property Item page

        function exams() {
            return [
                { courseName: "数据结构", examTime: "2025-06-20 14:00-16:00", examPlace: "信息楼B102", seatNo: "17" },
                { courseName: "大学英语(二)", examTime: "2025年6月23日 09:00～11:00", examPlace: "博学楼205", seatNo: "8" },
                { courseName: "线性代数", examTime: "2025-06-21 08:30-10:30", examPlace: "理科楼301", seatNo: "" },
                { courseName: "体育(二)", examTime: "另行通知" },
                { courseName: "高等数学", examTime: "2025-06-18 09:00-11:00", examPlace: "博学楼101", seatNo: "5" }
            ];
        }

        function init() {
            failOnWarning(/.?/);
            root.width = 390;
            CampusScenario.reset();
            CampusScenario.setCampusTime("2025-06-20T15:58:30");
        }

        function show() {
            nav = createTemporaryObject(navigatorComponent, root);
            page = nav.currentRoute.content;
            CampusScenario.settle();
        }

        function shown(key) {
            const item = findChild(page, key);
            verify(item !== null, key);
            return item.visible;
        }

        function shoot(name) {
            if (!CampusScenario.photographing())
                return;
            for (const mode of ["light", "dark"]) {
                CampusScenario.theme().setModeIndex(mode === "dark" ? 2 : 1);
                CampusScenario.settle();
                wait(600);
                waitForRendering(root);
                CampusScenario.saveImage(root, "exams_" + name + "_" + mode);
            }
            CampusScenario.theme().setModeIndex(0);
        }

        // Every visible item named `key` under `item`.
        function all(item, key, out) {
            if (item.objectName === key && item.visible)
                out.push(item);
            for (let i = 0; i < item.children.length; ++i)
                all(item.children[i], key, out);
            return out;
        }

        // At 320 points wide a row's time and its place with the seat show whole.
        function test_rowLinesFitNarrowScreens() {
            root.width = 320;
            CampusScenario.serveExams(exams());
            show();
            tryVerify(() => shown("exams.content"));
            const times = all(page, "exams.row.time", []);
            verify(times.some(time => time.text === "6月23日 周一 09:00–11:00"));
            for (const line of times.concat(all(page, "exams.row.meta", [])))
                verify(!line.truncated, line.text + ": " + line.width + " wide");
        }

        function test_skeletonFailureAndRetry() {
            CampusScenario.failExams();
            CampusScenario.holdCampus();
            show();
            verify(shown("exams.skeleton"));
            shoot("skeleton");
            CampusScenario.releaseCampus();
            tryVerify(() => shown("exams.failure"));
            compare(findChild(page, "exams.failure").title, "考试安排加载失败");
            shoot("failure");
            CampusScenario.serveExams(exams());
            mouseClick(findChild(page, "exams.retry"));
            CampusScenario.settle();
            tryVerify(() => shown("exams.content"));
        }

        // Left open across the end of the exam under way, the page moves it to the finished
        // ones within a minute, without a reload.
        function test_countdownFollowsTheClock() {
            CampusScenario.serveExams(exams());
            show();
            tryVerify(() => shown("exams.content"));
            compare(findChild(page, "exams.countdown").text, "进行中 · 还剩 2 分钟");
            compare(findChild(page, "exams.nextPill").text, "下一场 · 共 3 场待考");
            compare(findChild(page, "exams.pastCount").text, "1 场");
            shoot("under_way");
            const calls = CampusScenario.calls("exams");
            CampusScenario.advanceSeconds(60);
            compare(findChild(page, "exams.countdown").text, "进行中 · 还剩 1 分钟");
            CampusScenario.advanceSeconds(60);
            compare(findChild(page, "exams.nextName").text, "线性代数");
            compare(findChild(page, "exams.countdown").text, "明天 08:30 开始");
            compare(findChild(page, "exams.pastCount").text, "2 场");
            compare(CampusScenario.calls("exams"), calls);
        }

        function test_finishedFoldAndUnfold() {
            CampusScenario.serveExams(exams());
            show();
            tryVerify(() => shown("exams.content"));
            const finished = findChild(page, "exams.finished");
            const header = findChild(page, "exams.past");
            compare(finished.parent.height, 0);
            // Announced as a button that is expanded or collapsed, never as checked.
            verify(!header.Accessible.checkable);
            compare(header.Accessible.description, "已收起");
            mouseClick(findChild(page, "exams.past"));
            compare(header.Accessible.description, "已展开");
            tryVerify(() => finished.parent.height > 0 && finished.parent.height === finished.implicitHeight);
            verify(findChild(page, "exams.finished.0") !== null);
            shoot("finished_open");
            mouseClick(findChild(page, "exams.past"));
            tryCompare(finished.parent, "height", 0);
        }

        function test_emptyList() {
            CampusScenario.serveExams([]);
            show();
            tryVerify(() => shown("exams.content"));
            verify(shown("exams.noNext"));
            verify(shown("exams.empty"));
            compare(findChild(page, "exams.noNext").text, "近期没有待考科目");
            shoot("empty");
        }

        // A row whose course has no name still opens its sheet, headed by its time.
        function test_namelessExamOpensItsSheet() {
            CampusScenario.serveExams([{ courseName: "", examTime: "另行通知", examPlace: "博学楼101" }]);
            show();
            tryVerify(() => shown("exams.content"));
            mouseClick(findChild(page, "exams.undated.0"));
            tryCompare(nav, "depth", 2);
            tryVerify(() => findChild(nav, "detailSheet.valueText") !== null);
            compare(findChild(nav, "detailSheet.valueText").text, "另行通知");
        }

        function test_staleNoteAndSignOut() {
            CampusScenario.serveExams(exams());
            show();
            tryVerify(() => shown("exams.content"));
            CampusScenario.failExams();
            page.model.refresh();
            CampusScenario.settle();
            tryVerify(() => shown("exams.stale"));
            shoot("stale");
            CampusScenario.holdSignOut();
            verify(shown("exams.content"));
            compare(findChild(page, "exams.nextName").text, "数据结构");
            CampusScenario.releaseSignOut();
        }
    }
}
