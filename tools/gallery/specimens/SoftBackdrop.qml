pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Gallery

// SoftBackdrop: the page background on a plain surface (wash, two glows) with the product
// header over it.
Column {
    spacing: 20

    StateBox {
        title: "page background with content"
        Rectangle {
            width: parent.width
            height: 320
            color: ThemeScope.theme.surface

            SoftBackdrop {
                anchors.fill: parent

                BrandHeader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 64
                }
            }
        }
    }
}
