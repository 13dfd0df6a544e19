pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Widgets

// The scrolling form column of the sign-in and reset screens: body at the top, footer at the
// bottom, at most 440 wide with its margins and centred.
//
//   AdaptivePageBody {
//       anchors.fill: parent
//       BrandHeader { Layout.alignment: Qt.AlignHCenter }       // body items, in a column
//       LoginForm { Layout.fillWidth: true }
//       footer: AppButton { label: "登录"; variant: AppButtonVariant.Filled }
//   }
//
// Public: the body items go inside (a column, no spacing, each at its implicit height: set
// Layout.fillWidth to stretch); `footer` (items in a column at the bottom); read-only
// `sideMargin`, `contentWidth`.
// Side margins: 16 on screens under 360 wide, else 24, and more on wide screens so that the
// column with its margins takes 440 (392 of content). 24 above, 16 below. The column is at
// least the offered height less 40: the footer then sits at the bottom, with at least 48
// between body and footer. The whole scrolls vertically; a drag hides the keyboard.
Flickable {
    id: page

    default property alias body: bodyColumn.data
    property alias footer: footerColumn.data
    readonly property real sideMargin: KitMetrics.pageSideMargin(width)

    contentWidth: width
    contentHeight: 24 + column.height + 16
    flickableDirection: Flickable.VerticalFlick

    onDraggingChanged: {
        if (dragging)
            Qt.inputMethod.hide(); // qmllint disable type
    }

    ColumnLayout {
        id: column
        x: page.sideMargin
        y: 24
        width: Math.max(0, page.width - 2 * page.sideMargin)
        height: Math.max(implicitHeight, KitMetrics.pageMinContentHeight(page.height))
        spacing: 0

        // Body and footer keep their implicit heights (a nested layout would fill by default and
        // hand the free height on to its items): only the slot between them grows.
        ColumnLayout {
            id: bodyColumn
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: false
        }

        // The slot between body and footer takes the free height, 48 at least.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 48
        }

        ColumnLayout {
            id: footerColumn
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: false
        }
    }
}
