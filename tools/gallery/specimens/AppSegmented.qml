pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Gallery

// AppSegmented: two and three segments, each place selected, and no selection.
Column {
    spacing: 20

    StateBox {
        title: "three, first selected"
        AppSegmented { width: parent.width; labels: ["跟随系统", "浅色", "深色"]; selected: 0 }
    }
    StateBox {
        title: "three, last selected"
        AppSegmented { width: parent.width; labels: ["跟随系统", "浅色", "深色"]; selected: 2 }
    }
    StateBox {
        title: "two, second selected"
        AppSegmented { width: parent.width; labels: ["校园卡", "电费"]; selected: 1 }
    }
    StateBox {
        title: "selection -1: no thumb"
        AppSegmented { width: parent.width; labels: ["本周", "下周"]; selected: -1 }
    }
}
