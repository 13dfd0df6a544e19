pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// The grades page "成绩": the headline panel with the weighted grade point of all terms or of the
// chosen term counting up and three figures, the stale note, the term pills, the note on grades
// from the graduation audit, the grades by term (cross-fading when the term changes), the
// make-up and failed sections and the closing note. A row opens its detail sheet. Every text and
// rule comes from GradesPageModel, made here over the controllers the page is given.
//
//   GradesPage { auth: authController; campus: campusController }
Item {
    id: page

    /// The sign-in and campus controllers.
    required property AuthController auth
    required property CampusController campus
    readonly property GradesPageModel model: pageModel
    readonly property var termLabels: pageModel.termLabels
    readonly property var theme: ThemeScope.theme

    objectName: "gradesPage"

    GradesPageModel {
        id: pageModel
        auth: page.auth
        campus: page.campus
    }

    // After the first frame.
    Component.onCompleted: Qt.callLater(() => pageModel.load())

    function openDetail(id: int) {
        page.showDetail(pageModel.detail(id));
    }

    function showDetail(detail: var) {
        const navigator = page.AppNavigator.navigator;
        // An unknown row gives an empty detail; a course without a name still has its sheet.
        if (!navigator || detail.rows === undefined)
            return;
        CampusParts.showDetailSheet(navigator, detail.title, detail.rows, detail.value, detail.label);
    }

    function toneColor(tone: string): color {
        if (tone === "error")
            return page.theme.error;
        if (tone === "warning")
            return page.theme.status.warning;
        return page.theme.primary;
    }

    FeaturePage {
        id: frame
        anchors.fill: parent
        title: pageModel.title
        scrollKey: "grades.scroll"
        refreshing: pageModel.refreshing
        onRefreshRequested: pageModel.refresh()

        // No data yet: the placeholder blocks.
        Column {
            objectName: "grades.skeleton"
            visible: pageModel.shown === GradesPageModel.Loading
            width: parent.width
            spacing: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: pageModel.loadingLabel

            Skeleton { height: 168; radius: 24 }
            Row {
                spacing: 8
                Skeleton { width: 84; height: 40; radius: 20 }
                Skeleton { width: 140; height: 40; radius: 20 }
            }
            Repeater {
                model: 3
                delegate: Skeleton { height: 64; radius: 20 }
            }
        }

        StatePanel {
            objectName: "grades.failure"
            visible: pageModel.shown === GradesPageModel.Failure
            width: parent.width
            bounded: false
            title: pageModel.failureTitle
            message: pageModel.failureMessage
            icon: "cloudOff"
            tone: PanelTone.Error

            AppButton {
                objectName: "grades.retry"
                label: CampusPageRules.retryLabel
                variant: AppButtonVariant.Filled
                onClicked: pageModel.retry()
            }
        }

        Column {
            objectName: "grades.content"
            visible: pageModel.shown === GradesPageModel.Grades
            width: parent.width
            spacing: 16

            AccentPanel {
                objectName: "grades.summary"
                width: parent.width
                implicitHeight: summary.implicitHeight + 40

                Column {
                    id: summary
                    width: parent.width
                    spacing: 4

                    Text {
                        id: caption
                        textFormat: Text.PlainText
                        objectName: "grades.caption"
                        text: pageModel.caption
                        color: CampusParts.onAccent(page.theme, 0.78)
                        font.pixelSize: page.theme.bodyMedium.size
                        Behavior on text {
                            enabled: !AppMotion.reduced
                            SequentialAnimation {
                                NumberAnimation { target: caption; property: "opacity"; to: 0; duration: 125 }
                                PropertyAction {}
                                NumberAnimation { target: caption; property: "opacity"; to: 1; duration: 125 }
                            }
                        }
                    }
                    CountUpText {
                        objectName: "grades.gpa"
                        width: parent.width
                        value: pageModel.gpa
                        placeholder: pageModel.gpaPlaceholder
                        style: page.theme.headlineSmall
                        color: CampusParts.onAccent(page.theme, 1)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "grades.noGpa"
                        visible: pageModel.gpaMissing
                        text: pageModel.missingGpaLine
                        color: CampusParts.onAccent(page.theme, 0.78)
                        font.pixelSize: page.theme.bodySmall.size
                    }
                    Item { width: 1; height: 12 }
                    Row {
                        width: parent.width
                        Repeater {
                            model: pageModel.stats
                            delegate: AccentStat {
                                required property var modelData
                                width: summary.width / 3
                                label: modelData.label
                                value: modelData.value
                                unit: modelData.unit
                            }
                        }
                    }
                }
            }

            StaleNote {
                objectName: "grades.stale"
                visible: pageModel.staleText !== ""
                width: parent.width
                text: pageModel.staleText
            }

            ChoicePills {
                objectName: "grades.terms"
                visible: page.termLabels.length > 0
                width: parent.width
                options: page.termLabels.map((label, index) => index)
                selected: pageModel.termIndex
                labelOf: index => page.termLabels[index]
                onChosen: option => pageModel.chooseTerm(option)
            }

            GradesNote {
                objectName: "grades.auditNote"
                visible: pageModel.auditNote !== ""
                text: pageModel.auditNote
            }

            ContentSwitcher {
                id: switcher
                objectName: "grades.body"
                width: parent.width
                height: implicitHeight
                contentKey: pageModel.bodyKey
                contentData: pageModel.body
                sourceComponent: bodyList
                duration: AppMotion.reduced ? 0 : 400
                transition: MotionMath.FadeThrough
                enterCurve: "easeOutCubic"
                leaveCurve: "easeInCubic"
            }

            GradesNote {
                objectName: "grades.closingNote"
                text: pageModel.closingNote
            }
        }
    }

    // The body list: the empty panel, section headers and groups of rows, as the model lists
    // them.
    Component {
        id: bodyList
        Column {
            id: bodyColumn
            property var shown: []

            spacing: 12

            Repeater {
                model: bodyColumn.shown
                delegate: Column {
                    id: block
                    required property var modelData
                    readonly property string type: modelData.type

                    width: switcher.width
                    spacing: 0

                    StatePanel {
                        objectName: "grades.empty"
                        visible: block.type === "empty"
                        width: parent.width
                        bounded: false
                        title: pageModel.emptyTitle
                        icon: "inbox"
                        tone: PanelTone.Neutral
                    }
                    SectionHeader {
                        objectName: "grades.header"
                        visible: block.type === "header"
                        width: parent.width
                        title: block.modelData.title ?? ""
                        trailing: block.modelData.trailing ?? ""
                    }
                    RowGroup {
                        objectName: "grades.group"
                        visible: block.type === "group"
                        width: parent.width
                        Repeater {
                            model: block.type === "group" ? block.modelData.rows : []
                            delegate: GradeRow {}
                        }
                    }
                }
            }
        }
    }

    // One grade: the course, its meta line and tags, the score and grade point at the end.
    component GradeRow: Item {
        id: gradeRow
        required property var modelData

        objectName: "grades.row." + modelData.id
        width: parent ? parent.width : 0
        implicitHeight: Math.max(64, rowContent.implicitHeight + 24)
        Accessible.role: Accessible.Button
        Accessible.name: modelData.spoken
        Accessible.onPressAction: page.openDetail(gradeRow.modelData.id)

        Rectangle {
            anchors.fill: parent
            color: page.theme.alpha(page.theme.onSurface, 0.06)
            visible: tap.pressed
        }

        TapHandler {
            id: tap
            onTapped: page.openDetail(gradeRow.modelData.id)
        }

        RowLayout {
            id: rowContent
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Text {
                    textFormat: Text.PlainText
                    text: gradeRow.modelData.title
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
                    objectName: "grades.row.meta"
                    visible: text !== ""
                    text: gradeRow.modelData.meta
                    color: page.theme.onSurfaceVariant
                    font.pixelSize: page.theme.bodySmall.size
                    // The term, credits and exam nature of a make-up grade take two lines on a
                    // narrow phone.
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Flow {
                    visible: gradeRow.modelData.tags.length > 0
                    spacing: 6
                    Layout.fillWidth: true
                    Repeater {
                        model: gradeRow.modelData.tags
                        delegate: TagChip {
                            required property var modelData
                            label: modelData.label
                            color: page.toneColor(modelData.tone)
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 2
                Layout.alignment: Qt.AlignVCenter

                Text {
                    textFormat: Text.PlainText
                    objectName: "grades.score"
                    text: gradeRow.modelData.score
                    color: gradeRow.modelData.failed ? page.theme.error : page.theme.onSurface
                    font.family: AppFonts.tabular
                    font.pixelSize: page.theme.titleMedium.size
                    font.bold: true
                    Layout.alignment: Qt.AlignRight
                }
                Text {
                    textFormat: Text.PlainText
                    visible: text !== ""
                    text: gradeRow.modelData.gradePointLine
                    color: page.theme.onSurfaceVariant
                    font.pixelSize: page.theme.bodySmall.size
                    Layout.alignment: Qt.AlignRight
                }
            }
        }
    }

    // A small information icon and a note in the secondary text colour.
    component GradesNote: RowLayout {
        id: note
        property string text
        width: parent ? parent.width : 0
        spacing: 6

        AppIcon {
            name: "info"
            size: 16
            color: page.theme.onSurfaceVariant
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
        }
        Text {
            textFormat: Text.PlainText
            text: note.text
            color: page.theme.onSurfaceVariant
            font.pixelSize: page.theme.bodySmall.size
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
