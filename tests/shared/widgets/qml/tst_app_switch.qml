import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets
import Qihe.Testing

// The kit's switch shows its owner's value and never flips itself: a tap asks for the other
// value, an owner that refuses (or a confirmation that was cancelled) leaves it where it was, a
// disabled switch asks for nothing, and assistive technology reads the owner's value.
Item {
    id: root
    width: 200
    height: 100

    ThemeSettings { id: settings }
    ThemeScope.settings: settings

    Component {
        id: switchComponent
        AppSwitch {
            text: "匿名异常诊断上报"
        }
    }

    TestCase {
        name: "AppSwitch"
        when: windowShown

        function test_asksAndWaitsForItsOwner() {
            const control = createTemporaryObject(switchComponent, root);
            const asked = [];
            control.toggleRequested.connect(value => asked.push(value));

            mouseClick(control);
            compare(asked, [true]);
            verify(!control.checked, "a refused change leaves it off");
            compare(Accessibility.read(control).checked, false);

            control.checked = true; // the owner took it
            compare(Accessibility.read(control).checked, true);
            mouseClick(control);
            compare(asked, [true, false]);
            verify(control.checked);
        }

        function test_disabledAsksNothing() {
            const control = createTemporaryObject(switchComponent, root, { enabled: false, checked: true });
            let asked = 0;
            control.toggleRequested.connect(() => ++asked);
            mouseClick(control);
            compare(asked, 0);
            const node = Accessibility.read(control);
            verify(node.checkable);
            verify(node.checked);
            compare(node.name, "匿名异常诊断上报");
        }
    }
}
