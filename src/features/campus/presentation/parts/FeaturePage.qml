pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The frame of the pushed campus pages (grades, exams, the card): the soft backdrop, a list that
// always scrolls (so a short page can still be pulled to refresh) under a pinned top bar that
// frosts over as the content scrolls beneath it, and pull to refresh below the bar.
//
//   FeaturePage {
//       title: "成绩"
//       scrollKey: "grades.scroll"              // objectName of the scrolling list
//       refreshing: model.refreshing            // the spinner turns while set
//       onRefreshRequested: model.refresh()
//       nearEndAction: () => model.loadMore()   // optional: called near the end (it guards itself)
//       SectionHeader { ... }                   // the children, one under the other
//   }
//
// The glass progress runs from 0 (clear) to 1 (frosted) over the first 28 points of scrolling
// (CampusPageRules.glassProgress). The list is padded 16 or 24 at the sides and at most 600 wide
// and centred, 8 at the top and 32 at the bottom.
Item {
    id: page

    default property alias content: list.data
    property string title
    property string scrollKey: "feature.scroll"
    property bool refreshing: false
    property var nearEndAction: null
    /// 0 (clear) to 1 (frosted); the top bar is redrawn when it changes.
    property real glassProgress: 0
    readonly property Flickable scroller: flick

    signal refreshRequested()

    function followScroll() {
        const pixels = flick.contentY - flick.originY;
        page.glassProgress = CampusPageRules.glassProgress(page.glassProgress, pixels);
        if (page.nearEndAction) {
            const maxExtent = Math.max(0, flick.contentHeight - flick.height);
            if (CampusPageRules.nearEnd(maxExtent, pixels))
                page.nearEndAction();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeScope.theme.surface
    }

    SoftBackdrop {
        id: backdrop
        anchors.fill: parent

        Flickable {
            id: flick
            objectName: page.scrollKey
            anchors.fill: parent
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            contentWidth: width
            contentHeight: CampusPageRules.barHeight + 8 + list.implicitHeight + 32
            onContentYChanged: page.followScroll()

            Column {
                id: list
                readonly property real side: CampusPageRules.sidePadding(page.width)
                x: side
                y: CampusPageRules.barHeight + 8
                width: Math.max(0, page.width - 2 * side)
            }
        }
    }

    PullToRefresh {
        anchors.fill: parent
        flickable: flick
        edgeOffset: CampusPageRules.barHeight
        displacement: 40
        strokeWidth: 2.5
        refreshing: page.refreshing
        onRefreshRequested: page.refreshRequested()
    }

    CampusTopBar {
        id: bar
        objectName: page.scrollKey + ".bar"
        objectKey: page.scrollKey
        width: page.width
        height: CampusPageRules.barHeight
        title: page.title

        // The glass: nothing while clear; the content behind blurred, a glass fill and a
        // hairline at the bottom, all stronger as the page scrolls (ease-out of the progress).
        Item {
            objectName: page.scrollKey + ".glass"
            readonly property real strength: AppMotion.ease("easeOut", page.glassProgress)
            anchors.fill: parent
            visible: page.glassProgress > 0

            Frosted {
                anchors.fill: parent
                backdrop: backdrop
                // The blur's depth is fixed (changing it rebuilds its shaders); its weight
                // follows the progress.
                sigma: 18
                // The backdrop lets the page's surface through: the glass hides the sharp content.
                fill: ThemeScope.theme.surface
                opacity: parent.strength
            }
            Rectangle {
                anchors.fill: parent
                color: ThemeScope.theme.glassFill(parent.strength)
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: ThemeScope.theme.glassEdge(parent.strength)
            }
        }
    }
}
