pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The home tab's headline card: the class in progress with its time left and progress, the next
// class with its countdown or start time, or a message (no calendar, holidays, no classes,
// unplaced courses, a finished day, a failed load) or the loading bars. `card` is the view the
// home tab's model resolves (HomeTabModel.card); a new "key" fades the new content through over
// the old, the same key updates the content in place (the countdown ticks without a fade).
//
//   CourseCard {
//       width: parent.width
//       card: model.card
//       onRetryRequested: model.retry()
//       onTimetableRequested: shell.model.selectTab(1)
//   }
AccentPanel {
    id: courseCard

    /// {key, kind: "loading" | "message" | "course", label, trailing, title, metas [{icon, text}],
    /// progress?, progressLabel?, note, icon, message, actionLabel, action, loadingLabel}.
    required property var card
    readonly property var theme: ThemeScope.theme

    signal retryRequested()
    signal timetableRequested()

    objectName: "home.courseCard"

    function onAccent(opacity: real): color {
        return CampusParts.onAccent(courseCard.theme, opacity);
    }

    // The content resizes smoothly when the view changes height.
    Item {
        width: parent.width
        height: switcher.implicitHeight
        clip: true
        Behavior on height {
            enabled: !AppMotion.reduced
            NumberAnimation {
                duration: 250
                easing.type: Easing.Bezier
                easing.bezierCurve: AppMotion.emphasized
            }
        }

        ContentSwitcher {
            id: switcher
            objectName: "home.courseCard.switcher"
            width: parent.width
            height: implicitHeight
            contentKey: courseCard.card.key
            sourceComponent: courseCard.card.kind === "course" ? courseView
                           : courseCard.card.kind === "message" ? messageView : loadingView
            duration: AppMotion.reduced ? 0 : 400
            transition: MotionMath.FadeThrough
            enterCurve: "easeOutCubic"
            leaveCurve: "easeInCubic"
        }
    }

    // Each view keeps the content of its own key: while it fades out, the new one does not show
    // through it.
    component KeyedView: Item {
        id: keyed
        property var view: courseCard.card
        readonly property string ownKey: view.key

        Connections {
            target: courseCard
            function onCardChanged() {
                if (courseCard.card.key === keyed.ownKey)
                    keyed.view = courseCard.card;
            }
        }
    }

    component Pill: Rectangle {
        id: pill
        property string label
        implicitWidth: pillRow.implicitWidth + 20
        implicitHeight: pillRow.implicitHeight + 8
        radius: height / 2
        color: courseCard.theme.alpha(courseCard.theme.onPrimary, 0.18)
        Row {
            id: pillRow
            x: 10
            y: 4
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: courseCard.theme.onPrimary
            }
            Text {
                textFormat: Text.PlainText
                text: pill.label
                color: courseCard.onAccent(1)
                font.pixelSize: courseCard.theme.labelMedium.size
                font.weight: 600
            }
        }
    }

    component Meta: Row {
        id: meta
        property string icon
        property string text
        property real maxWidth: 10000
        spacing: 4
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: meta.icon
            size: 16
            color: courseCard.theme.alpha(courseCard.theme.onPrimary, 0.85)
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, meta.maxWidth - 20)
            text: meta.text
            elide: Text.ElideRight
            color: courseCard.onAccent(0.92)
            font.pixelSize: courseCard.theme.bodyMedium.size
        }
    }

    Component {
        id: courseView
        KeyedView {
            id: view
            implicitHeight: courseColumn.implicitHeight

            Column {
                id: courseColumn
                width: parent.width

                Item {
                    width: parent.width
                    height: Math.max(pill.implicitHeight, trailing.implicitHeight)
                    Pill {
                        id: pill
                        objectName: "home.courseCard.label"
                        anchors.verticalCenter: parent.verticalCenter
                        label: view.view.label
                    }
                    Text {
                        id: trailing
                        textFormat: Text.PlainText
                        objectName: "home.courseCard.trailing"
                        anchors.verticalCenter: parent.verticalCenter
                        x: pill.width + 8
                        width: parent.width - x
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideLeft
                        text: view.view.trailing
                        color: courseCard.onAccent(0.9)
                        font.family: AppFonts.tabular
                        font.pixelSize: courseCard.theme.bodyMedium.size
                        font.weight: 600
                    }
                }
                Item { width: 1; height: 16 }
                Text {
                    textFormat: Text.PlainText
                    objectName: "home.courseCard.title"
                    width: parent.width
                    text: view.view.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: courseCard.onAccent(1)
                    font.pixelSize: 22 * ThemeScope.theme.textScale
                    font.weight: Font.Bold
                }
                Item { width: 1; height: 12 }
                Flow {
                    width: parent.width
                    spacing: 16
                    Repeater {
                        model: view.view.metas
                        delegate: Meta {
                            required property var modelData
                            icon: modelData.icon
                            text: modelData.text
                            maxWidth: courseColumn.width
                        }
                    }
                }
                Item {
                    width: 1
                    height: 16
                    visible: bar.visible
                }
                Rectangle {
                    id: bar
                    objectName: "home.courseCard.progress"
                    readonly property real progress: view.view.progress === undefined ? 0 : view.view.progress
                    visible: view.view.progress !== undefined
                    width: parent.width
                    height: 6
                    radius: 3
                    color: courseCard.theme.alpha(courseCard.theme.onPrimary, 0.22)
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: view.view.progressLabel || ""

                    Rectangle {
                        id: fill
                        property bool settled: false
                        height: parent.height
                        radius: 3
                        width: parent.width * bar.progress
                        color: courseCard.theme.onPrimary
                        Component.onCompleted: settled = true
                        Behavior on width {
                            enabled: fill.settled && !AppMotion.reduced
                            NumberAnimation {
                                duration: 700
                                easing.type: Easing.Bezier
                                easing.bezierCurve: AppMotion.emphasized
                            }
                        }
                    }
                }
                Item {
                    width: 1
                    height: 12
                    visible: note.visible
                }
                Text {
                    id: note
                    textFormat: Text.PlainText
                    objectName: "home.courseCard.note"
                    visible: view.view.note !== ""
                    width: parent.width
                    text: view.view.note
                    wrapMode: Text.Wrap
                    color: courseCard.onAccent(0.85)
                    font.pixelSize: courseCard.theme.bodySmall.size
                }
            }
        }
    }

    Component {
        id: messageView
        KeyedView {
            id: view
            implicitHeight: messageColumn.implicitHeight

            Column {
                id: messageColumn
                width: parent.width

                Row {
                    width: parent.width
                    spacing: 14
                    Rectangle {
                        width: 44
                        height: 44
                        radius: 14
                        color: courseCard.theme.alpha(courseCard.theme.onPrimary, 0.18)
                        Accessible.ignored: true
                        AppIcon {
                            anchors.centerIn: parent
                            name: view.view.icon
                            size: 24
                            color: courseCard.theme.onPrimary
                        }
                    }
                    Column {
                        width: parent.width - 44 - 14
                        spacing: 4
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: view.view.spoken
                        Text {
                            textFormat: Text.PlainText
                            objectName: "home.courseCard.title"
                            width: parent.width
                            text: view.view.title
                            wrapMode: Text.Wrap
                            color: courseCard.onAccent(1)
                            font.pixelSize: 18 * ThemeScope.theme.textScale
                            font.weight: Font.Bold
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "home.courseCard.message"
                            width: parent.width
                            text: view.view.message
                            wrapMode: Text.Wrap
                            color: courseCard.onAccent(0.88)
                            font.pixelSize: courseCard.theme.bodyMedium.size
                            lineHeight: courseCard.theme.bodyMedium.height
                            lineHeightMode: Text.ProportionalHeight
                        }
                    }
                }
                Item {
                    width: 1
                    height: 16
                    visible: action.visible
                }
                PressScale {
                    id: action
                    visible: view.view.actionLabel !== ""
                    pressedScale: 0.97
                    width: actionButton.implicitWidth
                    height: actionButton.implicitHeight
                    Rectangle {
                        id: actionButton
                        objectName: "home.courseCard.action"
                        implicitWidth: actionLabel.implicitWidth + 36
                        implicitHeight: Math.max(44, actionLabel.implicitHeight + 16)
                        radius: height / 2
                        color: courseCard.theme.onPrimary
                        Accessible.role: Accessible.Button
                        Accessible.name: view.view.actionLabel
                        Accessible.onPressAction: actionTap.act()
                        Text {
                            id: actionLabel
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: view.view.actionLabel
                            color: courseCard.theme.primary
                            font.pixelSize: 15 * ThemeScope.theme.textScale
                            font.weight: courseCard.theme.labelLarge.weight
                        }
                        TapHandler {
                            id: actionTap
                            function act() {
                                if (view.view.action === "retry")
                                    courseCard.retryRequested();
                                else if (view.view.action === "timetable")
                                    courseCard.timetableRequested();
                            }
                            onTapped: act()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: loadingView
        KeyedView {
            id: view
            implicitHeight: loadingColumn.implicitHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: view.view.loadingLabel || ""

            Column {
                id: loadingColumn
                objectName: "home.courseCard.loading"
                width: parent.width
                Skeleton {
                    width: 84
                    height: 24
                    radius: 99
                    color: courseCard.theme.alpha(courseCard.theme.onPrimary, 0.22)
                }
                Item { width: 1; height: 16 }
                Skeleton {
                    width: 180
                    height: 26
                    radius: 8
                    color: courseCard.theme.alpha(courseCard.theme.onPrimary, 0.22)
                }
                Item { width: 1; height: 12 }
                Skeleton {
                    width: 240
                    height: 16
                    radius: 8
                    color: courseCard.theme.alpha(courseCard.theme.onPrimary, 0.22)
                }
            }
        }
    }
}
