pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Gallery

// FrostedCard over the gallery's backdrop: the default glass, the radii the screens use, a
// custom fill and border.
Column {
    id: specimen

    property Item backdrop: null

    spacing: 20

    component CardText: Text {
        anchors.centerIn: parent
        color: ThemeScope.theme.onSurface
        font.pixelSize: ThemeScope.theme.bodyMedium.size
    }

    StateBox {
        title: "default glass, radius 20"
        FrostedCard {
            width: parent.width
            height: 96
            radius: 20
            backdrop: specimen.backdrop
            CardText { text: "校园卡余额" }
        }
    }
    StateBox {
        title: "radii 18, 16, 14, 12"
        Row {
            spacing: 12
            Repeater {
                model: [18, 16, 14, 12]
                delegate: FrostedCard {
                    id: sample
                    required property int modelData
                    width: (specimen.width - 36) / 4
                    height: 72
                    radius: modelData
                    backdrop: specimen.backdrop
                    CardText { text: String(sample.modelData) }
                }
            }
        }
    }
    StateBox {
        title: "fill and border given: primary container, primary at 1.5"
        FrostedCard {
            width: parent.width
            height: 72
            radius: 16
            backdrop: specimen.backdrop
            color: ThemeScope.theme.alpha(ThemeScope.theme.primaryContainer, 0.8)
            borderColor: ThemeScope.theme.primary
            borderWidth: 1.5
            CardText { text: "已选中" }
        }
    }
    StateBox {
        title: "no backdrop: fill only"
        FrostedCard {
            width: parent.width
            height: 72
            radius: 20
            CardText { text: "无模糊" }
        }
    }
}
