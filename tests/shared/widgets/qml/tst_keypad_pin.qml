import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets

// The payment-password cells: which cell is outlined and holds the caret, the error outline, the
// dots popping in (and not under reduced motion), taps and what is read out.
Item {
    id: root
    width: 400
    height: 200

    ThemeSettings { id: settings }
    ThemeScope.settings: settings

    Component {
        id: cellsComponent
        PinCells { width: 360 }
    }

    SignalSpy { id: tapSpy; signalName: "tap" }

    TestCase {
        name: "PinCells"
        when: windowShown

        function cleanup() {
            AppMotion.reduced = false;
        }

        function makeCells(properties) {
            const cells = createTemporaryObject(cellsComponent, root, properties);
            verify(cells);
            tapSpy.clear();
            tapSpy.target = cells;
            return cells;
        }

        function cell(cells, index) {
            const found = findChild(cells, "pin.cell." + index);
            verify(found, "no cell " + index);
            return found;
        }

        // One character per cell: "p" outlined in primary, "e" in the error colour, "-" glass edge.
        function outlines(cells) {
            const theme = cells.ThemeScope.theme;
            let text = "";
            for (let i = 0; i < cells.length; ++i) {
                const c = cell(cells, i);
                if (Qt.colorEqual(c.borderColor, theme.error) && c.borderWidth === 1.5)
                    text += "e";
                else if (Qt.colorEqual(c.borderColor, theme.primary) && c.borderWidth === 1.5)
                    text += "p";
                else if (Qt.colorEqual(c.borderColor, theme.glassEdge(1)) && c.borderWidth === 1)
                    text += "-";
                else
                    text += "?";
            }
            return text;
        }

        function dots(cells) {
            let text = "";
            for (let i = 0; i < cells.length; ++i)
                text += findChild(cells, "pin.filled." + i) ? "o" : ".";
            return text;
        }

        function caretCell(cells) {
            for (let i = 0; i < cells.length; ++i) {
                if (findChild(cell(cells, i), "pin.caret"))
                    return i;
            }
            return -1;
        }

        function test_states_data() {
            return [
                { tag: "empty, active", count: 0, active: true, error: false,
                  outlines: "p-----", dots: "......", caret: 0 },
                { tag: "four, active", count: 4, active: true, error: false,
                  outlines: "----p-", dots: "oooo..", caret: 4 },
                { tag: "full, active: last outlined, no caret", count: 6, active: true, error: false,
                  outlines: "-----p", dots: "oooooo", caret: -1 },
                { tag: "four, inactive", count: 4, active: false, error: false,
                  outlines: "------", dots: "oooo..", caret: -1 },
                { tag: "error, two", count: 2, active: true, error: true,
                  outlines: "eeeeee", dots: "oo....", caret: 2 },
                { tag: "error, full", count: 6, active: true, error: true,
                  outlines: "eeeeee", dots: "oooooo", caret: -1 },
                { tag: "error, inactive", count: 0, active: false, error: true,
                  outlines: "eeeeee", dots: "......", caret: -1 },
            ];
        }

        function test_states(data) {
            const cells = makeCells({ count: data.count, active: data.active, error: data.error });
            compare(outlines(cells), data.outlines);
            compare(dots(cells), data.dots);
            compare(caretCell(cells), data.caret);
        }

        function test_followsTyping() {
            const cells = makeCells({ active: true });
            for (let count = 1; count <= 6; ++count) {
                cells.count = count;
                compare(dots(cells), "o".repeat(count) + ".".repeat(6 - count));
                compare(caretCell(cells), count < 6 ? count : -1);
            }
            cells.count = 3;
            compare(dots(cells), "ooo...");
            compare(outlines(cells), "---p--");
        }

        function test_squareCells() {
            const cells = makeCells({});
            const size = (360 - 5 * 8) / 6;
            compare(cells.height, size);
            for (let i = 0; i < 6; ++i) {
                compare(cell(cells, i).width, size);
                compare(cell(cells, i).height, size);
                compare(cell(cells, i).radius, 12);
                compare(cell(cells, i).mapToItem(cells, 0, 0).x, i * (size + 8));
            }
        }

        function test_dotPopsIn() {
            const cells = makeCells({ active: true });
            cells.count = 1;
            const dot = findChild(cells, "pin.filled.0");
            verify(dot.scale < 1);
            compare(dot.width, 12);
            compare(Qt.colorEqual(dot.color, cells.ThemeScope.theme.onSurface), true);
            tryCompare(dot, "scale", 1, 1000);
            // An earlier dot does not pop again when the next one shows up.
            cells.count = 2;
            compare(findChild(cells, "pin.filled.0"), dot);
            compare(dot.scale, 1);
            verify(findChild(cells, "pin.filled.1").scale < 1);
        }

        function test_reducedMotionDotsAtFullSize() {
            AppMotion.reduced = true;
            const cells = makeCells({ active: true });
            cells.count = 2;
            compare(findChild(cells, "pin.filled.1").scale, 1);
            compare(findChild(cells, "pin.filled.0").scale, 1);
        }

        function test_taps_data() {
            return [
                { tag: "enabled", enabled: true, taps: 1 },
                { tag: "disabled", enabled: false, taps: 0 },
            ];
        }

        function test_taps(data) {
            const cells = makeCells({ enabled: data.enabled });
            mouseClick(cells, 8, cells.height / 2);
            mouseClick(cells, cells.width - 8, cells.height / 2);
            compare(tapSpy.count, 2 * data.taps);
        }

        function test_spoken() {
            const cells = makeCells({ count: 3 });
            compare(cells.Accessible.name, "6 位支付密码");
            compare(cells.Accessible.description, "已输入 3 位");
            cells.count = 6;
            compare(cells.Accessible.description, "已输入 6 位");
        }
    }
}
