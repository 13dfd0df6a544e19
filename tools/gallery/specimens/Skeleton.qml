pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Gallery

// Skeleton under reduced motion (a steady block at 0.7): a card's placeholder lines, and one
// with a given colour on a primary card.
Column {
    spacing: 20

    StateBox {
        title: "default colour: lines of a loading card"
        Column {
            width: parent.width
            spacing: 10
            Skeleton { width: 120; height: 16; radius: 6 }
            Skeleton { height: 28; radius: 8 }
            Skeleton { width: parent.width * 0.6; height: 14; radius: 6 }
        }
    }
    StateBox {
        title: "given colour: on primary at 0.22 on a primary card"
        Rectangle {
            width: parent.width
            height: 96
            radius: 20
            color: ThemeScope.theme.primary

            Column {
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 10
                Skeleton {
                    width: 100
                    height: 14
                    radius: 6
                    color: ThemeScope.theme.alpha(ThemeScope.theme.onPrimary, 0.22)
                }
                Skeleton {
                    width: 180
                    height: 28
                    radius: 8
                    color: ThemeScope.theme.alpha(ThemeScope.theme.onPrimary, 0.22)
                }
            }
        }
    }
}
