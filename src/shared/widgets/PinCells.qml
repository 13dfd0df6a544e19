pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// The payment-password cells: one square glass cell per digit, a dot in each filled cell, the
// caret in the next one while the keypad types into them.
//
//   PinCells {
//       width: parent.width
//       count: password.length; active: keypadOpen; error: wrongPassword
//       onTap: keypadOpen = true
//   }
//
// Public: `count` (digits entered), `length` (cells, 6), `active`, `enabled` (Item.enabled: a
// disabled row ignores taps), `error` (every cell outlined in the error colour), `backdrop`
// (what the glass blurs). Signal: tap().
// While active the cell at `count` is outlined in the primary colour (the last one once all
// are filled) and holds the caret while empty. Each dot pops in once, when it shows up, under
// the objectName "pin.filled." + its position; under reduced motion it shows at full size.
// Read out as one node, a read-only text field that can be pressed: "6 位支付密码", with the
// value (the description) "已输入 n 位".
Item {
    id: cells

    property int count: 0
    property int length: 6
    property bool active: false
    property bool error: false
    property Item backdrop: null

    signal tap()

    readonly property real cellSize: Math.max(0, (width - (length - 1) * 8) / Math.max(1, length))

    implicitWidth: 320
    implicitHeight: cellSize

    Accessible.role: Accessible.EditableText
    Accessible.name: KeypadRules.pinCellsSpokenName(length)
    Accessible.description: KeypadRules.pinCellsSpokenValue(count)
    Accessible.readOnly: true
    Accessible.onPressAction: {
        if (cells.enabled)
            cells.tap();
    }

    TapHandler {
        onTapped: cells.tap()
    }

    Row {
        spacing: 8

        Repeater {
            model: cells.length

            delegate: FrostedCard {
                id: cell

                required property int index
                readonly property var look: KeypadRules.pinCell(index, cells.count, cells.length,
                                                                    cells.active, cells.error)
                readonly property AppTheme theme: ThemeScope.theme

                objectName: "pin.cell." + index
                width: cells.cellSize
                height: cells.cellSize
                radius: 12
                backdrop: cells.backdrop
                borderColor: look.error ? theme.error : look.focused ? theme.primary : theme.glassEdge(1)
                borderWidth: look.error || look.focused ? 1.5 : 1

                // Made when the digit is typed, so each dot pops in once.
                Repeater {
                    model: cell.look.filled ? 1 : 0

                    delegate: Rectangle {
                        anchors.centerIn: parent
                        objectName: "pin.filled." + cell.index
                        width: 12
                        height: 12
                        radius: 6
                        color: cell.theme.onSurface
                        Accessible.ignored: true

                        NumberAnimation on scale {
                            running: !AppMotion.reduced
                            from: 0
                            to: 1
                            duration: 250
                            easing.type: Easing.Bezier
                            easing.bezierCurve: AppMotion.easeOutBack
                        }
                    }
                }
                Repeater {
                    model: cell.look.caret ? 1 : 0

                    delegate: BlinkingCaret {
                        anchors.centerIn: parent
                        objectName: "pin.caret"
                        height: 22
                        text: String(cells.count)
                    }
                }
            }
        }
    }
}
