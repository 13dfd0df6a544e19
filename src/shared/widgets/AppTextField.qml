pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets

// The app's filled text field. Its owner keeps the text: `text` is what the owner holds, every
// edit comes back by `edited(text)`, and the field then shows what the owner kept (less, when it
// clips), so the owner assigns or binds `text`.
//
//   AppTextField {
//       objectName: "reset.name"
//       label: "姓名"
//       leading: Component { AppIcon { name: "badge"; size: 24; color: field.iconColor } }
//       text: form.name
//       error: form.errors.name            // the message under the field; "" for none
//       returnKeyDone: true                // the keyboard action: done (else next)
//       onEdited: text => form.name = text
//       onAccepted: form.submit()
//   }
//
// Public: `label`, `text`, `error`, `hidden` (the text is drawn as dots, handed to the input
// method as sensitive and to assistive technology as dots only), `returnKeyDone`, `inputHints`,
// `enabled`, `leading` (the prefix icon, coloured `iconColor`); the trailing items (a
// visibility toggle) go inside; `input` is the text input; `focused`; signals `edited(text)` and
// `accepted()`; `forceInputFocus()`.
// Look: a fill of surface container high (at 0.72 in the light theme), radius 14, the input
// border of its state inside the edge; 16 x 9 padding; the label (body large) rests in the
// field and floats above the text when focused or filled, in error, primary or on surface
// variant; the message (body small, error colour, at most three lines) under the field, its
// last child. The input is in the Tab order; the input border in the primary colour marks it
// focused.
ColumnLayout {
    id: field

    default property alias trailing: trailingRow.data
    property string label
    property Component leading: null
    property string text
    property string error
    property bool hidden: false
    property bool returnKeyDone: true
    property int inputHints: Qt.ImhNone
    readonly property alias input: input
    readonly property bool focused: input.activeFocus
    readonly property bool hasError: error !== ""
    readonly property bool floated: focused || input.text !== "" || input.preeditText !== ""
    readonly property color iconColor: !field.enabled ? ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.38)
                                                : box.accent

    signal edited(string text)
    signal accepted()

    function forceInputFocus() {
        input.forceActiveFocus();
    }

    // The input's text follows `text` without a binding, so that typing never breaks it.
    function sync() {
        if (input.text !== text)
            input.text = text;
    }

    onTextChanged: sync()

    spacing: 0
    Layout.fillWidth: true

    Rectangle {
        id: box

        readonly property color accent: field.hasError ? ThemeScope.theme.error
                                                       : field.focused ? ThemeScope.theme.primary
                                                                       : ThemeScope.theme.onSurfaceVariant

        implicitHeight: Math.max(56, 9 + floatingLabel.implicitHeight + input.implicitHeight + 9)
        Layout.fillWidth: true
        radius: 14
        color: ThemeScope.theme.dark ? ThemeScope.theme.surfaceContainerHigh
                                     : ThemeScope.theme.alpha(ThemeScope.theme.surfaceContainerHigh, 0.72)
        antialiasing: true

        InputOutline {
            anchors.fill: parent
            theme: ThemeScope.theme
            focused: field.focused
            error: field.hasError
        }

        TapHandler {
            enabled: field.enabled
            onTapped: field.forceInputFocus()
        }

        Loader {
            id: prefix
            active: field.leading !== null
            visible: active
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: field.leading
        }

        Item {
            id: content
            x: prefix.visible ? 48 : 16
            width: trailingRow.x - x - (trailingRow.width > 0 ? 0 : 16)
            height: box.height

            // The label at rest in the middle, or floated above the text.
            Text {
                id: floatingLabel
                textFormat: Text.PlainText
                y: field.floated ? 9 : (content.height - implicitHeight) / 2
                width: content.width
                text: field.label
                elide: Text.ElideRight
                color: field.floated ? box.accent : ThemeScope.theme.onSurfaceVariant
                font.pixelSize: field.floated ? ThemeScope.theme.bodySmall.size : ThemeScope.theme.bodyLarge.size
                Accessible.ignored: true

                Behavior on y {
                    enabled: !AppMotion.reduced
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.Bezier
                        easing.bezierCurve: AppMotion.easeOutCubic
                    }
                }
            }

            TextInput {
                id: input
                y: floatingLabel.y + floatingLabel.implicitHeight
                width: content.width
                opacity: field.floated ? 1 : 0
                enabled: field.enabled
                echoMode: field.hidden ? TextInput.Password : TextInput.Normal
                passwordCharacter: "•"
                inputMethodHints: field.inputHints
                                  | (field.hidden ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone)
                color: field.enabled ? ThemeScope.theme.onSurface : ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.38)
                selectionColor: ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.3)
                selectedTextColor: ThemeScope.theme.onSurface
                font.pixelSize: ThemeScope.theme.bodyLarge.size
                clip: true
                selectByMouse: true
                activeFocusOnTab: true
                EnterKey.type: field.returnKeyDone ? Qt.EnterKeyDone : Qt.EnterKeyNext
                // A node of its own; what it reads out comes from the InputAccessibility below
                // (Qt Quick's node would give out the typed text, and no label while hidden).
                Accessible.role: Accessible.EditableText

                InputAccessibility {
                    target: input
                    name: field.label
                    description: field.error
                    secret: field.hidden
                }

                Component.onCompleted: text = field.text
                // The owner may keep less than was typed (a length limit): the field then shows
                // what the owner kept.
                onTextEdited: {
                    field.edited(text);
                    field.sync();
                }
                onAccepted: field.accepted()
            }
        }

        Row {
            id: trailingRow
            x: box.width - width - (width > 0 ? 4 : 0)
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Text {
        textFormat: Text.PlainText
        visible: field.hasError
        text: field.error
        color: ThemeScope.theme.error
        font.pixelSize: ThemeScope.theme.bodySmall.size
        lineHeight: ThemeScope.theme.bodySmall.height
        lineHeightMode: Text.ProportionalHeight
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        Accessible.ignored: true
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
    }
}
