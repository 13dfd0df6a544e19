import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The card page over the real controllers and the fakes, on a navigator: the balance and the
// transactions by day, the range pills, a transaction's details, paging by scrolling, the stale
// note, an empty range, the gated actions, and a sign-out that keeps the last view. With
// QIHE_SCREENSHOT_DIR set it photographs the page loaded, loading, after balance failures and
// with an empty range, light and dark.
Item {
    id: root
    width: 390
    height: 844

    ThemeScope.settings: CardScenario.theme()

    Component {
        id: cardPage
        CardPage {
            auth: CardScenario.authController()
            campus: CardScenario.campusController()
            ops: CardScenario.opsController()
            lifecycle: CardScenario.appLifecycle()
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: cardPage
        }
    }

    TestCase {
        name: "CardPage"
        when: windowShown

        property AppNavigator nav
        property Item page

        function init() {
            failOnWarning(/.?/);
            CardScenario.reset();
        }

        function show() {
            nav = createTemporaryObject(navigatorComponent, root);
            page = within(nav.currentRoute.content, "cardPage");
            verify(page);
            CardScenario.settle();
        }

        // `name` among `parent` and its children.
        function within(parent, name) {
            return parent.objectName === name ? parent : findChild(parent, name);
        }

        // The text a CountUpText shows.
        function figureOf(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.text !== undefined)
                    return child.text;
            }
            return "";
        }

        function item(key) {
            const found = findChild(page, key);
            verify(found, key);
            return found;
        }

        function photograph(name) {
            if (!CardScenario.photographing())
                return;
            // The figure's count and the pills' colour change run out first.
            wait(1000);
            CardScenario.theme().setModeIndex(1);
            wait(300);
            waitForRendering(root);
            CardScenario.saveImage(root, name + "-light");
            CardScenario.theme().setModeIndex(2);
            wait(300);
            waitForRendering(root);
            CardScenario.saveImage(root, name + "-dark");
            CardScenario.theme().setModeIndex(0);
        }

        function test_loaded() {
            show();
            tryVerify(() => figureOf(item("card.balance")) === "¥128.45", 3000);
            compare(item("card.balanceLabel").text, "校园卡账户 · 余额");
            compare(item("card.account.1").text, "补助账户  ¥0.00");
            verify(!item("card.staleNote").visible);
            compare(findChild(item("card.group.0"), "card.group.0.heading").text, "3月10日 周一");
            compare(findChild(item("card.group.3"), "card.group.3.heading").text, "其他");
            // The refund row: its chip and the money in.
            const refund = item("card.row.1.2");
            verify(findChild(refund, "refund").visible);
            compare(findChild(refund, "title").text, "第二食堂");
            compare(findChild(refund, "amount").text, "+6.00");
            compare(findChild(refund, "amount").color, ThemeScope.theme.status.success);
            verify(!findChild(item("card.row.0.0"), "refund").visible);
            compare(findChild(item("card.row.0.0"), "meta").text, "18:00 · 消费");
            tryVerify(() => findChild(page, "card.footer.more") !== null);
            compare(page.model.range, 0);
            photograph("card-loaded");
        }

        function test_ranges() {
            show();
            mouseClick(item("card.ranges.2"));
            CardScenario.settle();
            compare(page.model.range, 2);
            compare(CardScenario.lastDates(), "2025-02-01~2025-02-28");
            const asked = CardScenario.pagesAsked().length;
            mouseClick(item("card.ranges.2"));
            CardScenario.settle();
            compare(CardScenario.pagesAsked().length, asked);
            mouseClick(item("card.ranges.1"));
            CardScenario.settle();
            compare(CardScenario.lastDates(), "2025-03-01~2025-03-10");
        }

        // A top-up without a merchant: the sheet leaves out the blank rows.
        function test_detailSheet() {
            show();
            const row = item("card.row.1.1");
            compare(findChild(row, "title").text, "充值");
            compare(findChild(row, "meta").text, "13:04");
            mouseClick(row);
            tryCompare(nav, "depth", 2);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const sheet = within(nav.currentRoute.content, "detailSheet");
            verify(sheet);
            compare(sheet.title, "充值");
            compare(sheet.value, "+100.00");
            compare(sheet.label, "金额");
            compare(sheet.shownRows.map(r => r.label).join(","), "交易时间,摘要,流水号");
            compare(sheet.shownRows[0].value, "2025-03-09 13:04:00");
            photograph("card-detail");
        }

        function test_pagingByScrolling() {
            show();
            const flick = item("card.scroll");
            compare(CardScenario.pagesAsked(), [1]);
            flick.contentY = flick.contentHeight - flick.height - 100;
            flick.contentY += 10;
            CardScenario.settle();
            compare(CardScenario.pagesAsked(), [1, 2]);
            flick.contentY = flick.contentHeight - flick.height;
            CardScenario.settle();
            compare(CardScenario.pagesAsked(), [1, 2, 3]);
            tryVerify(() => findChild(page, "card.footer.end") !== null);
            compare(findChild(page, "card.footer.end").text, "没有更多记录了");
            flick.contentY -= 5;
            CardScenario.settle();
            compare(CardScenario.pagesAsked(), [1, 2, 3]);
        }

        function test_loading() {
            CardScenario.holdCampus();
            show();
            verify(item("card.transactions.loading").visible);
            compare(item("card.transactions.loading").Accessible.name, "正在加载交易记录");
            verify(findChild(page, "card.balanceSkeleton"));
            photograph("card-loading");
            CardScenario.releaseCampus();
            CardScenario.settle();
            verify(!item("card.transactions.loading").visible);
        }

        function test_staleBalance() {
            show();
            CardScenario.failBalance(true);
            CardScenario.advanceSeconds(60);
            CardScenario.loadBalance();
            const note = item("card.staleNote");
            verify(note.visible);
            verify(note.text.startsWith("更新于 "), note.text);
            verify(note.text.endsWith(" · 余额刷新失败，下拉重试"), note.text);
            tryVerify(() => figureOf(item("card.balance")) === "¥128.45");
            photograph("card-balance-stale");
        }

        function test_balanceFailure() {
            CardScenario.failBalance(true);
            show();
            const failure = item("card.balanceFailure");
            verify(failure.visible);
            compare(item("card.balanceLabel").text, "账户余额");
            photograph("card-balance-failure");
            CardScenario.failBalance(false);
            mouseClick(item("card.balanceFailure.retry"));
            CardScenario.settle();
            tryVerify(() => findChild(page, "card.balance") !== null);
        }

        function test_emptyRange() {
            CardScenario.serveTransactions(0);
            show();
            const empty = item("card.transactions.empty");
            verify(empty.visible);
            compare(empty.title, "这段时间没有交易记录");
            verify(!item("card.transactions.loading").visible);
            verify(!item("card.transactions").visible);
            photograph("card-empty");
        }

        function test_unparsableBalanceAndAccounts() {
            CardScenario.serveAccounts([["", "暂无"]]);
            show();
            compare(figureOf(item("card.balance")), "¥暂无");
            compare(item("card.balanceLabel").text, "账户余额");
            verify(findChild(page, "card.account.1") === null);
            CardScenario.serveAccounts([]);
            CardScenario.advanceSeconds(60);
            CardScenario.loadBalance();
            tryVerify(() => findChild(page, "card.noAccounts") !== null);
            compare(findChild(page, "card.noAccounts").text, "无账户信息");
        }

        function test_gatedActions() {
            CardScenario.serveFeatures({ "campus.cardCode": { enabled: false, notice: "" },
                                         "campus.cardRecharge": { enabled: false, notice: "  充值维护中  " } });
            show();
            mouseClick(item("card.code"));
            const toast = findChild(page, "card.toast");
            tryCompare(toast, "text", "校园卡付款码暂时停用，请稍后再试");
            mouseClick(item("card.recharge"));
            tryCompare(toast, "text", "充值维护中");
            compare(nav.depth, 1);

            CardScenario.serveFeatures({});
            mouseClick(item("card.code"));
            tryCompare(nav, "depth", 2);
            verify(within(nav.currentRoute.content, "code.sheet"));
        }

        function test_signOutKeepsTheLastView() {
            show();
            const groups = page.model.groups.length;
            verify(groups > 0);
            CardScenario.holdSignOut();
            CardScenario.settle();
            compare(page.model.groups.length, groups);
            tryVerify(() => figureOf(item("card.balance")) === "¥128.45");
            verify(item("card.transactions").visible);
            CardScenario.releaseSignOut();
            CardScenario.settle();
            compare(page.model.groups.length, groups);
        }
    }
}
