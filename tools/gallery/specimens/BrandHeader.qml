pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets
import Qihe.Gallery

// BrandHeader and BrandMark at a few sizes.
Column {
    spacing: 20

    StateBox {
        title: "BrandHeader"
        BrandHeader { anchors.horizontalCenter: parent.horizontalCenter }
    }
    StateBox {
        title: "BrandMark 32, 56, 96"
        Row {
            spacing: 24
            BrandMark { size: 32 }
            BrandMark { size: 56 }
            BrandMark { size: 96 }
        }
    }
}
