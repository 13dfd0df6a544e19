pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Campus

// The drawn keypad under one field of the recharge form, shown while it is the open one. Its
// keys are named by the pad ("amount.key.5", "password.key.back"); only the amount keypad has
// the point.
RechargeReveal {
    id: pad

    required property RechargeFlowModel model
    required property int which
    required property string name

    shown: model.shownPad === which
    spacing: 0

    DrawnKeypad {
        width: pad.width
        extraKey: pad.which === RechargeFlowModel.Amount ? "." : ""
        extraKeyLabel: pad.which === RechargeFlowModel.Amount ? "小数点" : ""
        keyPrefix: pad.name + ".key."
        onKey: character => pad.model.pressKey(pad.which, character)
        onBackspace: pad.model.backspace(pad.which, false)
        onClear: pad.model.backspace(pad.which, true)
    }
}
