import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus
import Qihe.CampusTest

// The shared campus page parts: the dividers of a row group, the pills, the section and sheet
// headers, the detail sheet and its rows, the frame of pushed pages with its frosting bar,
// padding and near-end load, and the placeholder page.
Item {
    id: root
    width: 390
    height: 760

    ThemeSettings {
        id: settings
    }
    ThemeScope.settings: settings

    Component {
        id: homePage
        Rectangle {
            color: "white"
        }
    }

    Component {
        id: navigatorComponent
        AppNavigator {
            anchors.fill: parent
            initialPage: homePage
        }
    }

    Component {
        id: groupComponent
        RowGroup {
            property int rowCount: 0
            width: 300
            // A Repeater among the rows takes no room and draws no divider.
            Repeater {
                model: rowCount
                delegate: Rectangle {
                    width: 300
                    height: 48
                    color: "transparent"
                }
            }
        }
    }

    Component {
        id: pillsComponent
        ChoicePills {
            objectName: "pills"
            width: 360
            options: ["近一周", "近一月", "近三月"]
            selected: "近一月"
        }
    }

    Component {
        id: sheetHeaderComponent
        SheetHeader {
            objectName: "header"
            width: 360
            title: "校园卡充值"
        }
    }

    Component {
        id: featurePageComponent
        FeaturePage {
            title: "成绩"
            scrollKey: "grades.scroll"
            Repeater {
                model: 40
                delegate: Rectangle {
                    width: 100
                    height: 60
                    color: "transparent"
                }
            }
        }
    }

    // Black lines 1 point thin every 6 points over nothing, as text is: sharp wherever they show.
    Component {
        id: stripedPageComponent
        FeaturePage {
            title: "成绩"
            scrollKey: "grades.scroll"
            Repeater {
                model: 300
                delegate: Item {
                    width: 300
                    height: 6
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: "black"
                    }
                }
            }
        }
    }

    Component {
        id: comingSoonComponent
        ComingSoonPage {}
    }

    Component {
        id: successComponent
        PaymentSuccess {
            width: 320
            height: 480
            amount: 8.5
            balance: 12.3
            title: "支付成功"
            prefix: "-¥"
        }
    }

    Row {
        id: stats
        spacing: 12
        AccentStat { objectName: "withUnit"; label: "课程"; value: "12"; unit: "门" }
        AccentStat { objectName: "withoutUnit"; label: "学分"; value: "36.5" }
    }

    SignalSpy {
        id: chosenSpy
        signalName: "chosen"
    }

    TestCase {
        name: "CampusParts"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function findAll(item, key, found) {
            found = found || [];
            if (item.objectName === key)
                found.push(item);
            for (let i = 0; i < item.children.length; ++i)
                findAll(item.children[i], key, found);
            return found;
        }

        // Figures with and without a unit stand on one line, each inside its own stat.
        function test_accentStatValuesLineUp() {
            const withUnit = findChild(findChild(stats, "withUnit"), "accentStat.value");
            const withoutUnit = findChild(findChild(stats, "withoutUnit"), "accentStat.value");
            const a = withUnit.mapToItem(stats, 0, 0).y;
            const b = withoutUnit.mapToItem(stats, 0, 0).y;
            compare(a, b);
            compare(withUnit.y, 0);
        }

        function test_rowGroupDividers_data() {
            return [
                { tag: "one row", rows: 1, dividers: 0 },
                { tag: "three rows", rows: 3, dividers: 2 }
            ];
        }

        function test_rowGroupDividers(data) {
            const group = createTemporaryObject(groupComponent, root, { rowCount: data.rows });
            waitForRendering(group);
            const dividers = findAll(group, "rowGroup.divider");
            compare(dividers.length, data.dividers);
            for (let k = 0; k < dividers.length; ++k) {
                compare(dividers[k].y, 48 * (k + 1)); // between two rows, never after the last
                compare(dividers[k].x, 16);
                compare(dividers[k].width, 300 - 32);
            }
            compare(group.height, 48 * data.rows);
        }

        function test_tapOnTheSelectedPillStillReports() {
            const pills = createTemporaryObject(pillsComponent, root);
            waitForRendering(pills);
            CampusScenario.saveImage(pills, "choice_pills");
            chosenSpy.target = pills;
            chosenSpy.clear();
            const selected = findChild(pills, "pills.1");
            verify(selected.Accessible.selected);
            mouseClick(selected);
            compare(chosenSpy.count, 1);
            compare(chosenSpy.signalArguments[0][0], "近一月");
            mouseClick(findChild(pills, "pills.2"));
            compare(chosenSpy.signalArguments[1][0], "近三月");
            // The pills follow the screen's choice, not the tap.
            verify(!findChild(pills, "pills.2").Accessible.selected);
        }

        function test_sheetHeaderKeepsItsSlot() {
            const header = createTemporaryObject(sheetHeaderComponent, root);
            const slot = findChild(header, "header.slot");
            compare(slot.width, 48);
            verify(!findChild(header, "header.back").visible);
            header.backAction = () => {};
            verify(findChild(header, "header.back").visible);
            compare(slot.width, 48);
        }

        function test_detailSheet_data() {
            return [
                { tag: "with a value", value: "92", label: "成绩", valueShown: true },
                { tag: "without", value: undefined, label: "成绩", valueShown: false }
            ];
        }

        function test_detailSheet(data) {
            const nav = createTemporaryObject(navigatorComponent, root);
            const rows = [
                { label: "课程", value: "高等数学" },
                { label: "教师", value: " \u3000" },
                { label: "地点", value: "" },
                { label: "学分", value: "4" }
            ];
            CampusParts.showDetailSheet(nav, "高等数学", rows, data.value, data.label);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const sheet = nav.currentRoute.content;
            compare(sheet.objectName, "detailSheet");
            // Blank values are left out.
            verify(findChild(sheet, "detailSheet.row.0"));
            verify(findChild(sheet, "detailSheet.row.1"));
            verify(!findChild(sheet, "detailSheet.row.2"));
            compare(findChild(sheet, "detailSheet.value").visible, data.valueShown);
            const title = findChild(sheet, "detailSheet.title");
            const first = findChild(sheet, "detailSheet.row.0");
            const gap = first.mapToItem(sheet, 0, 0).y - (title.mapToItem(sheet, 0, 0).y + title.height);
            CampusScenario.saveImage(nav, "detail_sheet_" + (data.valueShown ? "value" : "plain"));
            if (data.valueShown)
                verify(gap > 16 + 12);
            else
                compare(gap, 16);

            // A tap on the barrier above the sheet closes it.
            mouseClick(findChild(nav.currentRoute, "bottomSheet.barrier"), root.width / 2, 20);
            tryCompare(nav, "depth", 1);
        }

        // The title in the large title style over the amount in the headline style; a given
        // detail shows as it is (an empty one stays empty), none gives the balance after.
        function test_paymentSuccess_data() {
            return [
                { tag: "no detail", properties: {}, shown: "余额 ¥12.30" },
                { tag: "an empty detail", properties: { detail: "" }, shown: "" },
                { tag: "a detail", properties: { detail: "宿舍剩余 43.56 度" }, shown: "宿舍剩余 43.56 度" }
            ];
        }

        function test_paymentSuccess(data) {
            const success = createTemporaryObject(successComponent, root, data.properties);
            const title = findChild(success, "paid.title");
            const amount = findChild(success, "paid.amount");
            compare(title.font.pixelSize, success.theme.titleLarge.size);
            compare(title.font.weight, Font.Bold);
            compare(amount.font.pixelSize, success.theme.headlineSmall.size);
            compare(findChild(success, "paid.detail").text, data.shown);
            tryCompare(amount, "text", "-¥8.50", 5000);
        }

        // A tap on the sheet that none of its controls takes (its title, say) stays on it.
        function test_tapOnTheSheetStaysOnTheSheet() {
            const nav = createTemporaryObject(navigatorComponent, root);
            CampusParts.showDetailSheet(nav, "高等数学", [{ label: "课程", value: "高等数学" }]);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const title = findChild(nav.currentRoute.content, "detailSheet.title");
            mouseClick(title, title.width / 2, title.height / 2);
            wait(50);
            compare(nav.depth, 2);
        }

        function test_bottomSheetClosesOnADownwardDrag() {
            const nav = createTemporaryObject(navigatorComponent, root);
            CampusParts.showDetailSheet(nav, "高等数学", [{ label: "课程", value: "高等数学" }]);
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            // The finger moves in window coordinates: the sheet follows it down.
            const handle = findChild(nav.currentRoute, "bottomSheet.handle");
            const start = handle.mapToItem(root, handle.width / 2, handle.height / 2);
            mousePress(root, start.x, start.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(root, start.x, start.y + 12 * i, 16);
            mouseRelease(root, start.x, start.y + 120);
            tryCompare(nav, "depth", 1);
        }

        function test_featurePageFrame_data() {
            return [
                { tag: "1000 wide", width: 1000, side: 200, content: 600 },
                { tag: "359 wide", width: 359, side: 16, content: 327 },
                { tag: "360 wide", width: 360, side: 24, content: 312 }
            ];
        }

        function test_featurePageFrame(data) {
            const page = createTemporaryObject(featurePageComponent, root, { width: data.width, height: 760 });
            const scroller = findChild(page, "grades.scroll");
            const list = scroller.contentItem.children[0];
            compare(list.x, data.side);
            compare(list.width, data.content);
        }

        function test_featurePageGlassAndNearEnd() {
            const page = createTemporaryObject(featurePageComponent, root, { width: 390, height: 760 });
            let nearEnd = 0;
            const scroller = findChild(page, "grades.scroll");
            verify(!findChild(page, "grades.scroll.glass").visible);
            scroller.contentY = 14;
            compare(page.glassProgress, 0.5);
            waitForRendering(page);
            CampusScenario.saveImage(page, "feature_page_half_frosted");
            verify(findChild(page, "grades.scroll.glass").visible);
            scroller.contentY = 0.3;
            scroller.contentY = 0;
            compare(page.glassProgress, 0);
            verify(!findChild(page, "grades.scroll.glass").visible);
            scroller.contentY = 400;
            compare(page.glassProgress, 1);

            // No near-end action: nothing to call. With one: called within 480 of the end.
            page.nearEndAction = () => ++nearEnd;
            const maxExtent = scroller.contentHeight - scroller.height;
            scroller.contentY = maxExtent - 480;
            compare(nearEnd, 0);
            scroller.contentY = maxExtent - 479;
            compare(nearEnd, 1);
        }

        // How sharp a band of a grab is: the largest step of any colour channel between two
        // pixels one above the other, 0 to 255, in columns x0 to x1, clear of the bar's edges.
        function sharpest(image, x0, x1, height) {
            let largest = 0;
            for (let y = 4; y < height - 5; ++y) {
                for (let x = x0; x < x1; ++x) {
                    const a = image.pixel(x, y);
                    const b = image.pixel(x, y + 1);
                    largest = Math.max(largest, Math.abs(a.r - b.r) * 255, Math.abs(a.g - b.g) * 255,
                                       Math.abs(a.b - b.b) * 255);
                }
            }
            return largest;
        }

        // The frosted top bar blurs what scrolls under it: the lines under it do not show
        // sharp through the glass (beside the title, clear of the bar's own marks).
        function test_featureBarFrostsWhatScrollsUnder() {
            const page = createTemporaryObject(stripedPageComponent, root, { width: 390, height: 760 });
            const scroller = findChild(page, "grades.scroll");
            const bar = findChild(page, "grades.scroll.bar");
            scroller.contentY = 200;
            waitForRendering(page);
            CampusScenario.saveImage(page, "feature_page_frosted_over_lines");
            verify(sharpest(grabImage(bar), 300, 340, bar.height) < 40);
        }

        function test_comingSoonPage() {
            const nav = createTemporaryObject(navigatorComponent, root);
            nav.push(comingSoonComponent, { name: "毕业情况" });
            tryCompare(nav.currentRoute.animation, "status", RouteAnimation.Completed);
            const page = nav.currentRoute.content;
            const panel = findChild(page, "comingSoon.panel");
            compare(panel.title, "页面开发中");
            compare(panel.message, "「毕业情况」即将上线，敬请期待。");
            compare(panel.loading, false);
            compare(panel.icon, "construction");
            compare(findChild(page, "comingSoon.title").text, "毕业情况");
            CampusScenario.saveImage(page, "coming_soon");
            mouseClick(findChild(page, "comingSoon.back"));
            tryCompare(nav, "depth", 1);
        }
    }
}
