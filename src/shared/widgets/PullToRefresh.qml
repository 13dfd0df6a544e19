pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// Pull to refresh around a vertical Flickable: pulling the content down past its top edge by
// `threshold` and letting go asks for a refresh; the spinner turns while `refreshing` is set
// (the view model's own flag, so it spins exactly as long as the reload runs).
//
//   PullToRefresh {
//       anchors.fill: parent
//       flickable: scroller                 // a Flickable that can be pulled over its top
//       edgeOffset: 56                      // where the pull starts (below a top bar)
//       refreshing: model.refreshing
//       onRefreshRequested: model.refresh()
//   }
//
// Public: `flickable`, `edgeOffset`, `displacement` (40: where the spinner rests below the
// edge), `strokeWidth` (2.5), `threshold` (64), `refreshing`; signal `refreshRequested()`. Place
// it over the Flickable; it takes no input itself.
Item {
    id: wrapper

    required property Flickable flickable
    property real edgeOffset: 0
    property real displacement: 40
    property real strokeWidth: 2.5
    property real threshold: 64
    property bool refreshing: false
    readonly property real pull: Math.max(0, -(flickable.contentY - flickable.originY))

    signal refreshRequested()

    Connections {
        target: wrapper.flickable
        function onDragEnded() {
            if (wrapper.pull >= wrapper.threshold && !wrapper.refreshing)
                wrapper.refreshRequested();
        }
    }

    Rectangle {
        objectName: "pullToRefresh"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 40
        height: 40
        radius: 20
        y: wrapper.edgeOffset + (wrapper.refreshing ? wrapper.displacement - height / 2
                                                    : Math.min(wrapper.pull, wrapper.displacement) - height / 2)
        visible: wrapper.refreshing || wrapper.pull > 0
        opacity: wrapper.refreshing ? 1 : Math.min(1, wrapper.pull / wrapper.threshold)
        color: ThemeScope.theme.surfaceContainerHigh
        Accessible.ignored: true

        Spinner {
            anchors.centerIn: parent
            size: 22
            strokeWidth: wrapper.strokeWidth
            color: ThemeScope.theme.primary
        }
    }
}
