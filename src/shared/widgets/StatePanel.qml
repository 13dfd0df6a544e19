pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets

// A centred panel for loading, empty and failure states.
//
//   StatePanel {
//       objectName: "reset.failed"
//       title: "请求失败"
//       message: failure.message            // optional
//       icon: "error"                       // optional AppIcon name, in a tinted circle
//       loading: false                      // a spinner replaces the icon
//       tone: PanelTone.Error               // or PanelTone.Neutral
//       bounded: true                       // false inside a scrolling list
//       AppButton { label: "重试"; variant: AppButtonVariant.Filled; onClicked: retry() }
//   }
//
// Public: `title`, `message`, `icon`, `loading`, `tone`, `bounded`; the actions go inside, one
// under the other, 12 apart.
// The content column is centred and at most 440 wide: spinner (40, stroke 3) or icon circle
// (64, hidden from accessibility), 24, the title (title large), 8 and the message (body medium,
// on surface variant), 24 and the actions. Bounded (the default): the panel scrolls when short
// of height, with side margins 16 (under 360 wide) or 24, 24 above and below, the content
// centred in the height left. Unbounded: as tall as its content plus 24 above and below, no
// scrolling of its own. The title stands for a live region: Qt 6.4 has no live-region API, so
// it carries the alert-message role, announced when it appears or changes.
Item {
    id: panel

    default property alias actions: actionColumn.data
    property string title
    property string message
    property string icon
    property bool loading: false
    property int tone: PanelTone.Neutral
    property bool bounded: true
    readonly property var look: KitLooks.panel(ThemeScope.theme, tone)
    readonly property real sideMargin: bounded ? KitMetrics.baseMargin(width) : 0

    // From the content alone, not from `sideMargin`: that follows the width, which follows this
    // until something else sets it, so a message wide enough to take the panel past 360 would
    // feed the width back into itself. The narrow margins while they keep the panel under 360,
    // else the wide ones.
    implicitWidth: {
        const content = Math.min(KitMetrics.contentCap, column.implicitWidth);
        return content + 2 * (bounded ? KitMetrics.baseMargin(content + 32) : 0);
    }
    implicitHeight: column.implicitHeight + 48

    Flickable {
        id: scroller
        anchors.fill: parent
        interactive: panel.bounded && contentHeight > height
        contentWidth: width
        contentHeight: box.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: panel.bounded

        Item {
            id: box
            x: panel.sideMargin
            y: 24
            width: Math.max(0, scroller.width - 2 * panel.sideMargin)
            height: Math.max(column.implicitHeight,
                             panel.bounded ? KitMetrics.panelMinContentHeight(scroller.height) : 0)

            ColumnLayout {
                id: column
                anchors.centerIn: parent
                width: Math.min(KitMetrics.contentCap, box.width)
                spacing: 0

                Spinner {
                    visible: panel.loading
                    size: 40
                    strokeWidth: 3
                    color: ThemeScope.theme.primary
                    Layout.alignment: Qt.AlignHCenter
                }

                Rectangle {
                    visible: !panel.loading && panel.icon !== ""
                    implicitWidth: 64
                    implicitHeight: 64
                    radius: 32
                    color: panel.look.background
                    Accessible.ignored: true
                    Layout.alignment: Qt.AlignHCenter

                    AppIcon {
                        anchors.centerIn: parent
                        name: panel.icon
                        size: 32
                        color: panel.look.foreground
                    }
                }

                Text {
                    textFormat: Text.PlainText
                    text: panel.title
                    color: ThemeScope.theme.onSurface
                    font.pixelSize: ThemeScope.theme.titleLarge.size
                    font.weight: ThemeScope.theme.titleLarge.weight
                    lineHeight: ThemeScope.theme.titleLarge.height
                    lineHeightMode: Text.ProportionalHeight
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                }

                Text {
                    textFormat: Text.PlainText
                    visible: panel.message !== ""
                    text: panel.message
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodyMedium.size
                    font.weight: ThemeScope.theme.bodyMedium.weight
                    lineHeight: ThemeScope.theme.bodyMedium.height
                    lineHeightMode: Text.ProportionalHeight
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                }

                ColumnLayout {
                    id: actionColumn
                    visible: children.length > 0
                    spacing: 12
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                }
            }
        }
    }
}
