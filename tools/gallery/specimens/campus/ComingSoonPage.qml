pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Campus
import Qihe.Gallery

// The placeholder page of a feature still being built.
Column {
    StateBox {
        title: "毕业情况"
        ComingSoonPage {
            width: parent.width
            height: 520
            name: "毕业情况"
        }
    }
}
