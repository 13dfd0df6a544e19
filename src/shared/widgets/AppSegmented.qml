pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets

// A segmented control: one choice among a few labels.
//
//   AppSegmented {
//       objectName: "theme.mode"
//       labels: ["跟随系统", "浅色", "深色"]
//       selected: settings.modeIndex           // -1: none, no thumb
//       onChanged: index => settings.setModeIndex(index)
//   }
//
// Public: `labels` (texts, at least one), `selected`; signal `changed(int index)`. The segments
// are keyed by the control's key and their index ("theme.mode.2").
// Every tap calls `changed` with the tapped index, the selected segment included; the control
// never changes `selected` itself. The track is 44 high with 3 points of padding; the thumb
// moves between segments over 400 ms with the emphasized curve. Each segment is a button for
// accessibility, marked selected when it is the current one.
Rectangle {
    id: segmented

    property var labels: []
    property int selected: 0
    readonly property int count: labels.length
    readonly property var look: KitLooks.segmented(ThemeScope.theme)
    readonly property real segmentWidth: count > 0 ? track.width / count : 0

    signal changed(int index)

    implicitWidth: {
        let widest = 0;
        for (let i = 0; i < count; ++i)
            widest = Math.max(widest, labelMetrics.advanceWidth(labels[i]));
        return 6 + count * (widest + 24);
    }
    implicitHeight: 44
    radius: 14
    color: look.track

    onSelectedChanged: d.moveThumb()
    Component.onCompleted: {
        d.thumbAt = selected;
        d.lastSelected = selected;
    }

    FontMetrics {
        id: labelMetrics
        font.pixelSize: 14 * ThemeScope.theme.textScale
        font.weight: 600
    }

    QtObject {
        id: d

        /// The thumb's place in segments; animated between them.
        property real thumbAt: 0
        property int lastSelected: -1

        function moveThumb() {
            slide.stop();
            // Under reduced motion the thumb moves at once.
            if (lastSelected >= 0 && segmented.selected >= 0 && !AppMotion.reduced) {
                slide.from = thumbAt;
                slide.to = segmented.selected;
                slide.start();
            } else {
                thumbAt = segmented.selected;
            }
            lastSelected = segmented.selected;
        }
    }

    NumberAnimation {
        id: slide
        target: d
        property: "thumbAt"
        duration: 400
        easing.type: Easing.Bezier
        easing.bezierCurve: AppMotion.emphasized
    }

    Item {
        id: track
        anchors.fill: parent
        anchors.margins: 3

        RectangularGlow {
            x: thumb.x
            y: thumb.y + 2
            width: thumb.width
            height: thumb.height
            visible: thumb.visible
            glowRadius: 8
            cornerRadius: 11 + glowRadius
            spread: 0
            color: segmented.look.thumbShadow
        }

        Rectangle {
            id: thumb
            visible: segmented.selected >= 0 && segmented.selected < segmented.count
            x: d.thumbAt * segmented.segmentWidth
            width: segmented.segmentWidth
            height: track.height
            radius: 11
            color: segmented.look.thumb
            antialiasing: true
        }

        Row {
            anchors.fill: parent

            Repeater {
                model: segmented.count

                delegate: T.AbstractButton {
                    id: segment

                    required property int index
                    readonly property bool current: index === segmented.selected

                    objectName: segmented.objectName !== "" ? segmented.objectName + "." + index : ""
                    width: segmented.segmentWidth
                    height: track.height
                    text: segmented.labels[index]
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.selectable: true
                    Accessible.selected: current

                    onClicked: segmented.changed(index)

                    background: Rectangle {
                        radius: 12
                        color: segment.down ? ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.08) : "transparent"
                    }

                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: segment.text
                        color: segment.current ? segmented.look.selectedLabel : segmented.look.label
                        font.pixelSize: 14 * ThemeScope.theme.textScale
                        font.weight: segment.current ? 600 : 500
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        Accessible.ignored: true

                        Behavior on color {
                            ColorAnimation {
                                duration: AppMotion.reduced ? 0 : 250
                            }
                        }
                    }
                }
            }
        }
    }
}
