pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// The keypad drawn under a read-only field, for amounts, student numbers, rooms and the payment
// password: 1 2 3 / 4 5 6 / 7 8 9 / extra key, 0, backspace. It keeps no text: the screen holds
// the entered text and decides what each key does (KeypadRules.appendAmount / appendDigit).
//
//   DrawnKeypad {
//       width: parent.width
//       extraKey: "."; extraKeyLabel: "小数点"; keyPrefix: "amount.key."
//       onKey: character => { const next = KeypadRules.appendAmount(amount, character); ... }
//       onBackspace: amount = amount.slice(0, -1)
//       onClear: amount = ""
//   }
//
// Public: `extraKey` (the bottom-left key's character; none leaves the place empty),
// `extraKeyLabel` (how that key is read out), `keyPrefix` (each key's objectName is the prefix
// followed by its character, the backspace's the prefix followed by "back"), `backdrop` (what
// the keys' glass blurs). Signals: key(character), backspace() on a tap of the backspace key,
// clear() on a long press of it. A long press on any other key does nothing.
Column {
    id: keypad

    property string extraKey
    property string extraKeyLabel
    property string keyPrefix
    property Item backdrop: null

    signal key(string character)
    signal backspace()
    signal clear()

    spacing: 8

    // One key: frosted glass with its face centred, shrinking a little while pressed, read out
    // as one button.
    component Key: PressScale {
        id: key

        required property string label
        property string character
        property string icon
        property bool tinted: false
        property bool longPressEnabled: false
        property Item backdrop: null

        signal tapped()
        signal longPressed()

        implicitHeight: 52
        pressedScale: 0.94
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: key.tapped()

        FrostedCard {
            anchors.fill: parent
            radius: 14
            backdrop: key.backdrop
            color: key.tinted ? ThemeScope.theme.alpha(ThemeScope.theme.surfaceContainerHighest, 0.7)
                              : ThemeScope.theme.glassFill(1)

            KeypadInk {
                anchors.fill: parent
                longPressEnabled: key.longPressEnabled
                onTapped: key.tapped()
                onLongPressed: key.longPressed()
            }
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                visible: key.icon === ""
                text: key.character
                color: ThemeScope.theme.onSurface
                font.family: AppFonts.tabular
                font.pixelSize: ThemeScope.theme.headlineSmall.size
                font.weight: 500
                Accessible.ignored: true
            }
            AppIcon {
                anchors.centerIn: parent
                visible: key.icon !== ""
                name: key.icon
                size: 22
                color: ThemeScope.theme.onSurface
            }
        }
    }

    Repeater {
        model: KeypadRules.keypadRows(keypad.extraKey, keypad.extraKeyLabel, keypad.keyPrefix)

        delegate: Row {
            id: row

            required property var modelData

            spacing: 8

            Repeater {
                model: row.modelData

                delegate: Item {
                    id: place

                    required property var modelData

                    width: (keypad.width - 2 * 8) / 3
                    height: 52

                    // The empty place of a keypad without an extra key holds no key at all.
                    Repeater {
                        model: place.modelData.empty ? 0 : 1

                        delegate: Key {
                            anchors.fill: parent
                            objectName: place.modelData.key
                            label: place.modelData.label
                            character: place.modelData.character
                            icon: place.modelData.backspace ? "backspace" : ""
                            tinted: place.modelData.tinted
                            longPressEnabled: place.modelData.backspace
                            backdrop: keypad.backdrop
                            onTapped: {
                                if (place.modelData.backspace)
                                    keypad.backspace();
                                else
                                    keypad.key(place.modelData.character);
                            }
                            onLongPressed: keypad.clear()
                        }
                    }
                }
            }
        }
    }
}
