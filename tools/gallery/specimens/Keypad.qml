pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Gallery

// DrawnKeypad: with a decimal point, with the room sign, and without an extra key.
Column {
    id: specimen

    property Item backdrop: null

    spacing: 20

    StateBox {
        title: "amount: extra key \".\" read as 小数点"
        DrawnKeypad {
            width: parent.width
            extraKey: "."
            extraKeyLabel: "小数点"
            keyPrefix: "amount.key."
            backdrop: specimen.backdrop
        }
    }
    StateBox {
        title: "room: extra key \"#\" read as 井号"
        DrawnKeypad {
            width: parent.width
            extraKey: "#"
            extraKeyLabel: "井号"
            keyPrefix: "room.key."
            backdrop: specimen.backdrop
        }
    }
    StateBox {
        title: "password: no extra key, an empty place"
        DrawnKeypad {
            width: parent.width
            keyPrefix: "password.key."
            backdrop: specimen.backdrop
        }
    }
}
