pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Campus

// The drawn keypad under one field of the recharge form, shown while it is the open one. Its
// keys are named by the pad ("amount.key.5", "password.key.back"); only the amount keypad has
// the point. While it grows, the flow's scroll view follows it, so that a keypad opening near
// the sheet's lower edge comes into view.
RechargeReveal {
    id: pad

    required property RechargeFlowModel model
    required property int which
    required property string name

    shown: model.shownPad === which
    spacing: 0

    // The flow's scroll view, and whether it still follows the keypad: from the keypad's
    // opening while it stays open, until the student scrolls the form by hand. The form around
    // it settles over a few frames (another keypad closing, a banner appearing), so one look
    // when it opens is not enough.
    property Flickable scroll: null
    property bool following: false

    Component.onCompleted: {
        let found = pad.parent;
        while (found && found.objectName !== "recharge.scroll")
            found = found.parent;
        pad.scroll = found;
    }
    onShownChanged: {
        pad.following = pad.shown;
        pad.follow();
    }
    onHeightChanged: pad.follow()
    onYChanged: pad.follow()

    Connections {
        target: pad.scroll
        function onContentHeightChanged() {
            pad.follow();
        }
        function onMovementStarted() {
            pad.following = false;
        }
    }

    // Scrolls the form just far enough that the keypad's lower edge is in view.
    function follow() {
        if (!pad.following || !pad.scroll)
            return;
        const view = pad.scroll;
        const bottom = pad.mapToItem(view.contentItem, 0, pad.height).y;
        if (bottom > view.contentY + view.height)
            view.contentY = Math.min(bottom - view.height, Math.max(0, view.contentHeight - view.height));
    }

    DrawnKeypad {
        width: pad.width
        extraKey: pad.which === RechargeFlowModel.Amount ? "." : ""
        extraKeyLabel: pad.which === RechargeFlowModel.Amount ? pad.model.texts.decimalPoint : ""
        keyPrefix: pad.name + ".key."
        onKey: character => pad.model.pressKey(pad.which, character)
        onBackspace: pad.model.backspace(pad.which, false)
        onClear: pad.model.backspace(pad.which, true)
    }
}
