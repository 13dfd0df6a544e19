import QtQuick
import QtTest
import Qihe.Theme
import Qihe.Widgets

// The motion kit's pieces and their reduced-motion rules.
Item {
    id: root
    width: 400
    height: 400

    ThemeSettings {
        id: darkSettings
        Component.onCompleted: setModeIndex(2)
    }

    Column {
        id: column
        width: 200

        Skeleton {
            id: skeleton
            height: 20
            radius: 6
        }
        Skeleton {
            id: tinted
            height: 20
            color: "#38ffffff"
        }
        Item {
            width: 200
            height: 20
            ThemeScope.settings: darkSettings
            Skeleton {
                id: darkSkeleton
                height: 20
            }
        }
    }

    FadeIndexedStack {
        id: tabs
        y: 100
        width: 200
        height: 100

        Rectangle {
            id: home
            property int taps: 0
            MouseArea {
                anchors.fill: parent
                onClicked: ++home.taps
            }
        }
        Rectangle {
            id: card
            property string draft: "kept"
        }
        Rectangle {
            id: mine
        }
    }

    PressScale {
        id: press
        x: 250
        y: 0
        width: 100
        height: 50

        MouseArea {
            id: pressTarget
            property int clicks: 0
            anchors.fill: parent
            onClicked: ++clicks
        }
    }

    property real entrance: 0

    StaggeredReveal {
        id: early
        x: 250
        y: 100
        width: 100
        height: 40
        progress: root.entrance
        index: 0
        rise: 14
        delay: 0.17142857142857143
        step: 0.08
        Rectangle {
            anchors.fill: parent
        }
    }
    StaggeredReveal {
        id: late
        x: 250
        y: 150
        width: 100
        height: 40
        progress: root.entrance
        index: 9
        rise: 12
        scaleFrom: 0.9
        delay: 0.14634146341463414
        step: 0.055
        Rectangle {
            anchors.fill: parent
        }
    }

    ShakeTransition {
        id: shake
        x: 250
        y: 200
        width: 100
        height: 40
        Rectangle {
            anchors.fill: parent
        }
    }

    CountUpText {
        id: balance
        y: 250
        prefix: "¥"
        placeholder: "—"
        style: ThemeScope.theme.headlineSmall
    }
    CountUpText {
        id: reading
        y: 300
        suffix: " 度"
        placeholder: "--"
        style: ThemeScope.theme.titleLarge
        suffixStyle: ThemeScope.theme.bodyMedium
    }

    function texts(item) {
        const found = [];
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (child.text !== undefined && child.visible)
                found.push(child.text);
        }
        return found.join("|");
    }

    TestCase {
        name: "MotionKit"
        when: windowShown

        function cleanup() {
            AppMotion.reduced = false;
            tabs.index = 0;
            tryCompare(tabs, "progress", 1);
            mouseRelease(press, 50, 25);
            press.pressEnabled = true;
            balance.value = undefined;
            reading.value = undefined;
        }

        function test_skeletonColours() {
            compare(skeleton.width, 200);
            compare(skeleton.color, ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.08));
            compare(tinted.color, Qt.color("#38ffffff"));
            compare(darkSkeleton.color, darkSkeleton.ThemeScope.theme.alpha(darkSkeleton.ThemeScope.theme.onSurface, 0.08));
            verify(darkSkeleton.color !== skeleton.color);
        }

        function test_skeletonPulseAndReducedMotion() {
            verify(skeleton.pulsing);
            tryVerify(() => skeleton.opacity > 0.8);
            tryVerify(() => skeleton.opacity < 0.6, 3000);
            verify(skeleton.opacity >= 0.45);

            AppMotion.reduced = true;
            verify(!skeleton.pulsing);
            compare(skeleton.opacity, 0.7);

            AppMotion.reduced = false;
            verify(skeleton.pulsing);
            tryVerify(() => skeleton.opacity !== 0.7);
        }

        function test_skeletonPausesWhileHidden() {
            skeleton.visible = false;
            verify(!skeleton.pulsing);
            skeleton.visible = true;
            verify(skeleton.pulsing);
        }

        function test_stackKeepsEveryPage() {
            compare(home.parent.parent, tabs);
            compare(card.parent.parent, tabs);
            compare(mine.parent.parent, tabs);
            verify(home.parent.visible);
            verify(!card.parent.visible);
            verify(!mine.parent.visible);
            compare(home.width, 200);

            tabs.index = 1;
            card.draft = "edited";
            tryCompare(tabs, "progress", 1);
            verify(card.parent.visible && card.parent.enabled);
            compare(card.parent.opacity, 1);
            verify(!card.parent.Accessible.ignored);
            // The page left behind stays alive but hidden, unreachable and ignored.
            verify(!home.parent.visible && !home.parent.enabled);
            verify(home.parent.Accessible.ignored);

            tabs.index = 0;
            tryCompare(tabs, "progress", 1);
            compare(card.draft, "edited");
        }

        function test_stackFadesBetweenPages() {
            tabs.index = 2;
            compare(tabs.previousIndex, 0);
            verify(tabs.progress < 1);
            // The old page fades out first, the new one rises in later from 8 points down.
            verify(home.parent.visible);
            verify(!home.parent.enabled);
            compare(home.parent.opacity, 1);
            compare(mine.parent.opacity, 0);
            compare(mine.parent.transform[0].y, 8);
            tryVerify(() => tabs.progress > 0.35);
            compare(home.parent.opacity, 0);
            verify(!home.parent.visible);
            tryCompare(tabs, "progress", 1);
            compare(mine.parent.opacity, 1);
            compare(mine.parent.transform[0].y, 0);
        }

        function test_stackSwitchTwiceRestarts() {
            tabs.index = 1;
            tryVerify(() => tabs.progress > 0.3);
            tabs.index = 2;
            compare(tabs.previousIndex, 1);
            verify(tabs.progress < 0.3);
            verify(card.parent.visible);
            verify(!home.parent.visible);
            tryCompare(tabs, "progress", 1);
        }

        function test_stackSameIndexDoesNothing() {
            tabs.index = 1;
            tryCompare(tabs, "progress", 1);
            tabs.index = 1;
            compare(tabs.progress, 1);
            compare(tabs.previousIndex, 0);
        }

        function test_stackUnderReducedMotionSwitchesAtOnce() {
            AppMotion.reduced = true;
            tabs.index = 1;
            compare(tabs.progress, 1);
            compare(tabs.previousIndex, -1);
            compare(card.parent.opacity, 1);
            verify(!home.parent.visible);
        }

        function test_stackInactivePagesIgnoreInput() {
            mouseClick(tabs, 100, 50);
            compare(home.taps, 1);
            tabs.index = 1;
            tryCompare(tabs, "progress", 1);
            mouseClick(tabs, 100, 50);
            compare(home.taps, 1);
        }

        function test_pressScales_data() {
            return [
                { tag: "enabled", enabled: true, reduced: false, scale: 0.97 },
                { tag: "disabled never scales", enabled: false, reduced: false, scale: 1 },
                { tag: "reduced motion never scales", enabled: true, reduced: true, scale: 1 },
            ];
        }

        function test_pressScales(data) {
            press.pressEnabled = data.enabled;
            AppMotion.reduced = data.reduced;
            mousePress(press, 50, 25);
            compare(press.pressed, data.enabled);
            tryCompare(press, "scale", data.scale);
            mouseRelease(press, 50, 25);
            verify(!press.pressed);
            tryCompare(press, "scale", 1);
        }

        function test_pressPassesTheTapOn() {
            const before = pressTarget.clicks;
            mousePress(press, 50, 25);
            verify(pressTarget.pressed);
            mouseRelease(press, 50, 25);
            compare(pressTarget.clicks, before + 1);
        }

        function test_staggeredReveal() {
            root.entrance = 0;
            compare(early.opacity, 0);
            compare(early.transform[0].y, 14);
            compare(late.scale, 0.9);
            root.entrance = 0.17142857142857143;
            compare(early.opacity, 0);
            root.entrance = 0.4;
            verify(early.opacity > 0 && early.opacity < 1);
            // Index 9 × 0.055 would start past 0.55: it starts at 0.55 and still finishes.
            root.entrance = 0.55;
            compare(late.opacity, 0);
            root.entrance = 0.6;
            verify(late.opacity > 0);
            root.entrance = 1;
            compare(early.opacity, 1);
            compare(late.opacity, 1);
            compare(late.scale, 1);
            compare(early.transform[0].y, 0);
            compare(late.transform[0].y, 0);
        }

        function test_shake() {
            shake.progress = 0;
            compare(shake.transform[0].x, 0);
            shake.progress = 0.25;
            fuzzyCompare(shake.transform[0].x, -6, 1e-9);
            shake.progress = 1;
            fuzzyCompare(shake.transform[0].x, 0, 1e-9);
        }

        function test_countUpWithoutValue() {
            compare(root.texts(balance), "¥—");
            compare(balance.Accessible.name, "¥—");
            compare(root.texts(reading), "-- 度");
        }

        function test_countUpCounts() {
            balance.value = 12.5;
            compare(balance.Accessible.name, "¥12.50");
            // Counting from 0: the first frames show less than the value.
            verify(root.texts(balance) !== "¥12.50");
            tryVerify(() => root.texts(balance) === "¥12.50", 3000);
            // A later value counts on from the figure shown.
            balance.value = 20;
            compare(root.texts(balance), "¥12.50");
            tryVerify(() => root.texts(balance) !== "¥12.50", 3000);
            verify(root.texts(balance) > "¥12.50");
            tryVerify(() => root.texts(balance) === "¥20.00", 3000);
            compare(balance.Accessible.name, "¥20.00");
        }

        function test_countUpUnderReducedMotionJumps() {
            AppMotion.reduced = true;
            reading.value = 86.4;
            compare(root.texts(reading), "86.40| 度");
            compare(reading.Accessible.name, "86.40 度");
        }
    }
}
