import QtQuick
import QtTest
import Qihe.Widgets

// The content switcher: one content per key, the switch animated by the chosen transition.
Item {
    id: root
    width: 300
    height: 200

    property string phase: "form"
    property int made: 0
    property string term: "a"
    property string figure: "1"

    Component {
        id: formView
        Rectangle {
            objectName: "form"
            implicitWidth: 120
            implicitHeight: 40
            Component.onCompleted: ++root.made
        }
    }
    Component {
        id: doneView
        Rectangle {
            objectName: "done"
            implicitWidth: 80
            implicitHeight: 60
            Component.onCompleted: ++root.made
        }
    }

    ContentSwitcher {
        id: switcher
        anchors.fill: parent
        contentKey: root.phase
        sourceComponent: root.phase === "form" ? formView : doneView
    }

    // A content that shows live data takes it from `shown`.
    ContentSwitcher {
        id: figureSwitcher
        width: 100
        height: 40
        contentKey: root.term
        contentData: root.figure
        sourceComponent: Text {
            property var shown
            objectName: "figure"
            text: shown
        }
    }

    SignalSpy {
        id: switched
        target: switcher
        signalName: "currentItemChanged"
    }

    TestCase {
        name: "ContentSwitcher"
        when: windowShown

        function init() {
            switcher.duration = 0;
            switcher.transition = MotionMath.FadeThrough;
            switcher.direction = 0;
            switcher.enterCurve = "linear";
            switcher.leaveCurve = "linear";
            root.phase = "form";
            tryVerify(() => switcher.currentItem && switcher.currentItem.objectName === "form");
            tryVerify(() => findChild(switcher, "done") === null);
            root.made = 0;
            switched.clear();
        }

        // Switches to `phase` and returns as soon as the new content is in place.
        function switchTo(phase) {
            root.phase = phase;
            switched.wait();
        }

        // The animated holder of a content.
        function slotOf(name) {
            const content = findChild(switcher, name);
            return content ? content.parent : null;
        }

        // The leaving copy keeps the figure it was showing; the current one follows the data.
        function test_eachCopyKeepsItsData() {
            figureSwitcher.duration = 0;
            root.term = "a";
            root.figure = "1";
            tryCompare(figureSwitcher.currentItem, "text", "1");
            root.figure = "2";
            tryCompare(figureSwitcher.currentItem, "text", "2");
            const leaving = figureSwitcher.currentItem;
            figureSwitcher.duration = 400;
            root.term = "b";
            root.figure = "3";
            tryVerify(() => figureSwitcher.currentItem !== leaving);
            compare(figureSwitcher.currentItem.text, "3");
            verify(leaving.parent.leaving);
            compare(leaving.text, "2");
            figureSwitcher.duration = 0;
        }

        function test_firstContentShowsAtOnce() {
            const slot = slotOf("form");
            verify(slot);
            compare(slot.opacity, 1);
            compare(slot.scale, 1);
            // The content fills the switcher, whose implicit size is the content's.
            compare(switcher.currentItem.width, 300);
            compare(switcher.implicitWidth, 120);
        }

        function test_zeroDurationSwitchesAtOnce() {
            switchTo("done");
            compare(switcher.currentItem.objectName, "done");
            tryVerify(() => slotOf("form") === null);
            compare(slotOf("done").opacity, 1);
        }

        function test_keyAndComponentTogetherSwitchOnce() {
            switcher.duration = 200;
            switchTo("done");
            compare(switcher.currentItem.objectName, "done");
            compare(root.made, 1);
            tryVerify(() => slotOf("form") === null, 5000);
            // A new key with the same component is a new content too.
            switcher.duration = 0;
            switcher.contentKey = "other";
            tryCompare(root, "made", 2);
            switcher.contentKey = Qt.binding(() => root.phase);
        }

        function test_sequentialHandsOver() {
            switcher.duration = 3000;
            switcher.transition = MotionMath.Sequential;
            switcher.direction = 1;
            switchTo("done");
            const entering = slotOf("done");
            const leaving = slotOf("form");
            verify(leaving.leaving);
            verify(entering.z > leaving.z);
            // Early on only the old content shows; the new one waits, off to the right.
            verify(entering.t < 0.3);
            compare(entering.opacity, 0);
            verify(leaving.opacity > 0);
            verify(entering.transform[0].x > 20);
            tryVerify(() => entering.opacity > 0, 4000);
            compare(leaving.opacity, 0);
            tryVerify(() => slotOf("form") === null, 4000);
            tryCompare(entering, "t", 1, 4000);
            compare(entering.opacity, 1);
            compare(entering.transform[0].x, 0);
        }

        function test_handoffShowsTheNewContentAtOnce() {
            switcher.duration = 3000;
            switcher.transition = MotionMath.Handoff;
            switchTo("done");
            compare(slotOf("done").opacity, 1);
            compare(slotOf("done").scale, 1);
            verify(slotOf("form").opacity > 0);
            tryVerify(() => slotOf("form").opacity === 0, 4000);
            tryVerify(() => slotOf("form") === null, 4000);
        }

        function test_switchBackMidwayLeavesFromWhereItStands() {
            switcher.duration = 3000;
            switchTo("done");
            const half = slotOf("done");
            tryVerify(() => half.t > 0.2, 3000);
            switchTo("form");
            verify(half.leaving);
            // The interrupted content runs back from where it stood, not from 1.
            verify(half.t > 0.1 && half.t < 1);
            compare(switcher.currentItem.objectName, "form");
            tryVerify(() => slotOf("done") === null, 4000);
        }
    }
}
