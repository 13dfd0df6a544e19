pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The signed-in home: three tabs ("首页", "课表", "我的") over a frosted navigation bar. The
// timetable and mine tabs are built at their first selection and kept; the bar fades in with the
// shell's entrance.
//
// It opens what its model asks for on the nearest navigator: the announcement center (whose
// route actions come back to the model), the update sheet as a manual check, the feedback page
// and the placeholder page of a feature. Every page it pushes covers it (the home clock stops)
// until that page's route is popped; the update sheet, a top sheet, does not.
//
//   HomeShell {
//       objectName: "home"
//       model: homeShellModel                 // HomeShellModel, started by the gate's owner
//       homeTab: Component { ... }            // the tab bodies (the home tab unless given)
//       scheduleTab: Component { ... }
//       mineTab: Component { ... }            // optional: MineTab over the model by default
//   }
Item {
    id: shell

    required property HomeShellModel model
    property Component homeTab
    property Component scheduleTab
    property Component mineTab

    /// The entrance, 0 → 1 over 820 ms once (at its end under reduced motion); the home tab's
    /// staggered sections read it too.
    property real entrance: AppMotion.reduced ? 1 : 0
    readonly property var theme: ThemeScope.theme

    Component.onCompleted: {
        if (!AppMotion.reduced)
            entranceAnimation.start();
    }

    /// Pushes `page` as a full page that covers the shell until its route is popped.
    function push(page: Component, properties: var): RouteRequest {
        const navigator = shell.AppNavigator.navigator;
        if (!navigator)
            return null;
        const model = shell.model;
        model.pageCovered();
        const request = navigator.push(page, properties || {});
        if (!request) {
            model.pageUncovered();
            return null;
        }
        // Bound to the model, so a pop after the shell went reaches nobody.
        request.finished.connect(model, () => model.pageUncovered());
        return request;
    }

    function openAnnouncements() {
        if (shell.model.ops)
            shell.push(centerPage, { ops: shell.model.ops });
    }

    /// The update sheet as a manual check.
    function openUpdateSheet() {
        const navigator = shell.AppNavigator.navigator;
        if (navigator && shell.model.ops)
            OpsRoutes.showUpdateSheet(navigator, shell.model.ops, true);
    }

    /// The school's cashier page's component, loaded as the sheet that may need it opens; null
    /// without one.
    function cashier(): Component {
        const address = shell.model.cashierPage;
        if (address.toString() === "")
            return null;
        const component = Qt.createComponent(address);
        return component.status === Component.Ready ? component : null;
    }

    /// The electricity action of the home tab: the electricity sheet in the top sheet (it does
    /// not cover the shell), with the cashier for a payment that goes through the school's.
    /// Returns the sheet's RouteRequest, or null when there is nowhere to show it.
    function openElectricity(): RouteRequest {
        const navigator = shell.AppNavigator.navigator;
        const model = shell.model;
        if (!navigator || !model.campus)
            return null;
        return ElectricityRoutes.showElectricitySheet(navigator, model.auth, model.campus, model.ops,
                                                      model.lifecycle, shell.cashier());
    }

    Connections {
        target: shell.model
        function onAnnouncementsRequested() {
            shell.openAnnouncements();
        }
        function onUpdateSheetRequested() {
            shell.openUpdateSheet();
        }
        function onFeedbackRequested() {
            if (shell.model.ops)
                shell.push(feedbackPage, { ops: shell.model.ops });
        }
        function onFeatureRequested(name: string) {
            shell.push(comingSoonPage, { name: name });
        }
    }

    Component {
        id: centerPage
        // Its route actions come back to the shell's model.
        AnnouncementCenterPage {
            forwardRoutes: true
            onRouteRequested: route => shell.model.handleOpsRoute(route)
        }
    }

    Component {
        id: comingSoonPage
        ComingSoonPage {}
    }

    Component {
        id: feedbackPage
        FeedbackPage {}
    }

    NumberAnimation {
        id: entranceAnimation
        target: shell
        property: "entrance"
        from: 0
        to: 1
        duration: 820
    }

    FadeIndexedStack {
        id: tabs
        objectName: "home.tabs"
        anchors.fill: parent
        index: shell.model.selectedTab

        // The home tab, unless another body is given.
        Item {
            objectName: "home.tab.0"
            Loader {
                anchors.fill: parent
                active: shell.homeTab !== null
                sourceComponent: shell.homeTab
            }
            HomeTab {
                anchors.fill: parent
                visible: shell.homeTab === null
                enabled: visible
                model: HomeTabModel {
                    shell: shell.model
                }
                entrance: shell.entrance
                refreshing: shell.model.refreshing
                bottomInset: bar.height
                onRefreshRequested: shell.model.refresh()
                onTimetableRequested: shell.model.selectTab(1)
                onElectricityRequested: shell.openElectricity()
                onCoverRequested: covered => shell.model.setCovered(covered)
            }
        }
        Loader {
            objectName: "home.tab.1"
            active: shell.model.builtTabs.indexOf(1) >= 0
            sourceComponent: shell.scheduleTab

            // The timetable, unless the shell is given another body for the tab (a Repeater's
            // delegate, since Qt 6.4's Loader does not build a component bound to this file).
            Repeater {
                model: shell.model.builtTabs.indexOf(1) >= 0 && !shell.scheduleTab ? 1 : 0
                delegate: ScheduleTab {
                    width: tabs.width
                    height: tabs.height
                    bottomInset: bar.height
                    model: ScheduleTabModel {
                        shell: shell.model
                    }
                }
            }
        }
        Loader {
            id: mineLoader
            objectName: "home.tab.2"
            active: shell.model.builtTabs.indexOf(2) >= 0
            sourceComponent: shell.mineTab
            // The mine tab by its file: a loader cannot build a component bound to this file.
            Component.onCompleted: {
                if (!shell.mineTab)
                    mineLoader.setSource(Qt.resolvedUrl("MineTab.qml"), { shell: shell.model, bottomInset: bar.height });
            }
        }
    }

    // The frosted strip behind the bar: the content behind it blurred, a stronger glass fill and
    // a hairline on top.
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 68
        opacity: AppMotion.ease("easeOutCubic", Math.min(1, Math.max(0, (shell.entrance - 0.1) / 0.4)))

        Frosted {
            anchors.fill: parent
            backdrop: tabs
            // The tabs let the app's background through: the glass hides the sharp content.
            fill: shell.theme.surface
            Rectangle {
                anchors.fill: parent
                color: shell.theme.glassFill(1.15)
            }
        }
        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: shell.theme.glassEdge()
        }

        Row {
            objectName: "home.nav"
            anchors.fill: parent
            Accessible.role: Accessible.PageTabList

            Repeater {
                model: [
                    { label: shell.model.tabLabels[0] },
                    { label: shell.model.tabLabels[1] },
                    { label: shell.model.tabLabels[2] }
                ]

                delegate: Item {
                    id: destination
                    required property int index
                    required property var modelData
                    readonly property bool selected: shell.model.selectedTab === index

                    objectName: "home.nav." + index
                    width: bar.width / 3
                    height: bar.height
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.label
                    Accessible.selected: selected
                    Accessible.onPressAction: shell.model.selectTab(index)

                    Rectangle {
                        id: indicator
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 12
                        width: destination.selected ? 64 : 32
                        height: 32
                        radius: 16
                        color: shell.theme.alpha(shell.theme.primary, 0.14)
                        opacity: destination.selected ? 1 : 0
                        Behavior on width {
                            NumberAnimation { duration: AppMotion.reduced ? 0 : 400; easing.type: Easing.Bezier; easing.bezierCurve: AppMotion.emphasized }
                        }
                        Behavior on opacity {
                            NumberAnimation { duration: AppMotion.reduced ? 0 : 400 }
                        }
                    }

                    AppIcon {
                        anchors.centerIn: indicator
                        name: shell.model.tabIcons[destination.index]
                        size: 24
                        color: destination.selected ? shell.theme.primary : shell.theme.onSurfaceVariant
                    }

                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: indicator.bottom
                        anchors.topMargin: 4
                        text: destination.modelData.label
                        color: destination.selected ? shell.theme.primary : shell.theme.onSurfaceVariant
                        font.pixelSize: shell.theme.labelMedium.size
                        font.weight: destination.selected ? 600 : 500
                        Accessible.ignored: true
                    }

                    TapHandler {
                        onTapped: shell.model.selectTab(destination.index)
                    }
                }
            }
        }
    }
}
