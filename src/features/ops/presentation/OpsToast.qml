pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets

// The transient message of the service-operations pages ("已复制安装包链接" and the like): a
// small dark capsule at the bottom of the window, above every route, for the time the view model
// asks (4 seconds). A new message replaces the one shown and starts its time again.
//
//   OpsToast { id: toast }
//   Connections { target: model; function onMessageRequested(text, ms) { toast.show(text, ms) } }
//
// Public: show(text, durationMs); read-only `text` and `shown`. It fades in and out over 150 ms
// (at once under reduced motion) and lets every touch through to what lies under it.
T.Popup {
    id: toast

    readonly property alias text: label.text
    readonly property bool shown: toast.opened || toast.visible
    readonly property var theme: toast.ThemeScope.theme

    function show(message: string, durationMs: int) {
        label.text = message;
        hideTimer.interval = durationMs;
        hideTimer.restart();
        toast.open();
    }

    objectName: "opsToast"
    parent: T.Overlay.overlay
    modal: false
    focus: false
    closePolicy: T.Popup.NoAutoClose
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height - 32 : 0
    width: parent ? Math.min(implicitWidth, parent.width - 48) : implicitWidth
    leftPadding: 20
    rightPadding: 20
    topPadding: 12
    bottomPadding: 12

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: AppMotion.reduced ? 0 : 150
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: AppMotion.reduced ? 0 : 150
        }
    }

    background: Rectangle {
        radius: 14
        color: toast.theme.inverseSurface
    }

    contentItem: Text { // qmllint disable deferred-property-id
        id: label
        textFormat: Text.PlainText
        color: toast.theme.inverseOnSurface
        font.pixelSize: toast.theme.bodyMedium.size
        font.weight: toast.theme.bodyMedium.weight
        lineHeight: toast.theme.bodyMedium.height
        lineHeightMode: Text.ProportionalHeight
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.AlertMessage
        Accessible.name: label.text
    }

    Timer {
        id: hideTimer
        onTriggered: toast.close()
    }
}
