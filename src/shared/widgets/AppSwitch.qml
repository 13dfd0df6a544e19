pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// A switch that shows its owner's value and never flips itself: a tap (or the assistive
// toggle) asks for the other value through `toggleRequested`, and the switch moves only when
// the owner's value does. A change the owner refuses or a confirmation the student cancels
// leaves it where it was.
//
//   AppSwitch {
//       objectName: "reminders.enabled"
//       text: "提前提醒"                      // what assistive technology reads
//       checked: controller.enabled           // the owner's value
//       enabled: !controller.busy
//       onToggleRequested: value => controller.configure(value)
//   }
//
// Public: `checked`, `enabled`, `text`, `onColor` and `thumbOnColor` (track and thumb when on;
// the primary and on-primary colours unless set); signal `toggleRequested(bool value)`. Announced as a checkable control with its checked
// state. The track is 51 × 31; the thumb slides over 200 ms (at once under reduced motion);
// while disabled it is drawn at 38 %.
Item {
    id: control

    property bool checked: false
    property string text
    property color onColor: ThemeScope.theme.primary
    property color thumbOnColor: ThemeScope.theme.onPrimary
    readonly property var theme: ThemeScope.theme

    signal toggleRequested(bool value)

    function request() {
        if (control.enabled)
            control.toggleRequested(!control.checked);
    }

    implicitWidth: 51
    implicitHeight: 31
    opacity: enabled ? 1 : 0.38
    Accessible.role: Accessible.CheckBox
    Accessible.name: control.text
    Accessible.checkable: true
    Accessible.checked: control.checked
    Accessible.onPressAction: control.request()
    Accessible.onToggleAction: control.request()

    Rectangle {
        id: track
        anchors.centerIn: parent
        width: 51
        height: 31
        radius: height / 2
        color: control.checked ? control.onColor : control.theme.surfaceContainerHighest
        border.width: control.checked ? 0 : 1.5
        border.color: control.theme.outline
        antialiasing: true

        Behavior on color {
            ColorAnimation {
                duration: AppMotion.reduced ? 0 : 200
            }
        }

        Rectangle {
            id: thumb
            readonly property real diameter: control.checked ? 25 : 19
            width: diameter
            height: diameter
            radius: diameter / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? track.width - diameter - 3 : 6
            color: control.checked ? control.thumbOnColor : control.theme.outline
            antialiasing: true

            Behavior on x {
                NumberAnimation {
                    duration: AppMotion.reduced ? 0 : 200
                    easing.type: Easing.Bezier
                    easing.bezierCurve: AppMotion.easeOutCubic
                }
            }
            Behavior on width {
                NumberAnimation {
                    duration: AppMotion.reduced ? 0 : 200
                }
            }
            Behavior on height {
                NumberAnimation {
                    duration: AppMotion.reduced ? 0 : 200
                }
            }
        }
    }

    TapHandler {
        // Taken alone: what lies beneath (a sheet's barrier, the page) must not see it.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: control.request()
    }
}
