pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The home shell's first tab: a pull-to-refresh list with the greeting and date, up to two home
// announcements, the warning after a failed background sign-in refresh, the course card (with
// the stale note under it), the four quick entries and today's timeline. The sections reveal
// one after another on the shell's entrance.
//
//   HomeTab {
//       model: HomeTabModel { shell: shellModel }   // or plain data with the same properties
//       entrance: shell.entrance
//       refreshing: shellModel.refreshing
//       bottomInset: navigationBar.height
//       onRefreshRequested: shellModel.refresh()
//       onTimetableRequested: shellModel.selectTab(1)
//       onElectricityRequested: shell.openElectricity()
//       onCoverRequested: covered => shellModel.setCovered(covered)
//   }
Item {
    id: tab

    /// A HomeTabModel, or an object with its properties and functions (the gallery's).
    required property var model
    property real entrance: 1
    property bool refreshing: false
    /// Safe-area insets; the bottom one includes what lies over the tab (the navigation bar).
    property real topInset: 0
    property real bottomInset: 0
    readonly property var theme: ThemeScope.theme
    readonly property real padding: CampusPageRules.sidePadding(tab.width)

    signal refreshRequested()
    signal timetableRequested()
    signal electricityRequested()
    /// A quick entry's page covers the shell (true) or has fully closed (false).
    signal coverRequested(bool covered)

    objectName: "home.tab"

    component Reveal: StaggeredReveal {
        progress: tab.entrance
        rise: 12
        delay: 0.14634146341463414
        step: 0.055
        span: 0.45
        width: parent ? parent.width : 0
        height: implicitHeight
    }

    component Gap: Item {
        width: 1
    }

    Flickable {
        id: scroller
        objectName: "home.scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.y + column.height + tab.bottomInset + 16
        // Always scrolls, so a short page can still be pulled to refresh.
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick

        Column {
            id: column
            objectName: "home.column"
            x: tab.padding
            y: tab.topInset + 16
            width: Math.max(0, tab.width - 2 * tab.padding)

            Reveal {
                index: 0
                Column {
                    objectName: "home.header"
                    width: parent.width
                    spacing: 4

                    ContentSwitcher {
                        width: parent.width
                        height: implicitHeight
                        contentKey: tab.model.salutation
                        sourceComponent: greetingLine
                        duration: AppMotion.reduced ? 0 : 250
                        transition: MotionMath.FadeThrough
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "home.dateLine"
                        width: parent.width
                        text: tab.model.dateLine
                        color: tab.theme.onSurfaceVariant
                        font.pixelSize: tab.theme.bodyMedium.size
                    }
                }
            }

            Gap {
                height: tab.model.banners && tab.model.banners.count > 0 ? 16 : 0
            }
            // Qt 6.4's Loader refuses this file's components: a repeater of one stands in.
            Repeater {
                model: tab.model.banners ? [tab.model.banners] : []
                delegate: AnnouncementBanners {
                    required property var modelData
                    objectName: "home.banners"
                    width: column.width
                    model: modelData
                }
            }

            Gap {
                height: warning.visible ? 12 : 0
            }
            StatusBanner {
                id: warning
                objectName: "home.signInWarning"
                visible: tab.model.signInWarning
                width: parent.width
                tone: StatusTone.Warning
                title: tab.model.signInWarningTitle
                message: tab.model.signInWarningMessage
                dismissible: true
                onDismiss: tab.model.clearSignInFailure()
            }

            Gap { height: 24 }

            Reveal {
                index: 1
                scaleFrom: 0.98
                Column {
                    width: parent.width
                    CourseCard {
                        width: parent.width
                        card: tab.model.card
                        onRetryRequested: tab.model.retry()
                        onTimetableRequested: tab.timetableRequested()
                    }
                    Gap {
                        height: stale.visible ? 12 : 0
                    }
                    StaleNote {
                        id: stale
                        objectName: "home.staleNote"
                        x: 4
                        width: parent.width - 4
                        visible: tab.model.stale
                        text: tab.model.staleText
                    }
                }
            }

            Gap { height: 24 }

            QuickEntries {
                width: parent.width
                entries: tab.model.entries
                gate: feature => tab.model.gate(feature)
                shell: tab.model.shell ?? null
                entrance: tab.entrance
                onElectricityTapped: tab.model.openElectricity()
                onPageOpened: tab.coverRequested(true)
                onPageClosed: tab.coverRequested(false)
            }

            Gap {
                height: tab.model.hasTimeline ? 32 : 0
            }
            Reveal {
                index: 6
                visible: tab.model.hasTimeline
                height: visible ? implicitHeight : 0
                TodayTimeline {
                    width: parent.width
                    title: tab.model.timelineTitle
                    trailing: tab.model.timelineTrailing
                    rows: tab.model.timelineRows
                }
            }

            Gap { height: 32 }
        }
    }

    PullToRefresh {
        anchors.fill: parent
        flickable: scroller
        edgeOffset: tab.topInset
        displacement: 40
        strokeWidth: 2.5
        refreshing: tab.refreshing
        onRefreshRequested: tab.refreshRequested()
    }

    OpsToast {
        id: toast
        objectName: "home.toast"
    }

    Connections {
        target: tab.model
        ignoreUnknownSignals: true
        function onMessageRequested(text: string, durationMs: int) {
            toast.show(text, durationMs);
        }
        function onElectricityRequested() {
            tab.electricityRequested();
        }
    }

    // "早上好，" then the salutation, which wraps to the next line as a whole.
    Component {
        id: greetingLine
        Flow {
            id: line
            readonly property string salutation: tab.model.salutation
            objectName: "home.greeting"
            Accessible.role: Accessible.Heading
            Accessible.name: tab.model.greetingSpoken

            Text {
                textFormat: Text.PlainText
                text: tab.model.greetingLead
                color: tab.theme.onSurface
                font.pixelSize: tab.theme.headlineSmall.size
                font.weight: 700
                Accessible.ignored: true
            }
            Text {
                textFormat: Text.PlainText
                visible: line.salutation !== ""
                text: line.salutation
                color: tab.theme.onSurface
                font.pixelSize: tab.theme.headlineSmall.size
                font.weight: 700
                Accessible.ignored: true
            }
        }
    }
}
