import QtQuick

// Stands in for the web engine's own PromptDialog in the tests: it says when the engine makes it, and
// never answers, as a student who has not yet read it.
Item {
    property string text
    property string title
    signal accepted
    signal rejected
    signal input(string text)
    function open() {
    }
    Component.onCompleted: console.warn("qihe-engine-dialog PromptDialog")
}
