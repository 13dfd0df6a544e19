pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The timetable tab: while the term's timetable syncs a loading panel, after a failed first load
// a failure panel with "重试", then a pull-to-refresh list of the header (title, term and the
// week pill with its arrows), the stale note, the no-calendar banner, the 当日 / 周视图 control
// and the viewport that switches between the day view (strip over the day list) and the week
// grid. Horizontal flings on the viewport step the day in day mode; in week mode the grid's own
// sideways scrolling takes the drag.
//
//   ScheduleTab { model: ScheduleTabModel { shell: homeShellModel } }
Item {
    id: tab

    required property ScheduleTabModel model
    /// What covers the bottom of the tab (the shell's navigation bar): the list ends 20 above it.
    property real bottomInset: 0
    readonly property var theme: ThemeScope.theme
    readonly property real inset: tab.model.inset(tab.width)
    readonly property int switchDuration: AppMotion.reduced ? 0 : 460

    objectName: "schedule"

    /// Opens the detail sheet of a day-list row ("day") or a grid tile ("grid").
    function showCourse(source: string, index: int) {
        const detail = tab.model.courseDetail(source, index);
        const navigator = tab.AppNavigator.navigator;
        if (!navigator || detail.title === undefined)
            return;
        CampusParts.showDetailSheet(navigator, detail.title, detail.rows, detail.hasValue ? detail.value : null,
                                    detail.hasValue ? detail.label : null);
    }

    Binding {
        target: tab.model
        property: "gridWidth"
        value: tab.width
    }

    Binding {
        target: tab.model
        property: "textScale"
        value: tab.ThemeScope.theme.textScale
    }

    StatePanel {
        objectName: "schedule.loading"
        anchors.fill: parent
        visible: tab.model.shown === ScheduleTabModel.Loading
        loading: true
        title: tab.model.texts.syncing
        tone: PanelTone.Neutral
    }

    StatePanel {
        objectName: "schedule.failure"
        anchors.fill: parent
        visible: tab.model.shown === ScheduleTabModel.Failure
        title: tab.model.texts.failedTitle
        message: tab.model.failureMessage
        icon: "cloudOff"
        tone: PanelTone.Error

        AppButton {
            objectName: "schedule.retry"
            label: tab.model.texts.retry
            variant: AppButtonVariant.Filled
            onClicked: tab.model.retry()
        }
    }

    Flickable {
        id: scroller
        objectName: "schedule.scroll"
        anchors.fill: parent
        visible: tab.model.shown === ScheduleTabModel.Timetable
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        contentWidth: width
        contentHeight: Math.max(height + 1, list.implicitHeight + 20 + tab.bottomInset)

        Column {
            id: list
            width: scroller.width
            topPadding: 12
            spacing: 14

            Header {
                x: tab.inset
                width: list.width - 2 * tab.inset
            }

            StaleNote {
                objectName: "schedule.stale"
                x: tab.inset
                width: list.width - 2 * tab.inset
                visible: tab.model.staleText !== ""
                text: tab.model.staleText
            }

            StatusBanner {
                objectName: "schedule.noCalendar"
                x: tab.inset
                width: list.width - 2 * tab.inset
                visible: !tab.model.hasCalendar
                tone: StatusTone.Info
                message: tab.model.texts.noCalendar
            }

            AppSegmented {
                objectName: "schedule.mode"
                x: tab.inset
                width: list.width - 2 * tab.inset
                labels: tab.model.modeLabels
                selected: tab.model.mode
                onChanged: index => tab.model.selectMode(index)
            }

            Item {
                id: viewport
                objectName: "schedule.viewport"
                width: list.width
                height: modes.implicitHeight

                /// A horizontal drag on the viewport ended at `velocity` points per second.
                function dragEnded(velocity: real) {
                    tab.model.fling(velocity);
                }

                DragHandler {
                    id: swipe
                    property real lastVelocity: 0
                    target: null
                    enabled: tab.model.mode === ScheduleTabModel.DayMode
                    yAxis.enabled: false
                    onCentroidChanged: {
                        if (active)
                            lastVelocity = centroid.velocity.x;
                    }
                    onActiveChanged: {
                        if (!active)
                            viewport.dragEnded(lastVelocity);
                        lastVelocity = 0;
                    }
                }

                ContentSwitcher {
                    id: modes
                    width: parent.width
                    height: implicitHeight
                    contentKey: tab.model.mode
                    sourceComponent: tab.model.mode === ScheduleTabModel.WeekMode ? weekMode : dayMode
                    duration: tab.switchDuration
                    transition: MotionMath.Sequential
                    direction: 0
                    distance: 40
                }
            }

            StatePanel {
                objectName: "schedule.empty"
                x: tab.inset
                width: list.width - 2 * tab.inset
                visible: tab.model.noCourses
                bounded: false
                title: tab.model.texts.noCourses
                icon: "eventAvailable"
                tone: PanelTone.Neutral
            }
        }
    }

    PullToRefresh {
        anchors.fill: parent
        visible: scroller.visible
        flickable: scroller
        refreshing: tab.model.refreshing
        onRefreshRequested: tab.model.refresh()
    }

    Component {
        id: weekMode
        ContentSwitcher {
            implicitHeight: currentItem ? currentItem.implicitHeight : 0
            contentKey: "week." + tab.model.week
            sourceComponent: weekView
            duration: tab.switchDuration
            transition: MotionMath.Sequential
            direction: tab.model.slideDirection
            distance: 40
        }
    }

    Component {
        id: weekView
        ScheduleWeekGrid {
            id: grid
            readonly property bool leaving: parent !== null && parent.leaving === true
            property var held: ({})
            objectName: "week." + week
            week: tab.model.week
            texts: tab.model.texts
            layout: leaving ? held : tab.model.grid
            enabled: !leaving
            Accessible.ignored: leaving
            onLayoutChanged: {
                if (!leaving)
                    held = layout;
            }
            onTileTapped: index => tab.showCourse("grid", index)
        }
    }

    Component {
        id: dayMode
        Column {
            spacing: 12

            DayStrip {
                id: strip
                x: tab.inset
                width: parent.width - 2 * tab.inset
            }

            ContentSwitcher {
                id: days
                x: tab.inset
                width: parent.width - 2 * tab.inset
                height: implicitHeight
                contentKey: "day." + tab.model.week + "." + tab.model.day
                sourceComponent: dayView
                duration: tab.switchDuration
                transition: MotionMath.Sequential
                direction: tab.model.slideDirection
                distance: 40
            }
        }
    }

    Component {
        id: dayView
        ScheduleDayList {
            readonly property bool leaving: parent !== null && parent.leaving === true
            property var held: ({})
            objectName: "day." + week + "." + day
            week: tab.model.week
            day: tab.model.day
            texts: tab.model.texts
            boxHeight: tab.model.dayViewportHeight(tab.height)
            view: leaving ? held : tab.model.dayView
            enabled: !leaving
            Accessible.ignored: leaving
            onViewChanged: {
                if (!leaving)
                    held = view;
            }
            onRowTapped: index => tab.showCourse("day", index)
        }
    }

    // The title and term on the left; with a calendar, the week pill on the right.
    component Header: RowLayout {
        spacing: 12

        Column {
            Layout.fillWidth: true
            spacing: 2

            Text {
                textFormat: Text.PlainText
                text: tab.model.texts.title
                color: tab.theme.onSurface
                font.pixelSize: tab.theme.headlineSmall.size
                font.weight: 700
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "schedule.term"
                width: parent.width
                text: tab.model.termLine
                // Beside the week pill on a narrow phone the term's name shrinks a little before
                // it is cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                elide: Text.ElideRight
                color: tab.theme.onSurfaceVariant
                font.pixelSize: tab.theme.bodySmall.size
            }
        }

        Rectangle {
            id: pill
            readonly property var info: tab.model.weekPill
            visible: tab.model.hasCalendar
            implicitWidth: pillRow.implicitWidth + 8
            implicitHeight: 48
            radius: 24
            color: tab.theme.alpha(tab.theme.surfaceContainerHigh, 0.9)

            Row {
                id: pillRow
                anchors.centerIn: parent

                PillArrow {
                    objectName: "schedule.prevWeek"
                    icon: "chevronLeft"
                    tooltip: tab.model.texts.previousWeek
                    enabled: pill.info.prevEnabled === true
                    onClicked: tab.model.stepWeek(-1)
                }

                Item {
                    id: weekLabel
                    objectName: "schedule.weekLabel"
                    width: Math.max(64, weekTexts.implicitWidth + 8)
                    height: 44
                    Accessible.role: pill.info.tappable ? Accessible.Button : Accessible.StaticText
                    Accessible.name: pill.info.accessibleName || ""
                    Accessible.onPressAction: {
                        if (pill.info.tappable)
                            tab.model.backToThisWeek();
                    }

                    Column {
                        id: weekTexts
                        anchors.centerIn: parent
                        opacity: 1

                        Text {
                            textFormat: Text.PlainText
                            objectName: "schedule.week"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: pill.info.weekText || ""
                            color: tab.theme.onSurface
                            font.family: AppFonts.tabular
                            font.pixelSize: 15 * ThemeScope.theme.textScale
                            font.weight: 700
                            Accessible.ignored: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "schedule.weekHint"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: pill.info.label || ""
                            color: pill.info.labelKind === "back" ? tab.theme.primary : tab.theme.onSurfaceVariant
                            font.pixelSize: tab.theme.labelSmall.size
                            font.weight: 600
                            Accessible.ignored: true
                        }

                        // The middle cross-fades when the week changes.
                        SequentialAnimation on opacity {
                            id: fade
                            running: false
                            NumberAnimation { to: 0.35; duration: AppMotion.reduced ? 0 : 90 }
                            NumberAnimation { to: 1; duration: AppMotion.reduced ? 0 : 160 }
                        }
                        Connections {
                            target: tab.model
                            property int shownWeek: -1
                            function onChanged() {
                                if (shownWeek !== tab.model.week) {
                                    if (shownWeek > 0)
                                        fade.restart();
                                    shownWeek = tab.model.week;
                                }
                            }
                        }
                    }

                    TapHandler {
                        enabled: pill.info.tappable === true
                        onTapped: tab.model.backToThisWeek()
                    }
                }

                PillArrow {
                    objectName: "schedule.nextWeek"
                    icon: "chevronRight"
                    tooltip: tab.model.texts.nextWeek
                    enabled: pill.info.nextEnabled === true
                    onClicked: tab.model.stepWeek(1)
                }
            }
        }
    }

    component PillArrow: Item {
        id: arrow
        property string icon
        property string tooltip
        signal clicked()
        width: 40
        height: 44
        opacity: enabled ? 1 : 0.35
        Accessible.role: Accessible.Button
        Accessible.name: tooltip
        Accessible.onPressAction: arrow.clicked()

        AppIcon {
            anchors.centerIn: parent
            name: arrow.icon
            size: 20
            color: tab.theme.onSurface
        }
        TapHandler {
            onTapped: arrow.clicked()
        }
    }

    // Seven equal cells: the weekday, the day of the month (or the weekday again without a
    // calendar) and up to three dots for the day's classes; the displayed day filled with the
    // accent.
    component DayStrip: Item {
        id: strip
        height: 72

        Repeater {
            model: tab.model.strip

            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                objectName: "schedule.day." + modelData.weekday
                x: index * width
                width: strip.width / 7
                height: strip.height
                Accessible.role: Accessible.Button
                Accessible.name: modelData.accessibleName
                Accessible.selectable: true
                Accessible.selected: modelData.selected
                Accessible.onPressAction: tab.model.selectDay(cell.modelData.weekday)

                RectangularGlow {
                    anchors.fill: fill
                    anchors.topMargin: 4
                    visible: cell.modelData.selected
                    glowRadius: 8
                    cornerRadius: fill.radius + glowRadius
                    spread: 0
                    color: tab.theme.alpha(tab.theme.primary, 0.3)
                }

                Rectangle {
                    id: fill
                    anchors.fill: parent
                    anchors.margins: 3
                    radius: 16
                    color: cell.modelData.selected ? tab.theme.primary : "transparent"
                    Behavior on color {
                        ColorAnimation { duration: AppMotion.reduced ? 0 : 250; easing.type: Easing.OutCubic }
                    }
                }

                Column {
                    anchors.centerIn: parent
                    spacing: 3

                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.label
                        color: cell.modelData.selected ? tab.theme.onPrimary : tab.theme.onSurfaceVariant
                        font.pixelSize: tab.theme.labelSmall.size
                        Accessible.ignored: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.figure
                        color: cell.modelData.selected ? tab.theme.onPrimary
                                                       : cell.modelData.today ? tab.theme.primary : tab.theme.onSurface
                        font.family: AppFonts.tabular
                        font.pixelSize: 18 * ThemeScope.theme.textScale
                        font.bold: true
                        Accessible.ignored: true
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        height: 5
                        spacing: 3
                        Repeater {
                            model: cell.modelData.dots
                            delegate: Rectangle {
                                width: 5
                                height: 5
                                radius: 2.5
                                color: cell.modelData.selected ? tab.theme.onPrimary
                                                               : tab.theme.alpha(tab.theme.primary, 0.6)
                            }
                        }
                    }
                }

                TapHandler {
                    onTapped: tab.model.selectDay(cell.modelData.weekday)
                }
            }
        }
    }
}
