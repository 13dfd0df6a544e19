pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// One half of the gallery sheet: a theme scope in the light or dark mode holding the specimen on
// the app's page background, `specimenWidth` wide inside. Specimens of frosted glass declare
// `backdrop`: they are handed the background, with a few discs in it for the glass to blur.
Rectangle {
    id: pane

    required property bool dark
    property url specimen
    property real specimenWidth: 390
    property real textScale: 1
    readonly property bool loaded: loader.status === Loader.Ready
    readonly property bool frosted: loaded && loader.item.hasOwnProperty("backdrop")

    width: specimenWidth + 48
    height: content.implicitHeight + 48
    color: ThemeScope.theme.surface
    ThemeScope.settings: settings
    ThemeScope.textScale: pane.textScale

    ThemeSettings {
        id: settings
    }

    Component.onCompleted: settings.setModeIndex(pane.dark ? 2 : 1)

    Item {
        id: background

        anchors.fill: parent

        SoftBackdrop {
            anchors.fill: parent
        }
        Repeater {
            model: pane.frosted ? Math.ceil(pane.height / 220) : 0

            delegate: Rectangle {
                required property int index

                x: index % 2 === 0 ? 40 : pane.width - 190
                y: 60 + index * 220
                width: 150
                height: 150
                radius: 75
                color: ThemeScope.theme.alpha(index % 3 === 1 ? ThemeScope.theme.tertiary : ThemeScope.theme.primary,
                                              0.35)
            }
        }
    }

    Column {
        id: content

        x: 24
        y: 24
        width: pane.width - 48
        spacing: 16

        Text {
            text: (pane.dark ? "dark · " : "light · ") + String(pane.specimen).replace(/^.*\/|\.qml$/g, "")
            font.pixelSize: 12
            color: ThemeScope.theme.onSurfaceVariant
        }
        Loader {
            id: loader

            width: content.width
            source: pane.specimen
            onLoaded: {
                if (pane.frosted)
                    item.backdrop = background;
            }
        }
    }
}
