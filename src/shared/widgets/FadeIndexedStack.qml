pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The home shell's tab container: every page stays alive, one is shown.
//
//   FadeIndexedStack {
//       index: shell.tab
//       HomeTab {}          // pages are declared inside, in order
//       CardTab {}
//       MineTab {}
//   }
//
// Public: `index` (the page shown), the pages as children; read-only `previousIndex` (-1 when
// none) and `progress` (the switch's run, 1 when at rest).
// Pages fill the stack (clipped to it) and keep their state while hidden. On a change of
// `index` the old page fades out during the first 105 ms while the new one fades in from 75 ms
// to 300 ms and rises 8 points into place; under reduced motion the new page shows at once.
// Inactive pages ignore input, are hidden from accessibility (invisible once faded out), and
// their own animations pause while they are invisible.
Item {
    id: stack

    default property list<Item> pages
    property int index: 0
    readonly property int previousIndex: d.previous
    readonly property real progress: d.progress

    clip: true

    onIndexChanged: d.switchTo(index)
    Component.onCompleted: {
        d.shown = index;
        d.ready = true;
    }

    QtObject {
        id: d

        property bool ready: false
        property int shown: 0
        property int previous: -1
        property real progress: 1

        function switchTo(next: int) {
            if (!ready) {
                shown = next;
                return;
            }
            if (next === shown)
                return;
            run.stop();
            if (AppMotion.reduced) {
                previous = -1;
                progress = 1;
            } else {
                previous = shown;
                progress = 0;
                run.start();
            }
            shown = next;
        }
    }

    NumberAnimation {
        id: run
        target: d
        property: "progress"
        from: 0
        to: 1
        duration: 300
    }

    Repeater {
        model: stack.pages.length

        delegate: Item {
            id: tab

            required property int index
            readonly property bool active: index === d.shown
            readonly property real rise: active ? MotionMath.tabFadeIn(d.progress) : 1

            anchors.fill: parent
            opacity: active ? MotionMath.tabFadeIn(d.progress)
                            : index === d.previous ? MotionMath.tabFadeOut(d.progress) : 0
            visible: active || opacity > 0
            enabled: active
            Accessible.ignored: !active
            transform: Translate {
                y: (1 - tab.rise) * 8
            }

            Component.onCompleted: {
                const page = stack.pages[index];
                page.parent = tab;
                page.anchors.fill = tab;
            }
        }
    }
}
