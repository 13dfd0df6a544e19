import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Testing

// The kit's text field: the owner keeps the text, the border of each state, and what assistive
// technology reads of a field that hides its text (never a typed character while hidden), of the
// payment-password cells (the count only) and of a drawn amount field (the amount).
Item {
    id: root
    width: 400
    height: 400

    ThemeSettings { id: settings }
    ThemeScope.settings: settings

    Component {
        id: fieldComponent
        AppTextField {
            id: field
            width: 360
            label: "新密码"
            onEdited: text => field.text = text.slice(0, 8)

            AppButton {
                objectName: "eye"
                label: "显示"
                onClicked: field.hidden = !field.hidden
            }
        }
    }

    Component {
        id: cellsComponent
        PinCells { width: 360 }
    }

    Component {
        id: drawnComponent
        DrawnField { width: 360; label: "充值金额"; prefix: "¥" }
    }

    TestCase {
        name: "AppTextField"
        when: windowShown

        // Letters that no label, message or mask of these screens holds.
        readonly property string secret: "qz7#jx"

        function makeField(properties) {
            const field = createTemporaryObject(fieldComponent, root, properties);
            verify(field);
            return field;
        }

        function type(field, text) {
            field.forceInputFocus();
            for (const character of text)
                keyClick(character);
        }

        function test_theOwnerKeepsTheText() {
            const field = makeField({});
            type(field, "abcdefghij");
            compare(field.text, "abcdefgh", "the owner clipped the edit");
            compare(field.input.text, "abcdefgh", "the field shows what the owner kept");
            field.text = "";
            compare(field.input.text, "", "an owner's write reaches the input");
        }

        function test_hiddenTextNeverReachesAssistiveTechnology_data() {
            return [
                { tag: "hidden", error: "", show: false, hideAgain: false },
                { tag: "shown and hidden again", error: "", show: true, hideAgain: true },
                { tag: "hidden with an error", error: "两次输入的密码不一致", show: false, hideAgain: false },
                { tag: "shown and hidden again with an error", error: "密码长度不能超过 245 字节", show: true,
                  hideAgain: true },
            ];
        }

        function test_hiddenTextNeverReachesAssistiveTechnology(data) {
            const field = makeField({ hidden: true });
            type(field, secret);
            field.error = data.error;
            if (data.show) {
                mouseClick(findChild(field, "eye"));
                verify(!field.hidden);
            }
            if (data.hideAgain)
                mouseClick(findChild(field, "eye"));
            verify(field.hidden);

            compare(Accessibility.leaks(field, secret), []);
            const node = Accessibility.read(field.input);
            compare(node.role, Accessible.EditableText);
            verify(node.passwordEdit, "read as a password field");
            compare(node.name, "新密码", "with its label");
            compare(node.description, data.error);
            compare(node.value, "••••••", "the dots, one per character");
            compare(node.text, "••••••");
        }

        function test_shownTextMayBeRead() {
            const field = makeField({ hidden: true });
            type(field, secret);
            field.hidden = false;
            const node = Accessibility.read(field.input);
            verify(!node.passwordEdit);
            compare(node.value, secret);
            compare(node.text, secret);
            compare(node.name, "新密码");
            field.hidden = true;
            compare(Accessibility.read(field.input).value, "••••••", "hidden again at once");
        }

        function test_anEmptyFieldIsStillOnScreenForAssistiveTechnology() {
            // The input is transparent until the label floats; the node is there all the same.
            const field = makeField({});
            const node = Accessibility.read(field.input);
            compare(node.name, "新密码");
            compare(node.value, "");
        }

        function test_paymentPasswordCellsGiveTheCountOnly() {
            const cells = createTemporaryObject(cellsComponent, root, { count: 4, active: true });
            verify(cells);
            const readings = Accessibility.readAll(cells).filter(reading => !reading.ignored);
            compare(readings.length, 1, "one node for the row");
            compare(readings[0].name, "6 位支付密码");
            compare(readings[0].description, "已输入 4 位");
            compare(readings[0].value, "");
            compare(readings[0].text, "");
        }

        function test_drawnFieldGivesTheAmount() {
            const drawn = createTemporaryObject(drawnComponent, root, { value: "12.5" });
            verify(drawn);
            const readings = Accessibility.readAll(drawn).filter(reading => !reading.ignored);
            compare(readings.length, 1, "one node for the field");
            compare(readings[0].name, "充值金额");
            compare(readings[0].description, "12.5");
            verify(readings[0].readOnly);
        }
    }
}
