pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets

// One link of the mine tab: the icon in the secondary colour, the title on one line, an
// optional trailing view (at most 112 wide) and a chevron; the whole row, at least 52 high, is
// one tap target.
Item {
    id: row

    property string title
    property string iconName
    /// Optional views at the row's end, before the chevron: the visible ones, side by side, at
    /// most 112 wide.
    default property alias trailing: slot.data

    signal activated()

    implicitHeight: Math.max(52, content.implicitHeight + 16)
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.onPressAction: row.activated()

    Rectangle {
        anchors.fill: parent
        color: tap.pressed ? ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.06) : "transparent"
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 12

        AppIcon {
            name: row.iconName
            size: 22
            color: ThemeScope.theme.onSurfaceVariant
        }
        Text {
            textFormat: Text.PlainText
            text: row.title
            color: ThemeScope.theme.onSurface
            font.pixelSize: ThemeScope.theme.bodyLarge.size
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
            Layout.fillWidth: true
        }
        Row {
            id: slot
            spacing: 6
            clip: true
            Layout.maximumWidth: 112
            Layout.alignment: Qt.AlignVCenter
        }
        AppIcon {
            name: "chevronRight"
            size: 18
            color: ThemeScope.theme.onSurfaceVariant
        }
    }

    TapHandler {
        id: tap
        // Taken alone: what lies beneath (a sheet's barrier, the page) must not see it.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: row.activated()
    }
}
