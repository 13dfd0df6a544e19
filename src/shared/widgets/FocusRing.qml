import QtQuick
import Qihe.Theme

// The ring drawn around a control that the keyboard has reached (Tab, Shift+Tab): 2 points of
// the primary colour, 3 points outside the control's edge, following its corner radius. It
// draws nothing for a pointer's focus, and takes no input.
//
//   T.Button {
//       id: control
//       FocusRing { shown: control.visualFocus; controlRadius: 14 }
//   }
Rectangle {
    id: ring

    /// Whether the control has the keyboard's focus (a control's `visualFocus`).
    property bool shown: false
    /// The control's own corner radius; the ring keeps 3 points around it.
    property real controlRadius: 0

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: controlRadius + 3
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: ThemeScope.theme.primary
    antialiasing: true
    z: 1
}
