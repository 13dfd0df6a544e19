pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The exams page "考试安排": the next exam on the accent panel with its live countdown, the
// stale note, the further upcoming exams ("接下来"), the exams without a known time ("时间待定")
// and the finished ones under a header that folds them in and out. A row opens its detail
// sheet. ExamsPageModel, made here over the controllers the page is given, repaints every
// minute while the page is open.
//
//   ExamsPage { auth: authController; campus: campusController }
Item {
    id: page

    required property AuthController auth
    required property CampusController campus
    readonly property ExamsPageModel model: pageModel
    readonly property var next: pageModel.next
    readonly property var theme: ThemeScope.theme

    objectName: "examsPage"

    ExamsPageModel {
        id: pageModel
        auth: page.auth
        campus: page.campus
    }

    // After the first frame.
    Component.onCompleted: Qt.callLater(() => pageModel.load())

    function openDetail(section: string, index: int) {
        page.showDetail(pageModel.detail(section, index));
    }

    function showDetail(detail: var) {
        const navigator = page.AppNavigator.navigator;
        // An unknown row gives an empty detail; a course without a name still has its sheet.
        if (!navigator || detail.rows === undefined)
            return;
        CampusParts.showDetailSheet(navigator, detail.title, detail.rows, detail.value,
                                    detail.label === "" ? undefined : detail.label);
    }

    function toneColor(tone: string): color {
        if (tone === "warning")
            return page.theme.status.warning;
        if (tone === "muted")
            return page.theme.onSurfaceVariant;
        return page.theme.primary;
    }

    FeaturePage {
        anchors.fill: parent
        title: pageModel.title
        scrollKey: "exams.scroll"
        refreshing: pageModel.refreshing
        onRefreshRequested: pageModel.refresh()

        Column {
            objectName: "exams.skeleton"
            visible: pageModel.shown === ExamsPageModel.Loading
            width: parent.width
            spacing: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: pageModel.loadingLabel

            Skeleton { height: 168; radius: 24 }
            Skeleton { height: 74; radius: 20 }
            Skeleton { height: 74; radius: 20 }
        }

        StatePanel {
            objectName: "exams.failure"
            visible: pageModel.shown === ExamsPageModel.Failure
            width: parent.width
            bounded: false
            title: pageModel.failureTitle
            message: pageModel.failureMessage
            icon: "cloudOff"
            tone: PanelTone.Error

            AppButton {
                objectName: "exams.retry"
                label: CampusPageRules.retryLabel
                variant: AppButtonVariant.Filled
                onClicked: pageModel.retry()
            }
        }

        Column {
            objectName: "exams.content"
            visible: pageModel.shown === ExamsPageModel.Exams
            width: parent.width
            spacing: 16

            AccentPanel {
                objectName: "exams.next"
                width: parent.width
                implicitHeight: (page.next.has ? nextFace.implicitHeight : emptyFace.implicitHeight) + 40

                // No next exam.
                RowLayout {
                    id: emptyFace
                    visible: !page.next.has
                    width: parent.width
                    spacing: 14

                    Rectangle {
                        implicitWidth: 44
                        implicitHeight: 44
                        radius: 12
                        color: CampusParts.onAccent(page.theme, 0.16)
                        AppIcon {
                            anchors.centerIn: parent
                            name: "calendar"
                            size: 24
                            color: CampusParts.onAccent(page.theme, 1)
                        }
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Text {
                            textFormat: Text.PlainText
                            objectName: "exams.noNext"
                            text: pageModel.noNextTitle
                            color: CampusParts.onAccent(page.theme, 1)
                            font.pixelSize: page.theme.titleMedium.size
                            font.bold: true
                            Layout.fillWidth: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: pageModel.noNextLine
                            color: CampusParts.onAccent(page.theme, 0.78)
                            font.pixelSize: page.theme.bodySmall.size
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }

                Column {
                    id: nextFace
                    visible: page.next.has === true
                    width: parent.width
                    spacing: 8

                    Rectangle {
                        implicitWidth: pillText.implicitWidth + 20
                        implicitHeight: pillText.implicitHeight + 6
                        radius: height / 2
                        color: CampusParts.onAccent(page.theme, 0.18)
                        Text {
                            id: pillText
                            textFormat: Text.PlainText
                            objectName: "exams.nextPill"
                            anchors.centerIn: parent
                            text: page.next.pill ?? ""
                            color: CampusParts.onAccent(page.theme, 1)
                            font.pixelSize: page.theme.labelMedium.size
                            font.weight: 600
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "exams.countdown"
                        width: parent.width
                        text: page.next.countdown ?? ""
                        color: CampusParts.onAccent(page.theme, 0.9)
                        font.pixelSize: page.theme.bodyLarge.size
                        font.weight: 600
                        wrapMode: Text.Wrap
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "exams.nextName"
                        width: parent.width
                        text: page.next.courseName ?? ""
                        color: CampusParts.onAccent(page.theme, 1)
                        font.pixelSize: page.theme.headlineSmall.size
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Flow {
                        width: parent.width
                        spacing: 14
                        NextMeta { icon: "calendar"; text: page.next.when ?? "" }
                        NextMeta { icon: "place"; text: page.next.place ?? "" }
                        NextMeta { icon: "seat"; text: page.next.seat ?? "" }
                    }
                }
            }

            StaleNote {
                objectName: "exams.stale"
                visible: pageModel.staleText !== ""
                width: parent.width
                text: pageModel.staleText
            }

            SectionHeader {
                visible: pageModel.upcomingRows.length > 0
                width: parent.width
                title: pageModel.upcomingTitle
                trailing: pageModel.upcomingTrailing
            }
            RowGroup {
                objectName: "exams.upcoming"
                visible: pageModel.upcomingRows.length > 0
                width: parent.width
                Repeater {
                    model: pageModel.upcomingRows
                    delegate: ExamRow { section: "upcoming" }
                }
            }

            SectionHeader {
                visible: pageModel.undatedRows.length > 0
                width: parent.width
                title: pageModel.undatedTitle
                trailing: pageModel.undatedTrailing
            }
            RowGroup {
                objectName: "exams.undated"
                visible: pageModel.undatedRows.length > 0
                width: parent.width
                Repeater {
                    model: pageModel.undatedRows
                    delegate: ExamRow { section: "undated" }
                }
            }

            Column {
                visible: pageModel.finishedRows.length > 0
                width: parent.width
                spacing: 8

                T.AbstractButton {
                    objectName: "exams.past"
                    width: parent.width
                    implicitHeight: 48
                    Accessible.role: Accessible.Button
                    Accessible.name: pageModel.finishedTitle + " " + pageModel.finishedTrailing
                    Accessible.description: pageModel.finishedState
                    onClicked: pageModel.toggleFinished()

                    contentItem: RowLayout {
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            text: pageModel.finishedTitle
                            color: page.theme.onSurface
                            font.pixelSize: page.theme.titleMedium.size
                            font.weight: page.theme.titleMedium.weight
                            Layout.fillWidth: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "exams.pastCount"
                            text: pageModel.finishedTrailing
                            color: page.theme.onSurfaceVariant
                            font.pixelSize: page.theme.bodySmall.size
                        }
                        AppIcon {
                            name: "chevronDown"
                            size: 20
                            color: page.theme.onSurfaceVariant
                            rotation: pageModel.finishedExpanded ? 180 : 0
                            Behavior on rotation {
                                enabled: !AppMotion.reduced
                                NumberAnimation { duration: 250 }
                            }
                        }
                    }
                }

                // The finished rows grow from the top when unfolded.
                Item {
                    width: parent.width
                    height: pageModel.finishedExpanded ? finished.implicitHeight : 0
                    clip: true
                    Behavior on height {
                        enabled: !AppMotion.reduced
                        NumberAnimation { duration: 400; easing.type: Easing.OutCubic }
                    }

                    RowGroup {
                        id: finished
                        objectName: "exams.finished"
                        width: parent.width
                        opacity: 0.7
                        Repeater {
                            model: pageModel.finishedRows
                            delegate: ExamRow { section: "finished" }
                        }
                    }
                }
            }

            StatePanel {
                objectName: "exams.empty"
                visible: pageModel.noExams
                width: parent.width
                bounded: false
                title: pageModel.emptyTitle
                message: pageModel.emptyMessage
                icon: "calendar"
                tone: PanelTone.Neutral
            }
        }
    }

    // An icon and a text on the next-exam panel; nothing when the text is empty.
    component NextMeta: Row {
        id: meta
        property string icon
        property string text
        visible: text !== ""
        spacing: 4
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: meta.icon
            size: 16
            color: CampusParts.onAccent(page.theme, 0.78)
        }
        Text {
            textFormat: Text.PlainText
            text: meta.text
            color: CampusParts.onAccent(page.theme, 0.9)
            font.pixelSize: page.theme.bodySmall.size
            font.family: AppFonts.tabular
        }
    }

    // One exam: the date badge, the course, its time and place, and the day pill.
    component ExamRow: Item {
        id: examRow
        required property var modelData
        required property int index
        property string section

        readonly property color tint: page.toneColor(modelData.tone)

        objectName: "exams." + section + "." + index
        width: parent ? parent.width : 0
        implicitHeight: Math.max(74, rowContent.implicitHeight + 24)
        Accessible.role: Accessible.Button
        Accessible.name: modelData.spoken
        Accessible.onPressAction: page.openDetail(examRow.section, examRow.index)

        Rectangle {
            anchors.fill: parent
            color: page.theme.alpha(page.theme.onSurface, 0.06)
            visible: tap.pressed
        }

        TapHandler {
            id: tap
            onTapped: page.openDetail(examRow.section, examRow.index)
        }

        RowLayout {
            id: rowContent
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12

            Rectangle {
                implicitWidth: 48
                implicitHeight: 52
                radius: 14
                color: page.theme.alpha(examRow.tint, 0.12)
                Accessible.ignored: true

                Column {
                    anchors.centerIn: parent
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: examRow.modelData.dated
                        text: examRow.modelData.month
                        color: examRow.tint
                        font.pixelSize: page.theme.labelSmall.size
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: examRow.modelData.dated ? examRow.modelData.day : pageModel.undatedBadge
                        color: examRow.tint
                        font.family: AppFonts.tabular
                        font.pixelSize: examRow.modelData.dated ? page.theme.titleMedium.size
                                                                : page.theme.labelLarge.size
                        font.bold: true
                    }
                }
            }

            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true

                Text {
                    textFormat: Text.PlainText
                    text: examRow.modelData.title
                    color: page.theme.onSurface
                    font.pixelSize: page.theme.bodyLarge.size
                    font.weight: 600
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "exams.row.time"
                    text: examRow.modelData.time
                    color: page.theme.onSurfaceVariant
                    font.pixelSize: page.theme.bodySmall.size
                    font.family: AppFonts.tabular
                    // Beside the day pill on a narrow phone the line takes a second one.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "exams.row.meta"
                    visible: text !== ""
                    text: examRow.modelData.meta
                    color: page.theme.onSurfaceVariant
                    font.pixelSize: page.theme.bodySmall.size
                    // Beside the day pill on a narrow phone the line takes a second one.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            Rectangle {
                visible: examRow.modelData.dayPill !== ""
                implicitWidth: dayText.implicitWidth + 16
                implicitHeight: dayText.implicitHeight + 6
                radius: height / 2
                color: page.theme.alpha(page.toneColor(examRow.modelData.pillTone), 0.12)
                Text {
                    id: dayText
                    textFormat: Text.PlainText
                    objectName: "exams.dayPill"
                    anchors.centerIn: parent
                    text: examRow.modelData.dayPill
                    color: page.toneColor(examRow.modelData.pillTone)
                    font.pixelSize: page.theme.labelMedium.size
                    font.weight: 600
                }
            }
        }
    }
}
