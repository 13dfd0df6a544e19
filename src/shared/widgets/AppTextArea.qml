pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets

// The app's filled text field for longer input, with a character limit and its counter. Like
// AppTextField its owner keeps the text: every edit comes back by `edited(text)`, already cut to
// `maxLength` characters (a character beyond the Basic Multilingual Plane counts once and is
// never cut in half, as the backend counts), and the field shows what the owner kept.
//
//   AppTextArea {
//       objectName: "feedback.content"
//       label: "问题描述或建议"
//       placeholder: "请描述具体场景…"       // shown while empty and focused
//       text: model.content
//       maxLength: 2000                    // the counter reads "12/2000"
//       maxLines: 5                        // grows to 5 lines, then scrolls
//       multiLine: true                    // false: one line, line breaks are dropped
//       enabled: !model.submitting
//       onEdited: text => model.editContent(text)
//   }
//
// Public: `label`, `placeholder`, `text`, `maxLength` (0: no limit, no counter), `maxLines`,
// `multiLine`, `enabled`; `input` is the text edit; `focused`; signals `edited(text)` and
// `accepted()` (Enter in a one-line field).
// Look: as AppTextField (surface container high, radius 14, the input border of its state, the
// label floating above the text when focused or filled); the counter (body small, on surface
// variant) under the field at its right end.
ColumnLayout {
    id: field

    property string label
    property string placeholder
    property string text
    property int maxLength: 0
    property int maxLines: 1
    property bool multiLine: true
    readonly property alias input: input
    readonly property bool focused: input.activeFocus
    readonly property bool floated: focused || input.text !== "" || input.preeditText !== ""
    readonly property real lineHeight: fontMetrics.height

    signal edited(string text)
    signal accepted()

    function forceInputFocus() {
        input.forceActiveFocus();
    }

    // The edit's text follows `text` without a binding, so that typing never breaks it.
    function sync() {
        if (input.text === field.text)
            return;
        const cursor = input.cursorPosition;
        d.syncing = true;
        input.text = field.text;
        d.syncing = false;
        input.cursorPosition = Math.min(cursor, input.length);
    }

    onTextChanged: sync()

    spacing: 0
    Layout.fillWidth: true

    QtObject {
        id: d
        property bool syncing: false
    }

    FontMetrics {
        id: fontMetrics
        font: input.font
    }

    Rectangle {
        id: box

        readonly property color accent: field.focused ? ThemeScope.theme.primary : ThemeScope.theme.onSurfaceVariant
        readonly property int shownLines: Math.max(1, Math.min(field.maxLines, input.lineCount))

        implicitHeight: Math.max(56, 9 + floatingLabel.implicitHeight + shownLines * field.lineHeight + 9)
        Layout.fillWidth: true
        radius: 14
        color: ThemeScope.theme.dark ? ThemeScope.theme.surfaceContainerHigh
                                     : ThemeScope.theme.alpha(ThemeScope.theme.surfaceContainerHigh, 0.72)
        opacity: field.enabled ? 1 : 0.6
        antialiasing: true

        InputOutline {
            anchors.fill: parent
            theme: ThemeScope.theme
            focused: field.focused
            error: false
        }

        TapHandler {
            enabled: field.enabled
            onTapped: field.forceInputFocus()
        }

        Text {
            id: floatingLabel
            textFormat: Text.PlainText
            x: 16
            y: field.floated ? 9 : (box.height - implicitHeight) / 2
            width: box.width - 32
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

        Flickable {
            id: scroller
            x: 16
            y: floatingLabel.y + floatingLabel.implicitHeight
            width: box.width - 32
            height: box.shownLines * field.lineHeight
            contentWidth: width
            contentHeight: input.implicitHeight
            clip: true
            interactive: contentHeight > height
            flickableDirection: Flickable.VerticalFlick
            opacity: field.floated ? 1 : 0

            // Keeps the cursor in view as the text grows past the visible lines.
            function follow(rect: rect) {
                if (rect.y < contentY)
                    contentY = rect.y;
                else if (rect.y + rect.height > contentY + height)
                    contentY = rect.y + rect.height - height;
            }

            Text {
                textFormat: Text.PlainText
                visible: input.text === "" && input.preeditText === "" && field.focused
                width: parent.width
                text: field.placeholder
                color: ThemeScope.theme.onSurfaceVariant
                font: input.font
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }

            TextEdit {
                id: input
                textFormat: TextEdit.PlainText
                width: scroller.width
                enabled: field.enabled
                wrapMode: field.multiLine ? TextEdit.Wrap : TextEdit.NoWrap
                color: field.enabled ? ThemeScope.theme.onSurface : ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.38)
                selectionColor: ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.3)
                selectedTextColor: ThemeScope.theme.onSurface
                font.pixelSize: ThemeScope.theme.bodyLarge.size
                selectByMouse: true
                inputMethodHints: field.multiLine ? Qt.ImhMultiLine : Qt.ImhNone
                Accessible.role: Accessible.EditableText

                InputAccessibility {
                    target: input
                    name: field.label
                    description: field.maxLength > 0 ? counter.text : ""
                    secret: false
                }

                Component.onCompleted: text = field.text
                onCursorRectangleChanged: scroller.follow(cursorRectangle)
                Keys.onReturnPressed: event => {
                    if (field.multiLine) {
                        event.accepted = false;
                    } else {
                        event.accepted = true;
                        field.accepted();
                    }
                }
                Keys.onEnterPressed: event => {
                    if (field.multiLine) {
                        event.accepted = false;
                    } else {
                        event.accepted = true;
                        field.accepted();
                    }
                }
                onTextChanged: {
                    if (d.syncing || input.text === field.text)
                        return;
                    let typed = input.text;
                    if (!field.multiLine)
                        typed = typed.replace(/[\r\n\u2028\u2029]/g, "");
                    if (field.maxLength > 0)
                        typed = TextLimit.clip(typed, field.maxLength);
                    field.edited(typed);
                    // The owner may keep less than was typed: show what it kept.
                    field.sync();
                }
            }
        }
    }

    Text {
        id: counter
        textFormat: Text.PlainText
        objectName: field.objectName + ".counter"
        visible: field.maxLength > 0
        text: TextLimit.counter(field.text, field.maxLength)
        color: ThemeScope.theme.onSurfaceVariant
        font.pixelSize: ThemeScope.theme.bodySmall.size
        Accessible.ignored: true
        Layout.alignment: Qt.AlignRight
        Layout.rightMargin: 16
        Layout.topMargin: 4
    }
}
