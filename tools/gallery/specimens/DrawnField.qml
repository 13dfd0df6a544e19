pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Gallery

// DrawnField: placeholder, typing (active, with the caret), filled, disabled, a trailing note
// and a value too long for its field.
Column {
    id: specimen

    property Item backdrop: null

    spacing: 20

    StateBox {
        title: "empty, inactive: placeholder"
        DrawnField {
            width: parent.width
            label: "充值金额"
            icon: "lock"
            prefix: "¥"
            placeholder: "请输入充值金额"
            backdrop: specimen.backdrop
        }
    }
    StateBox {
        title: "empty, active: prefix and caret, chevron up"
        DrawnField {
            width: parent.width
            label: "充值金额"
            icon: "lock"
            prefix: "¥"
            placeholder: "请输入充值金额"
            active: true
            backdrop: specimen.backdrop
        }
    }
    StateBox {
        title: "value, active"
        DrawnField {
            width: parent.width
            label: "充值金额"
            icon: "lock"
            prefix: "¥"
            value: "128.5"
            active: true
            backdrop: specimen.backdrop
        }
    }
    StateBox {
        title: "value, inactive, with trailing text"
        DrawnField {
            width: parent.width
            label: "对方学号"
            icon: "info"
            value: "2024010101"
            trailing: "代充"
            backdrop: specimen.backdrop
        }
    }
    StateBox {
        title: "disabled: value at 40 %"
        DrawnField {
            width: parent.width
            label: "宿舍房间"
            icon: "wrench"
            value: "6#312"
            enabled: false
            backdrop: specimen.backdrop
        }
    }
    StateBox {
        title: "too long: fades out at the end"
        DrawnField {
            width: 240
            label: "对方学号"
            icon: "info"
            value: "2024010101202401"
            backdrop: specimen.backdrop
        }
    }
}
