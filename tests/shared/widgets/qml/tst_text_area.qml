import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets

// The kit's multi-line field: the owner keeps the text, typing stops at the limit counted in
// characters (a character beyond the BMP counts once) and the counter follows; a one-line field
// drops line breaks and reports Enter.
Item {
    id: root
    width: 400
    height: 400

    ThemeSettings { id: settings }
    ThemeScope.settings: settings

    Component {
        id: areaComponent
        AppTextArea {
            id: area
            objectName: "area"
            width: 360
            label: "问题描述"
            maxLength: 5
            maxLines: 3
            onEdited: text => area.text = text
        }
    }

    TestCase {
        name: "AppTextArea"
        when: windowShown

        function make(properties) {
            const area = createTemporaryObject(areaComponent, root, properties);
            verify(area);
            return area;
        }

        function test_limitAndCounter_data() {
            return [
                { tag: "under the limit", typed: "课表", kept: "课表", counter: "2/5" },
                { tag: "over the limit", typed: "abcdefg", kept: "abcde", counter: "5/5" },
                { tag: "pairs count once", typed: "😀😀😀😀😀😀", kept: "😀😀😀😀😀", counter: "5/5" },
                { tag: "a pair is not cut", typed: "abcd😀😀", kept: "abcd😀", counter: "5/5" }
            ];
        }

        function test_limitAndCounter(data) {
            const area = make({});
            area.forceInputFocus();
            area.input.insert(0, data.typed);
            compare(area.text, data.kept);
            compare(area.input.text, data.kept);
            compare(findChild(area, "area.counter").text, data.counter);
        }

        function test_ownerKeepsTheText() {
            const area = make({ text: "原文" });
            compare(area.input.text, "原文");
            area.text = "";
            compare(area.input.text, "");
            compare(findChild(area, "area.counter").text, "0/5");
        }

        function test_oneLineDropsLineBreaks() {
            const area = make({ multiLine: false, maxLength: 20 });
            const accepted = createTemporaryQmlObject("import QtTest; SignalSpy {}", root);
            accepted.target = area;
            accepted.signalName = "accepted";
            area.forceInputFocus();
            area.input.insert(0, "qq\n10001");
            compare(area.text, "qq10001");
            keyClick(Qt.Key_Return);
            compare(accepted.count, 1);
            compare(area.text, "qq10001");
        }

        function test_growsToItsLines() {
            const area = make({ maxLength: 0 });
            const oneLine = area.implicitHeight;
            area.forceInputFocus();
            area.input.insert(0, "一\n二");
            tryVerify(() => area.implicitHeight > oneLine);
            const twoLines = area.implicitHeight;
            // At most three lines show; more scroll inside.
            area.input.insert(area.input.length, "\n三\n四\n五");
            tryVerify(() => area.implicitHeight > twoLines);
            const threeLines = area.implicitHeight;
            area.input.insert(area.input.length, "\n六");
            wait(50);
            compare(area.implicitHeight, threeLines);
            compare(findChild(area, "area.counter").visible, false);
        }
    }
}
