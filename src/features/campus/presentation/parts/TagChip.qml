pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme

// A small label on a fully rounded pill tinted with its colour ("充值", "消费").
//
//   TagChip { label: "充值"; color: ThemeScope.theme.status.success }
Item {
    id: chip

    property string label
    property color color: ThemeScope.theme.primary

    implicitWidth: text.implicitWidth + 14
    implicitHeight: text.implicitHeight + 2

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: ThemeScope.theme.alpha(chip.color, 0.12)
    }

    Text {
        id: text
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: chip.label
        color: chip.color
        font.pixelSize: ThemeScope.theme.labelSmall.size
        font.weight: 600
    }
}
