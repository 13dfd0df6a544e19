// Not bound: ExpandOnTap builds the tile's face and the page from components declared here.
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The four entry tiles of the home tab, two by two: grades, exams, campus card, dormitory
// electricity, each with its live figure. The first three grow into their page when tapped;
// the page is chosen at the tap (`gate(feature)`, so a switch turned off applies at the next
// opening and never to a page already open). The electricity tile only asks for its action.
//
//   QuickEntries {
//       width: parent.width
//       entries: model.entries                 // HomeTabModel.entries
//       gate: feature => model.gate(feature)   // {enabled, title, notice}
//       entrance: shell.entrance               // tiles reveal at indexes 2 to 5
//       onElectricityTapped: model.openElectricity()
//       onPageOpened: shell.model.setCovered(true)
//       onPageClosed: shell.model.setCovered(false)
//       shell: shellModel                      // the controllers of the entries' pages
//   }
Item {
    id: entries

    property var entries: []
    property var gate: feature => ({ enabled: true, title: "", notice: null })
    property real entrance: 1
    property HomeShellModel shell: null
    readonly property var theme: ThemeScope.theme
    readonly property real spacing: 12

    signal electricityTapped()
    signal pageOpened()
    signal pageClosed()

    /// The tile surface: the lowest surface container in a light theme, the low one in a dark.
    function entryTileColor(theme: var): color {
        return theme.dark ? theme.surfaceContainerLow : theme.surfaceContainerLowest;
    }

    objectName: "home.entries"
    implicitHeight: grid.implicitHeight

    Grid {
        id: grid
        width: parent.width
        columns: 2
        spacing: entries.spacing

        // A count, not the list: the model hands over a new list on every change, and a list
        // would rebuild every tile (the one whose page is open with it) and restart its figure.
        Repeater {
            id: tiles
            model: entries.entries.length

            delegate: Item {
                id: reveal
                required property int index
                readonly property var modelData: entries.entries[index] ?? ({})
                readonly property int row: Math.floor(index / 2)
                readonly property real tileHeight: face.implicitHeight

                width: (grid.width - entries.spacing) / 2
                // Both tiles of a row as tall as the taller one.
                height: {
                    let tallest = 0;
                    for (let i = row * 2; i < Math.min(tiles.count, row * 2 + 2); ++i) {
                        const tile = tiles.itemAt(i);
                        if (tile)
                            tallest = Math.max(tallest, tile.tileHeight);
                    }
                    return tallest;
                }

                // Measures the tile's natural height (the laid-out tiles take the row's).
                EntryTile {
                    id: face
                    visible: false
                    width: reveal.width
                    entry: reveal.modelData
                }

                StaggeredReveal {
                    anchors.fill: parent
                    progress: entries.entrance
                    index: reveal.index + 2
                    rise: 12
                    delay: 0.14634146341463414
                    step: 0.055
                    span: 0.45

                    Loader {
                        anchors.fill: parent
                        sourceComponent: reveal.modelData.grows ? growing : plain
                    }
                }

                Component {
                    id: growing
                    ExpandOnTap {
                        id: expander
                        objectName: reveal.modelData.key
                        radius: 20
                        color: entries.entryTileColor(entries.theme)
                        page: gatedPage
                        card: Component {
                            EntryTile {
                                required property var open
                                property bool face: false
                                still: face
                                entry: reveal.modelData
                                onTapped: {
                                    expander.pageProperties = { gate: entries.gate(reveal.modelData.feature) };
                                    open();
                                }
                            }
                        }
                        onOpened: entries.pageOpened()
                        onClosed: entries.pageClosed()
                    }
                }

                Component {
                    id: plain
                    EntryTile {
                        objectName: reveal.modelData.key
                        entry: reveal.modelData
                        onTapped: entries.electricityTapped()
                    }
                }
            }
        }
    }

    Component {
        id: gatedPage
        EntryPage {
            shell: entries.shell
        }
    }

    // One tile: the hued icon, the title, the figure (cross-fading when its kind changes) and an
    // optional second line, on a frosted card that shrinks a little and ripples while pressed.
    component EntryTile: PressScale {
        id: tile
        required property var entry
        /// A copy of a tile whose figure has already counted: it shows the figure at rest.
        property bool still: false
        readonly property var value: entry.value
        readonly property color hue: EntryHue.of(entry.hue, entries.theme.dark)

        signal tapped()

        pressedScale: 0.97
        implicitHeight: body.implicitHeight + 32

        FrostedCard {
            anchors.fill: parent
            radius: 20
            color: entries.entryTileColor(entries.theme)
            Accessible.role: Accessible.Button
            Accessible.name: tile.entry.title
            Accessible.onPressAction: tile.tapped()

            Column {
                id: body
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 0

                Rectangle {
                    width: 36
                    height: 36
                    radius: 11
                    color: entries.theme.alpha(tile.hue, entries.theme.dark ? 0.22 : 0.12)
                    AppIcon {
                        anchors.centerIn: parent
                        name: tile.entry.icon
                        size: 20
                        color: tile.hue
                    }
                }
                Item { width: 1; height: 12 }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: tile.entry.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: entries.theme.onSurface
                    font.pixelSize: entries.theme.titleSmall.size
                    font.weight: entries.theme.titleSmall.weight
                }
                Item { width: 1; height: 6 }
                ContentSwitcher {
                    id: valueSwitcher
                    objectName: tile.entry.key + ".value"
                    width: parent.width
                    height: Math.max(24, implicitHeight)
                    contentKey: tile.value.kind
                    sourceComponent: tile.value.kind === "placeholder" ? skeletonValue
                                   : tile.value.kind === "number" ? numberValue
                                   : tile.value.kind === "emphasis" ? emphasisValue
                                   : tile.value.kind === "action" ? actionValue : captionValue
                    duration: AppMotion.reduced ? 0 : 250
                    transition: MotionMath.FadeThrough
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: tile.entry.key + ".subtitle"
                    visible: tile.entry.subtitle !== ""
                    topPadding: 2
                    width: parent.width
                    text: tile.entry.subtitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: entries.theme.onSurfaceVariant
                    font.pixelSize: entries.theme.bodySmall.size
                }
            }

            // One tap target with an ink ripple; it takes its press alone, so the page beneath
            // never sees it.
            KeypadInk {
                objectName: tile.entry.key + ".ink"
                anchors.fill: parent
                onTapped: tile.tapped()
            }
        }

        Component {
            id: skeletonValue
            Item {
                implicitHeight: 24
                Skeleton {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 72
                    height: 22
                    radius: 8
                }
            }
        }
        Component {
            id: captionValue
            Item {
                implicitHeight: Math.max(24, caption.implicitHeight)
                Text {
                    id: caption
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: tile.value.text
                    elide: Text.ElideRight
                    color: entries.theme.onSurfaceVariant
                    font.pixelSize: entries.theme.bodyMedium.size
                }
            }
        }
        Component {
            id: actionValue
            Item {
                implicitHeight: Math.max(24, invite.implicitHeight)
                Text {
                    id: invite
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.value.text
                    color: entries.theme.primary
                    font.pixelSize: entries.theme.bodyLarge.size
                    font.weight: 600
                }
            }
        }
        Component {
            id: emphasisValue
            Item {
                implicitHeight: count.implicitHeight
                Text {
                    id: count
                    textFormat: Text.PlainText
                    text: tile.value.text
                    color: entries.theme.onSurface
                    font.family: AppFonts.tabular
                    font.pixelSize: 20 * ThemeScope.theme.textScale
                    font.weight: Font.Bold
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.left: count.right
                    anchors.baseline: count.baseline
                    text: tile.value.suffix
                    color: entries.theme.onSurfaceVariant
                    font.pixelSize: entries.theme.bodySmall.size
                }
            }
        }
        Component {
            id: numberValue
            Item {
                id: number
                readonly property color tone: tile.value.low ? entries.theme.status.warning : entries.theme.onSurface
                implicitHeight: figure.implicitHeight
                CountUpText {
                    id: figure
                    objectName: tile.entry.key + ".figure"
                    width: Math.min(implicitWidth, number.width - (badge.visible ? badge.width + 6 : 0))
                    value: tile.value.number
                    countFromZero: !tile.still
                    placeholder: tile.value.fallback
                    prefix: tile.value.prefix
                    suffix: tile.value.suffix
                    style: ({ size: 20, weight: 700, height: 1.2 })
                    suffixStyle: entries.theme.bodySmall
                    color: number.tone
                    suffixColor: tile.value.low ? entries.theme.status.warning : entries.theme.onSurfaceVariant
                }
                Rectangle {
                    id: badge
                    objectName: tile.entry.key + ".badge"
                    visible: tile.value.badge !== ""
                    anchors.left: figure.right
                    anchors.leftMargin: 6
                    anchors.verticalCenter: figure.verticalCenter
                    width: badgeLabel.implicitWidth + 12
                    height: badgeLabel.implicitHeight + 4
                    radius: height / 2
                    color: entries.theme.status.warningContainer
                    Text {
                        id: badgeLabel
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: tile.value.badge
                        color: entries.theme.status.onWarningContainer
                        font.pixelSize: entries.theme.labelSmall.size
                        font.weight: 600
                    }
                }
            }
        }
    }
}
