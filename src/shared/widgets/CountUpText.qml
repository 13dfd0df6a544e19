pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// A figure that counts up to its value: balances, readings, grade points.
//
//   CountUpText {
//       value: card.hasBalance ? card.balance : undefined   // a number, or nothing for the placeholder
//       placeholder: "—"
//       prefix: "¥"; suffix: " 元"
//       style: ThemeScope.theme.headlineSmall; suffixStyle: ThemeScope.theme.bodyMedium
//   }
//
// Public: `value` (a finite number, or anything else for none), `placeholder`, `decimals`
// (default 2), `prefix`, `suffix`, `style` and `suffixStyle` (type-scale styles), `color` and
// `suffixColor`; `countFromZero` (default true): false shows the first value at once (a copy of
// a figure already counted elsewhere).
// Without a value it shows prefix + placeholder + suffix as plain text. With one it counts with
// ease-out quart over 900 ms, from 0 when the value first arrives and from the number shown
// when it changes later (at once under reduced motion), one line in tabular figures, ellipsised
// when too long. Accessibility reads only the final figure: prefix + value + suffix.
Item {
    id: counter

    property var value
    property string placeholder
    property int decimals: 2
    property string prefix
    property string suffix
    property var style: ThemeScope.theme.bodyLarge
    property var suffixStyle: style
    property color color: ThemeScope.theme.onSurface
    property color suffixColor: color
    property bool countFromZero: true
    readonly property bool hasValue: typeof value === "number" && isFinite(value)

    implicitWidth: number.implicitWidth + (tail.visible ? tail.implicitWidth : 0)
    implicitHeight: Math.max(number.implicitHeight, tail.visible ? tail.implicitHeight : 0)
    Accessible.role: Accessible.StaticText
    Accessible.name: hasValue ? MotionMath.figureText(prefix, value, suffix, decimals)
                              : prefix + placeholder + suffix

    onValueChanged: d.retarget()
    Component.onCompleted: d.retarget()

    QtObject {
        id: d

        property real shown: 0
        property bool counting: false

        function retarget() {
            // Read the value itself: `hasValue` may not have caught up yet.
            const target = counter.value;
            if (typeof target !== "number" || !isFinite(target)) {
                run.stop();
                counting = false;
                return;
            }
            if (counting && (run.running ? run.to === target : shown === target))
                return;
            const first = !counting;
            const from = counting ? shown : 0;
            counting = true;
            run.stop();
            if (AppMotion.reduced || (first && !counter.countFromZero)) {
                shown = target;
                return;
            }
            run.from = from;
            run.to = target;
            run.start();
        }
    }

    NumberAnimation {
        id: run
        target: d
        property: "shown"
        duration: 900
        easing.type: Easing.Bezier
        easing.bezierCurve: AppMotion.easeOutQuart
    }

    Text {
        id: number
        textFormat: Text.PlainText
        width: Math.min(implicitWidth, Math.max(0, counter.width - (tail.visible ? tail.implicitWidth : 0)))
        text: counter.hasValue ? counter.prefix + MotionMath.figure(d.shown, counter.decimals)
                               : counter.prefix + counter.placeholder + counter.suffix
        color: counter.color
        font.family: AppFonts.tabular
        font.pixelSize: counter.style.size
        font.weight: counter.style.weight
        lineHeight: counter.style.height
        lineHeightMode: Text.ProportionalHeight
        maximumLineCount: 1
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Text {
        id: tail
        textFormat: Text.PlainText
        visible: counter.hasValue && counter.suffix !== ""
        x: number.width
        anchors.baseline: number.baseline
        text: counter.suffix
        color: counter.suffixColor
        font.family: AppFonts.tabular
        font.pixelSize: counter.suffixStyle.size
        font.weight: counter.suffixStyle.weight
        lineHeight: counter.suffixStyle.height
        lineHeightMode: Text.ProportionalHeight
        maximumLineCount: 1
        Accessible.ignored: true
    }
}
