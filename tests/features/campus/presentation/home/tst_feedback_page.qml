import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.CampusTest

// The feedback page over the real service operations, on a navigator: the history loaded at
// opening and on every tap of "我的记录" but not by "查看记录", the refusal of a short
// description and its banner cleared by typing, a submission with the form kept, the field's
// limit, the history's cards with their pills and replies, and its failure panel. With
// QIHE_SCREENSHOT_DIR set it photographs the form and the history, light and dark.
Item {
    id: root
    width: 390
    height: 1000

    ThemeScope.settings: CampusScenario.theme()

    Component {
        id: feedbackPage
        FeedbackPage {
            ops: CampusScenario.opsController()
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: feedbackPage
        }
    }

    TestCase {
        name: "FeedbackPage"
        when: windowShown

        property AppNavigator nav
        property Item page

        function init() {
            failOnWarning(/.?/);
            CampusScenario.reset();
        }

        function show() {
            nav = createTemporaryObject(navigatorComponent, root);
            page = nav.currentRoute.content;
            CampusScenario.settle();
        }

        function tapSegment(index) {
            const segments = findChild(page, "feedback.segments");
            mouseClick(segments, segments.width * (index + 0.5) / 2, segments.height / 2);
            CampusScenario.settle();
        }

        function typeInto(key, text) {
            const field = findChild(page, key);
            field.forceInputFocus();
            field.input.insert(field.input.length, text);
            CampusScenario.settle();
        }

        function shoot(name) {
            if (!CampusScenario.photographing())
                return;
            for (const mode of ["light", "dark"]) {
                CampusScenario.theme().setModeIndex(mode === "dark" ? 2 : 1);
                CampusScenario.settle();
                wait(600);
                waitForRendering(root);
                CampusScenario.saveImage(root, "feedback_" + name + "_" + mode);
            }
            CampusScenario.theme().setModeIndex(0);
        }

        function entries() {
            return [
                { content: "课表周次显示错误", status: "resolved", adminReply: "已在 1.0.3 修复，感谢反馈。" },
                { content: "希望增加深色模式下的对比度", status: "in_progress", adminReply: "   " },
                { content: "电费页偶尔白屏", status: "closed" },
                { content: "成绩页加载慢", status: "new" }
            ];
        }

        function test_historyLoadsOnEveryTap() {
            CampusScenario.serveFeedbackHistory(entries());
            show();
            compare(CampusScenario.opsCalls("myFeedback"), 1);
            compare(page.model.segmentLabels[1], "我的记录 (4)");
            tapSegment(1);
            compare(page.model.segment, 1);
            compare(CampusScenario.opsCalls("myFeedback"), 2);
            tapSegment(1);
            compare(CampusScenario.opsCalls("myFeedback"), 3);
            tryVerify(() => findChild(page, "feedback.card.3") !== null);
            verify(findChild(findChild(page, "feedback.card.0"), "feedback.reply").visible);
            verify(!findChild(findChild(page, "feedback.card.1"), "feedback.reply").visible);
            shoot("history");
        }

        function test_shortDescriptionThenSubmit() {
            show();
            shoot("form");
            mouseClick(findChild(page, "feedback.category.schedule"));
            typeInto("feedback.content", "课表错");
            mouseClick(findChild(page, "feedback.submit"));
            CampusScenario.settle();
            const error = findChild(page, "feedback.error");
            tryVerify(() => error.visible);
            compare(error.message, "请至少输入 4 个字描述遇到的问题或建议");
            compare(CampusScenario.opsCalls("submitFeedback"), 0);
            shoot("too_short");
            typeInto("feedback.content", "了");
            verify(!error.visible);
            typeInto("feedback.contact", "qq 10001");
            mouseClick(findChild(page, "feedback.submit"));
            CampusScenario.settle();
            tryVerify(() => findChild(page, "feedback.success").visible);
            compare(CampusScenario.opsCalls("submitFeedback"), 1);
            compare(CampusScenario.opsCalls("myFeedback"), 2);
            compare(findChild(page, "feedback.content").text, "");
            compare(findChild(page, "feedback.contact").text, "qq 10001");
            compare(page.model.category, "schedule");
            shoot("submitted");
            // "查看记录" shows the history without loading it again.
            findChild(page, "feedback.success").action();
            compare(page.model.segment, 1);
            compare(CampusScenario.opsCalls("myFeedback"), 2);
        }

        function test_contentLimitAndCounter() {
            show();
            const field = findChild(page, "feedback.content");
            typeInto("feedback.content", "字".repeat(1999) + "😀😀");
            compare(page.model.content, "字".repeat(1999) + "😀");
            compare(field.input.text, page.model.content);
            compare(findChild(page, "feedback.content.counter").text, "2000/2000");
        }

        function test_historyFailure() {
            CampusScenario.failFeedbackHistory();
            show();
            tapSegment(1);
            tryVerify(() => findChild(page, "feedback.historyFailed").visible);
            compare(findChild(page, "feedback.historyFailed").message, "暂时无法拉取历史记录，请稍后重试");
            shoot("history_failed");
            CampusScenario.serveFeedbackHistory([]);
            mouseClick(findChild(page, "feedback.historyRetry"));
            CampusScenario.settle();
            tryVerify(() => findChild(page, "feedback.historyEmpty").visible);
        }
    }
}
