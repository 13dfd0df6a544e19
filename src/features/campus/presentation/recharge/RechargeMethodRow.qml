pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// One pay method of the recharge form: its badge, its name over how it pays, and a round mark
// that fills (with a check) when it is the chosen one. Key "recharge.method." + its code.
Item {
    id: row

    /// {code, name, subtitle, brand, selected, label} of the flow model's methods.
    required property var method
    property bool inert: false
    readonly property AppTheme theme: ThemeScope.theme

    signal chosen()

    objectName: "recharge.method." + method.code
    implicitHeight: Math.max(58, texts.implicitHeight + 20)
    // One button that carries its selected state, as the amount tiles do.
    Accessible.role: Accessible.Button
    Accessible.name: method.label
    Accessible.checkable: true
    Accessible.checked: method.selected
    Accessible.onPressAction: {
        if (!row.inert)
            row.chosen();
    }

    Row {
        id: content

        x: 16
        width: row.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        opacity: row.inert ? 0.5 : 1

        PayBrandIcon {
            anchors.verticalCenter: parent.verticalCenter
            brand: row.method.brand
            size: 34
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 34 - 22 - 2 * 12
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                text: row.method.name
                color: row.theme.onSurface
                font.pixelSize: row.theme.bodyLarge.size
                font.weight: 600
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                text: row.method.subtitle
                color: row.theme.onSurfaceVariant
                font.pixelSize: row.theme.bodySmall.size
            }
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22

            Rectangle {
                anchors.fill: parent
                radius: 11
                color: "transparent"
                border.width: 1.5
                border.color: row.theme.outline
            }
            Rectangle {
                anchors.fill: parent
                radius: 11
                color: row.theme.primary
                opacity: row.method.selected ? 1 : 0
                Behavior on opacity {
                    NumberAnimation { duration: AppMotion.reduced ? 0 : 150 }
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: "check"
                    size: 14
                    strokeWidth: 3
                    color: row.theme.onPrimary
                }
            }
        }
    }

    TapHandler {
        enabled: !row.inert
        onTapped: row.chosen()
    }
}
