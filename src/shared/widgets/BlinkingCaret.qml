pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// The caret of a drawn field or a password cell: a thin bar in the primary colour that blinks
// every 530 ms while it is on screen, and is solid again right after every keystroke. Under
// reduced motion it does not blink.
Rectangle {
    id: caret

    /// The text the caret follows; any change shows the caret at once.
    property string text
    /// Whether the bar is lit at this moment of the blink.
    property bool shown: true

    implicitWidth: 2.5
    implicitHeight: 20
    radius: 2
    color: ThemeScope.theme.primary
    opacity: shown ? 1 : 0
    Accessible.ignored: true

    Behavior on opacity {
        NumberAnimation { duration: 90; easing.type: Easing.Linear }
    }

    onTextChanged: shown = true

    Timer {
        // Ticks only while the caret is on screen; under reduced motion it holds its state.
        interval: 530
        repeat: true
        running: caret.visible && !AppMotion.reduced
        onTriggered: caret.shown = !caret.shown
    }
}
