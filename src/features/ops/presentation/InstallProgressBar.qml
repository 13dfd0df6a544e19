pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// The install's rounded progress bar, 6 points high: the share done in the primary colour over a
// faint track, or, when the share is not known, a segment sweeping across (standing still under
// reduced motion).
//
//   InstallProgressBar { progress: model.progress; indeterminate: model.progressIndeterminate }
Item {
    id: bar

    /// 0 to 1.
    property real progress: 0
    property bool indeterminate: false

    implicitHeight: 6
    implicitWidth: 120
    Accessible.role: Accessible.ProgressBar
    Accessible.name: bar.indeterminate ? "" : Math.round(bar.progress * 100) + "%"

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.16)
        clip: true

        Rectangle {
            objectName: "installProgress.fill"
            visible: !bar.indeterminate
            width: track.width * Math.max(0, Math.min(1, bar.progress))
            height: track.height
            radius: track.radius
            color: ThemeScope.theme.primary
        }

        Rectangle {
            id: sweep

            property real phase: 0

            visible: bar.indeterminate
            width: track.width * 0.35
            height: track.height
            radius: track.radius
            // Under reduced motion the segment stands still near the start.
            x: -width + (AppMotion.reduced ? 0.4 : sweep.phase) * (track.width + width)
            color: ThemeScope.theme.primary

            NumberAnimation {
                target: sweep
                property: "phase"
                from: 0
                to: 1
                duration: 1300
                loops: Animation.Infinite
                running: bar.indeterminate && bar.visible && !AppMotion.reduced
                easing.type: Easing.InOutCubic
            }
        }
    }
}
