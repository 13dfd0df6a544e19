pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// Shows one content at a time and animates the change when its key changes.
//
//   ContentSwitcher {
//       contentKey: controller.phase            // a new key (or component) starts a switch
//       sourceComponent: controller.phase === "form" ? formView : doneView
//       duration: AppMotion.reduced ? 0 : 400   // 0 switches at once
//       transition: MotionMath.Sequential       // FadeThrough, Sequential, Handoff, FadeScale
//       direction: 1; distance: 24              // sequential only: +1 from the right, -1 from the left
//       enterCurve: "easeOutCubic"; leaveCurve: "easeInCubic"   // AppMotion.ease names
//   }
//
// The new content enters with a value running 0 → 1 over `duration`, shaped by `enterCurve`,
// while the old one leaves with a value running from where it stands back to 0, shaped by
// `leaveCurve`; the new content is stacked on top. Each content fills the switcher; the
// switcher's implicit size is the largest of the contents it shows. The switch happens once per
// event-loop turn, so a key and a component changed together make one switch. The first content
// shows at once. Reduced motion is the users' call: they pass a duration of 0.
//
// A content that shows live data reads it from `shown`, not from the model: with `contentData`
// set, each content is made with it as its `shown` property (every component then declares
// `property var shown`) and follows it while it is current, so the leaving copy keeps the data
// it showed instead of already showing the new one.
//
//   contentData: ({ payload: model.payload })   // content: Text { property var shown; text: shown.payload }
Item {
    id: switcher

    /// Identity of the content; a change (or a change of `sourceComponent`) switches.
    property var contentKey
    /// Builds the content; instantiated once per switch, in the context it was declared in.
    property Component sourceComponent
    property int duration: 0
    property int transition: MotionMath.FadeThrough
    property string enterCurve: "linear"
    property string leaveCurve: "linear"
    /// Sequential switches: -1, 0 or 1, and the distance in points.
    property int direction: 0
    property real distance: 24
    /// The data of the current content (see above); undefined: contents are made without it.
    property var contentData
    /// The content of the current key (null before the first switch or without a component).
    readonly property Item currentItem: d.current ? d.current.content : null

    implicitWidth: {
        let widest = 0;
        for (let i = 0; i < stack.children.length; ++i)
            widest = Math.max(widest, stack.children[i].implicitWidth);
        return widest;
    }
    implicitHeight: {
        let tallest = 0;
        for (let i = 0; i < stack.children.length; ++i)
            tallest = Math.max(tallest, stack.children[i].implicitHeight);
        return tallest;
    }

    onContentKeyChanged: Qt.callLater(d.sync) // qmllint disable
    onSourceComponentChanged: Qt.callLater(d.sync) // qmllint disable
    onContentDataChanged: Qt.callLater(d.sync) // qmllint disable
    Component.onCompleted: d.sync()

    QtObject {
        id: d

        property ContentSlot current: null
        property var shownKey
        property Component shownComponent: null
        property bool started: false
        property int order: 0

        function sync() {
            if (started && shownKey === switcher.contentKey && shownComponent === switcher.sourceComponent) {
                if (current && current.content && switcher.contentData !== undefined)
                    current.content["shown"] = switcher.contentData;
                return;
            }
            const first = !started;
            started = true;
            shownKey = switcher.contentKey;
            shownComponent = switcher.sourceComponent;
            const animated = !first && switcher.duration > 0;
            const shown = [];
            for (let i = 0; i < stack.children.length; ++i)
                shown.push(stack.children[i]);
            for (const old of shown) {
                if (!old.leaving)
                    old.leave(animated ? switcher.duration : 0);
            }
            const slot = slotComponent.createObject(stack, { z: ++order, t: animated ? 0 : 1 });
            if (switcher.sourceComponent) {
                const content = switcher.contentData === undefined
                    ? switcher.sourceComponent.createObject(slot)
                    : switcher.sourceComponent.createObject(slot, { shown: switcher.contentData });
                if (content)
                    content.anchors.fill = slot;
                slot.content = content;
            }
            current = slot;
            if (animated)
                slot.enter(switcher.duration);
        }
    }

    Item {
        id: stack
        anchors.fill: parent
    }

    component ContentSlot: Item {
        id: slot

        property Item content: null
        /// The run's linear value: 0 → 1 while entering, back to 0 while leaving.
        property real t: 1
        property bool leaving: false
        readonly property real value: AppMotion.ease(leaving ? switcher.leaveCurve : switcher.enterCurve, t)

        function enter(duration: int) {
            run.stop();
            run.to = 1;
            run.duration = duration * (1 - t);
            run.start();
        }

        function leave(duration: int) {
            leaving = true;
            run.stop();
            if (duration <= 0 || t <= 0) {
                slot.destroy();
                return;
            }
            run.to = 0;
            run.duration = duration * t;
            run.start();
        }

        anchors.fill: parent
        implicitWidth: content ? content.implicitWidth : 0
        implicitHeight: content ? content.implicitHeight : 0
        opacity: MotionMath.transitionOpacity(switcher.transition, value, leaving)
        scale: MotionMath.transitionScale(switcher.transition, value, leaving)
        transform: Translate {
            x: MotionMath.transitionOffset(switcher.transition, slot.value, slot.leaving, switcher.direction,
                                           switcher.distance)
        }

        NumberAnimation {
            id: run
            target: slot
            property: "t"
            onFinished: {
                if (slot.leaving)
                    slot.destroy();
            }
        }
    }

    Component {
        id: slotComponent
        ContentSlot {}
    }
}
