pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The dormitory room entry: its own display (key "room.input", read out as "宿舍号"), the hint
// under it ("room.hint": the error, or how to write a room), the drawn keypad with "#" left of
// "0" (keys "room.key.0" … "room.key.#", "room.key.back": tap deletes, long press clears) and
// "查询电量" ("room.submit"). A hardware keyboard types as well: the form takes the keyboard
// focus after its first frame.
//
//   RoomKeypadForm {
//       initial: "9号楼312"                       // the room to start from
//       onSubmitted: room => sheet.submitRoom(room)  // only a valid room arrives here
//   }
FocusScope {
    id: form

    property alias initial: keypad.initial
    property Item backdrop: null
    readonly property RoomKeypadModel model: keypad
    readonly property var theme: ThemeScope.theme

    signal submitted(string room)

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true

    RoomKeypadModel {
        id: keypad
        onSubmitted: room => form.submitted(room)
        onSelectionHaptic: Haptics.selectionClick()
        onMediumHaptic: Haptics.mediumImpact()
    }

    // Presses and repeats only: a key's release types nothing and is left to the rest of the view.
    Keys.onPressed: event => {
        event.accepted = keypad.handleKey(event.key, event.text);
    }

    Component.onCompleted: {
        const navigator = form.AppNavigator.navigator;
        if (navigator)
            navigator.afterFrame(() => form.forceActiveFocus());
        else
            Qt.callLater(() => form.forceActiveFocus());
    }

    ColumnLayout {
        id: column
        width: form.width
        spacing: 0

        // The display: the room icon, the text (or the placeholder) and the caret. For assistive
        // technology one read-only text field whose value (its `text`) is the room or "未输入".
        Item {
            id: display
            objectName: "room.input"
            readonly property string text: keypad.spokenValue
            Layout.fillWidth: true
            Layout.preferredHeight: 68
            Accessible.role: Accessible.EditableText
            Accessible.name: keypad.spokenLabel
            Accessible.readOnly: true

            FrostedCard {
                anchors.fill: parent
                radius: 18
                backdrop: form.backdrop
                borderColor: keypad.error !== "" ? form.theme.error : form.theme.primary
                borderWidth: 1.5
            }

            AppIcon {
                id: roomIcon
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                name: "door"
                size: 22
                color: keypad.error !== "" ? form.theme.error : form.theme.primary
            }

            Item {
                id: slot
                anchors.left: roomIcon.right
                anchors.right: parent.right
                anchors.leftMargin: 8
                anchors.rightMargin: 18 + roomIcon.width + 8
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height

                Row {
                    id: shown
                    anchors.centerIn: parent
                    spacing: 2
                    scale: Math.min(1, slot.width / Math.max(1, implicitWidth))

                    Text {
                        id: roomText
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: keypad.text !== "" ? keypad.text : keypad.placeholder
                        color: keypad.text !== "" ? form.theme.onSurface
                                                  : form.theme.alpha(form.theme.onSurface, 0.35)
                        font.family: AppFonts.tabular
                        font.pixelSize: form.theme.headlineSmall.size + 4
                        font.weight: 700
                        font.letterSpacing: 2
                        Accessible.ignored: true
                    }
                    BlinkingCaret {
                        anchors.verticalCenter: parent.verticalCenter
                        height: 30
                        text: keypad.text
                    }
                }
            }
        }

        Item {
            id: hintBox
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.preferredHeight: hint.implicitHeight
            clip: true

            Behavior on Layout.preferredHeight {
                NumberAnimation {
                    duration: AppMotion.reduced ? 0 : 250
                    easing.type: Easing.Bezier
                    easing.bezierCurve: AppMotion.easeOutCubic
                }
            }

            Text {
                id: hint
                textFormat: Text.PlainText
                objectName: "room.hint"
                width: hintBox.width
                text: keypad.hint
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: keypad.error !== "" ? form.theme.error : form.theme.onSurfaceVariant
                font.pixelSize: form.theme.bodySmall.size
                // Qt 6.4 has no live regions: an alert stands for one while an error shows.
                Accessible.role: keypad.error !== "" ? Accessible.AlertMessage : Accessible.StaticText
                Accessible.name: text
            }
        }

        DrawnKeypad {
            Layout.fillWidth: true
            Layout.topMargin: 14
            backdrop: form.backdrop
            extraKey: "#"
            extraKeyLabel: keypad.extraKeyLabel
            keyPrefix: "room.key."
            onKey: character => keypad.type(character)
            onBackspace: keypad.deleteLast()
            onClear: keypad.clear()
        }

        AppButton {
            objectName: "room.submit"
            Layout.fillWidth: true
            Layout.topMargin: 16
            label: keypad.submitLabel
            onClicked: keypad.submit()
        }
    }
}
