pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets

// A read-only field that shows what was typed on a drawn keypad; a tap opens the keypad for it.
//
//   DrawnField {
//       width: parent.width
//       label: "充值金额"; value: amount; active: keypadOpen
//       icon: "lock"; prefix: "¥"; placeholder: "请输入金额"
//       onTap: keypadOpen = true
//   }
//
// Public: `label`, `value` (the entered text), `active` (the open keypad types into this field),
// `enabled` (Item.enabled: a disabled field ignores taps and draws its value at 40 %), `icon` (an
// AppIcon name), `prefix`, `placeholder`, `trailing` (optional text before the chevron),
// `backdrop` (what the glass blurs). Signal: tap().
// Read out as one node, a read-only text field that can be pressed: the label as its name and,
// as its value (the description: Qt Quick has no value text), the entered text or "未输入".
Item {
    id: field

    property string label
    property string value
    property bool active: false
    property string icon
    property string prefix
    property string placeholder
    property string trailing
    property Item backdrop: null

    signal tap()

    implicitWidth: 320
    implicitHeight: Math.max(56, content.implicitHeight + 2 * 8)

    Accessible.role: Accessible.EditableText
    Accessible.name: label
    Accessible.description: KeypadRules.drawnFieldSpokenValue(value)
    Accessible.readOnly: true
    Accessible.onPressAction: {
        if (field.enabled)
            field.tap();
    }

    QtObject {
        id: d

        readonly property AppTheme theme: field.ThemeScope.theme
        readonly property color accent: field.active ? theme.primary : theme.onSurfaceVariant
        readonly property color valueColor: field.enabled ? theme.onSurface : theme.alpha(theme.onSurface, 0.4)
        readonly property string shown: KeypadRules.drawnFieldShownText(field.value, field.placeholder,
                                                                         field.active)
    }

    FrostedCard {
        anchors.fill: parent
        radius: 14
        backdrop: field.backdrop
        borderColor: field.active ? d.theme.primary : d.theme.glassEdge(1)
        borderWidth: field.active ? 1.5 : 1

        KeypadInk {
            anchors.fill: parent
            onTapped: field.tap()
        }
    }

    Row {
        id: content

        x: 16
        width: field.width - 2 * 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        AppIcon {
            id: leading
            anchors.verticalCenter: parent.verticalCenter
            visible: field.icon !== ""
            name: field.icon
            color: d.accent
        }
        Item {
            width: leading.visible ? 12 : 0
            height: 1
        }
        Column {
            id: texts

            width: content.width - (leading.visible ? leading.width + 12 : 0) - tail.width
            anchors.verticalCenter: parent.verticalCenter

            Text {
                textFormat: Text.PlainText
                width: texts.width
                text: field.label
                color: d.accent
                font.pixelSize: d.theme.bodySmall.size
                font.weight: d.theme.bodySmall.weight
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Row {
                id: valueRow

                width: texts.width

                Text {
                    id: prefixText
                    textFormat: Text.PlainText
                    visible: KeypadRules.drawnFieldShowsPrefix(field.value, field.prefix, field.active)
                    text: field.prefix
                    color: d.valueColor
                    font.family: AppFonts.tabular
                    font.pixelSize: d.theme.titleMedium.size
                    font.weight: 600
                    font.letterSpacing: 0.5
                    Accessible.ignored: true
                }
                // One line, not wrapped, fading out at its end when too long.
                Item {
                    id: shownBox

                    readonly property real room: Math.max(0, valueRow.width
                                                          - (prefixText.visible ? prefixText.width : 0)
                                                          - (caretBox.visible ? caretBox.width : 0))
                    readonly property bool overflowing: shownText.implicitWidth > room

                    width: Math.min(shownText.implicitWidth, room)
                    height: shownText.implicitHeight
                    clip: true
                    layer.enabled: overflowing
                    layer.effect: OpacityMask {
                        maskSource: fadeMask
                    }

                    Text {
                        id: shownText
                        textFormat: Text.PlainText

                        readonly property bool empty: field.value === ""

                        text: d.shown
                        wrapMode: Text.NoWrap
                        color: empty ? d.theme.alpha(d.theme.onSurfaceVariant, 0.6) : d.valueColor
                        font.family: AppFonts.tabular
                        font.pixelSize: d.theme.titleMedium.size
                        font.weight: empty ? 400 : 600
                        font.letterSpacing: 0.5
                        Accessible.ignored: true
                    }
                    Rectangle {
                        id: fadeMask

                        anchors.fill: parent
                        visible: false
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "black" }
                            GradientStop {
                                position: Math.max(0, 1 - shownText.font.pixelSize / Math.max(1, shownBox.width))
                                color: "black"
                            }
                            GradientStop { position: 1; color: "transparent" }
                        }
                    }
                }
                Item {
                    id: caretBox
                    visible: field.active
                    width: 1 + caret.width
                    height: shownText.implicitHeight

                    BlinkingCaret {
                        id: caret
                        x: 1
                        anchors.verticalCenter: parent.verticalCenter
                        height: 20
                        text: field.value
                    }
                }
            }
        }
        Row {
            id: tail

            anchors.verticalCenter: parent.verticalCenter

            Item {
                width: field.trailing !== "" ? 8 : 0
                height: 1
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                visible: field.trailing !== ""
                text: field.trailing
                color: d.theme.onSurfaceVariant
                font.pixelSize: d.theme.bodySmall.size
                font.weight: d.theme.bodySmall.weight
                Accessible.ignored: true
            }
            Item {
                width: 8
                height: 1
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevronDown"
                color: d.theme.onSurfaceVariant
                rotation: field.active ? 180 : 0

                Behavior on rotation {
                    NumberAnimation { duration: 250; easing.type: Easing.Linear }
                }
            }
        }
    }
}
