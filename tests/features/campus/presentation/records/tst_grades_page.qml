import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The grades page over the real controllers, on a navigator: the skeleton while the first load
// runs, the failure panel and its "重试", the sample grades with their term pills and details,
// the stale note after a failed refresh, and the last grades kept while the student is signed
// out; at 320 points wide the rows' meta lines show whole. With QIHE_SCREENSHOT_DIR set it
// photographs the page's states, light and dark.
Item {
    id: root
    width: 390
    height: 1400

    ThemeScope.settings: CampusScenario.theme()

    Component {
        id: gradesPage
        GradesPage {
            auth: CampusScenario.authController()
            campus: CampusScenario.campusController()
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: gradesPage
        }
    }

    TestCase {
        name: "GradesPage"
        when: windowShown

        property AppNavigator nav
        property Item page

        function init() {
            failOnWarning(/.?/);
            root.width = 390;
            CampusScenario.reset();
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
                wait(1000);
                waitForRendering(root);
                CampusScenario.saveImage(root, "grades_" + name + "_" + mode);
            }
            CampusScenario.theme().setModeIndex(0);
        }

        function test_skeletonThenGrades() {
            CampusScenario.serveGrades("sample");
            CampusScenario.holdCampus();
            show();
            verify(shown("grades.skeleton"));
            verify(!shown("grades.content"));
            shoot("skeleton");
            CampusScenario.releaseCampus();
            tryVerify(() => shown("grades.content"));
            verify(!shown("grades.skeleton"));
            tryCompare(findChild(page, "grades.caption"), "text", "加权平均绩点 · 全部学期");
            verify(!shown("grades.stale"));
            compare(findChild(page, "grades.closingNote").text,
                    "绩点按课程取最高成绩汇总，由服务端计算。\"优秀\"\"缓考\"等等级成绩按原文显示，不折算为分数。成绩以教务系统为准。");
            verify(shown("grades.auditNote"));
            shoot("all_terms");
        }

        function test_failureAndRetry() {
            CampusScenario.serveGrades("failing");
            show();
            tryVerify(() => shown("grades.failure"));
            const panel = findChild(page, "grades.failure");
            compare(panel.title, "成绩加载失败");
            compare(panel.message, "教务系统暂时无法访问");
            shoot("failure");
            CampusScenario.serveGrades("sample");
            mouseClick(findChild(page, "grades.retry"));
            CampusScenario.settle();
            tryVerify(() => shown("grades.content"));
        }

        function test_termPillAndDetail() {
            CampusScenario.serveGrades("sample");
            show();
            tryVerify(() => shown("grades.content"));
            // The second term of 2023-2024 comes first; it has no grade point.
            mouseClick(findChild(page, "grades.terms.1"));
            tryCompare(findChild(page, "grades.caption"), "text", "2023-2024 第2学期 · 绩点");
            verify(shown("grades.noGpa"));
            compare(findChild(page, "grades.gpa").value, undefined);
            wait(500);
            shoot("term_without_gpa");
            const row = findChild(page, "grades.row.0");
            verify(row !== null);
            mouseClick(row);
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            shoot("detail");
        }

        // Every visible item named `key` under `item`.
        function all(item, key, out) {
            if (item.objectName === key && item.visible)
                out.push(item);
            for (let i = 0; i < item.children.length; ++i)
                all(item.children[i], key, out);
            return out;
        }

        // At 320 points wide each row's meta line (term, credits, exam nature) shows whole.
        function test_metaLinesFitNarrowScreens() {
            root.width = 320;
            CampusScenario.serveGrades("sample");
            show();
            tryVerify(() => shown("grades.content"));
            const metas = all(page, "grades.row.meta", []);
            verify(metas.some(meta => meta.text === "2023-2024 第2学期 · 4.0 学分 · 补考"));
            for (const meta of metas)
                verify(!meta.truncated, meta.text + ": " + meta.width + " wide");
        }

        function test_staleNoteKeepsTheGrades() {
            CampusScenario.serveGrades("sample");
            show();
            tryVerify(() => shown("grades.content"));
            CampusScenario.serveGrades("failing");
            page.model.refresh();
            CampusScenario.settle();
            tryVerify(() => shown("grades.stale"));
            verify(findChild(page, "grades.stale").text.endsWith(" · 刷新失败，下拉重试"));
            verify(shown("grades.content"));
            shoot("stale");
        }

        function test_emptyGrades() {
            CampusScenario.serveGrades("empty");
            show();
            tryVerify(() => shown("grades.content"));
            verify(!shown("grades.terms"));
            verify(shown("grades.noGpa"));
            tryVerify(() => {
                const empty = findChild(page, "grades.empty");
                return empty !== null && empty.visible;
            });
            shoot("empty");
        }

        function test_signOutKeepsTheGrades() {
            CampusScenario.serveGrades("sample");
            show();
            tryVerify(() => findChild(page, "grades.row.0") !== null);
            CampusScenario.holdSignOut();
            compare(CampusScenario.authPhase(), "signingOut");
            verify(shown("grades.content"));
            verify(findChild(page, "grades.row.0") !== null);
            CampusScenario.releaseSignOut();
        }
    }
}
