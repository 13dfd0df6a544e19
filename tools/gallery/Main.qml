pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The gallery window: the specimen in the light theme beside the same specimen in the dark one.
// The runner sets `specimen`, waits for the window to settle and grabs `sheet`.
Window {
    id: window

    /// Address of the specimen file shown on both panes.
    property url specimen
    /// How wide the specimens are laid out, in points: a phone's 390 unless asked otherwise.
    property real specimenWidth: 390
    /// The system text size the specimens are laid out at (the app clamps it to 2).
    property real textScale: 1
    readonly property bool loaded: light.loaded && dark.loaded
    readonly property Item sheet: panes

    visible: true
    width: panes.width
    height: panes.height
    title: "Qihe.Widgets gallery"
    color: "black"

    // Stable shots: no pulses, blinks or count-ups caught half-way.
    Component.onCompleted: AppMotion.reduced = true

    Row {
        id: panes

        ThemePane {
            id: light
            dark: false
            specimen: window.specimen
            specimenWidth: window.specimenWidth
            textScale: window.textScale
        }
        ThemePane {
            id: dark
            dark: true
            specimen: window.specimen
            specimenWidth: window.specimenWidth
            textScale: window.textScale
        }
    }
}
