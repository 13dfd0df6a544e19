pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops

// The feedback page "意见反馈", pushed as a full page by the home shell (the mine tab's link and
// the announcement route "feedback"). Under a transparent bar, a column at most 600 wide and
// centred (side margins 16 under a width of 360, else 24): the two segments "提交反馈" and
// "我的记录", then the form (banners, category chips, the description and contact fields, the
// diagnostics switch and the submit button) or the history (a spinner, the failure panel, the
// empty panel or one card per entry, pulled down to load again). FeedbackPageModel, made here
// over the service operations, holds every text, state and rule.
//
//   FeedbackPage { ops: opsController }
Item {
    id: page

    /// The service-operations controller.
    required property OpsController ops
    readonly property FeedbackPageModel model: pageModel
    readonly property var texts: pageModel.texts
    readonly property var theme: ThemeScope.theme
    readonly property real side: page.width < 360 ? 16 : 24
    readonly property real columnWidth: Math.min(600, page.width - 2 * side)

    objectName: "feedback"

    FeedbackPageModel {
        id: pageModel
        ops: page.ops
    }

    Rectangle {
        anchors.fill: parent
        color: page.theme.surface
    }

    SoftBackdrop {
        id: pageBackdrop
        anchors.fill: parent
    }

    Item {
        id: bar
        width: parent.width
        height: 56

        OpsIconButton {
            objectName: "feedback.back"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrowBack"
            iconSize: 24
            tooltip: page.texts.back
            color: page.theme.onSurface
            onClicked: {
                const navigator = page.AppNavigator.navigator;
                if (navigator)
                    navigator.maybePop();
            }
        }

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: page.texts.title
            color: page.theme.onSurface
            font.pixelSize: page.theme.titleLarge.size
            font.weight: page.theme.titleLarge.weight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    AppSegmented {
        id: segments
        objectName: "feedback.segments"
        x: Math.round((page.width - width) / 2)
        y: bar.height + 4
        width: page.columnWidth
        labels: pageModel.segmentLabels
        selected: pageModel.segment
        onChanged: index => pageModel.selectSegment(index)
    }

    // The form.
    Flickable {
        id: form
        objectName: "feedback.scroll"
        visible: pageModel.segment === 0
        anchors.fill: parent
        anchors.topMargin: segments.y + segments.height + 12
        contentWidth: width
        contentHeight: formColumn.implicitHeight + 32
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        ColumnLayout {
            id: formColumn
            x: Math.round((form.width - width) / 2)
            width: page.columnWidth
            spacing: 16

            StatusBanner {
                objectName: "feedback.success"
                visible: pageModel.submitted
                title: page.texts.successTitle
                message: pageModel.successMessage
                tone: StatusTone.Info
                actionLabel: page.texts.viewHistory
                dismissible: true
                onAction: pageModel.showHistory()
                onDismiss: pageModel.dismissSuccess()
                Layout.fillWidth: true
            }

            StatusBanner {
                objectName: "feedback.error"
                visible: pageModel.error !== ""
                message: pageModel.error
                tone: StatusTone.Error
                Layout.fillWidth: true
            }

            Text {
                textFormat: Text.PlainText
                text: page.texts.categoryHeading
                color: page.theme.onSurface
                font.pixelSize: page.theme.titleSmall.size
                font.weight: page.theme.titleSmall.weight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Flow {
                objectName: "feedback.categories"
                spacing: 8
                Layout.fillWidth: true
                Layout.topMargin: -6

                Repeater {
                    model: pageModel.categories
                    delegate: T.AbstractButton {
                        id: chip
                        required property var modelData
                        readonly property bool chosen: pageModel.category === modelData.value

                        objectName: "feedback.category." + modelData.value
                        enabled: !pageModel.submitting
                        implicitWidth: implicitContentWidth + 28
                        implicitHeight: 36
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.label
                        Accessible.checked: chosen
                        onClicked: pageModel.selectCategory(chip.modelData.value)

                        background: Rectangle {
                            radius: height / 2
                            color: chip.chosen ? page.theme.primary : page.theme.surfaceContainerHigh
                            opacity: chip.enabled ? 1 : 0.6
                        }
                        contentItem: Text {
                            textFormat: Text.PlainText
                            text: chip.modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: chip.chosen ? page.theme.onPrimary : page.theme.onSurfaceVariant
                            font.pixelSize: page.theme.labelLarge.size
                            font.weight: 600
                        }
                    }
                }
            }

            AppTextArea {
                objectName: "feedback.content"
                label: page.texts.contentLabel
                placeholder: page.texts.contentHint
                text: pageModel.content
                maxLength: pageModel.contentLimit
                maxLines: 5
                multiLine: true
                enabled: !pageModel.submitting
                onEdited: text => pageModel.editContent(text)
            }

            AppTextArea {
                objectName: "feedback.contact"
                label: page.texts.contactLabel
                placeholder: page.texts.contactHint
                text: pageModel.contact
                maxLength: pageModel.contactLimit
                maxLines: 1
                multiLine: false
                enabled: !pageModel.submitting
                onEdited: text => pageModel.editContact(text)
            }

            FrostedCard {
                radius: 18
                backdrop: pageBackdrop
                implicitHeight: switchRow.implicitHeight + 28
                Layout.fillWidth: true

                RowLayout {
                    id: switchRow
                    anchors.fill: parent
                    anchors.margins: 14
                    anchors.leftMargin: 16
                    spacing: 12

                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Text {
                            textFormat: Text.PlainText
                            text: page.texts.diagnosticsTitle
                            color: page.theme.onSurface
                            font.pixelSize: page.theme.bodyLarge.size
                            font.weight: 600
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "feedback.diagnosticsSubtitle"
                            text: pageModel.diagnosticsSubtitle
                            color: page.theme.onSurfaceVariant
                            font.pixelSize: page.theme.bodySmall.size
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    AppSwitch {
                        objectName: "feedback.diagnostics"
                        text: page.texts.diagnosticsTitle
                        checked: pageModel.diagnostics
                        enabled: !pageModel.submitting
                        onToggleRequested: value => pageModel.setDiagnostics(value)
                    }
                }
            }

            AppButton {
                objectName: "feedback.submit"
                label: page.texts.submit
                loadingLabel: page.texts.submitting
                loading: pageModel.submitting
                variant: AppButtonVariant.Filled
                onClicked: pageModel.submit()
                Layout.fillWidth: true
            }
        }
    }

    // The history.
    Item {
        id: historyPane
        objectName: "feedback.history"
        visible: pageModel.segment === 1
        anchors.fill: parent
        anchors.topMargin: segments.y + segments.height + 12

        Spinner {
            objectName: "feedback.historyLoading"
            anchors.centerIn: parent
            visible: pageModel.historyBody === FeedbackPageModel.Loading
            size: 40
            strokeWidth: 3
            color: page.theme.primary
        }

        StatePanel {
            objectName: "feedback.historyFailed"
            visible: pageModel.historyBody === FeedbackPageModel.Failed
            anchors.fill: parent
            title: page.texts.historyFailedTitle
            message: pageModel.historyFailure
            icon: "cloudOff"
            tone: PanelTone.Error

            AppButton {
                objectName: "feedback.historyRetry"
                label: page.texts.retry
                variant: AppButtonVariant.Filled
                onClicked: pageModel.loadHistory()
            }
        }

        StatePanel {
            objectName: "feedback.historyEmpty"
            visible: pageModel.historyBody === FeedbackPageModel.Empty
            anchors.fill: parent
            title: page.texts.historyEmptyTitle
            message: page.texts.historyEmptyMessage
            icon: "forum"
            tone: PanelTone.Neutral
        }

        Flickable {
            id: historyList
            objectName: "feedback.historyList"
            visible: pageModel.historyBody === FeedbackPageModel.List
            anchors.fill: parent
            contentWidth: width
            contentHeight: cards.implicitHeight + 32
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            clip: true

            Column {
                id: cards
                x: Math.round((historyList.width - width) / 2)
                width: page.columnWidth
                spacing: 12

                Repeater {
                    model: pageModel.history
                    delegate: HistoryCard {}
                }
            }
        }

        PullToRefresh {
            anchors.fill: parent
            visible: historyList.visible
            flickable: historyList
            refreshing: pageModel.historyLoading
            onRefreshRequested: pageModel.loadHistory()
        }
    }

    // One entry: its status pill and time, the content, and the maintainers' reply when there
    // is one.
    component HistoryCard: FrostedCard {
        id: card
        required property var modelData
        required property int index

        objectName: "feedback.card." + index
        width: cards.width
        radius: 18
        backdrop: pageBackdrop
        implicitHeight: cardContent.implicitHeight + 32

        ColumnLayout {
            id: cardContent
            x: 16
            y: 16
            width: card.width - 32
            spacing: 8

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Rectangle {
                    readonly property string tone: card.modelData.pill.tone
                    objectName: "feedback.status"
                    implicitWidth: pillText.implicitWidth + 16
                    implicitHeight: pillText.implicitHeight + 4
                    radius: height / 2
                    color: tone === "success" ? page.theme.status.successContainer
                         : tone === "primary" ? page.theme.primaryContainer
                         : tone === "neutral" ? page.theme.surfaceContainerHighest
                                              : page.theme.status.warningContainer
                    Text {
                        id: pillText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: card.modelData.pill.text
                        color: parent.tone === "success" ? page.theme.status.onSuccessContainer
                             : parent.tone === "primary" ? page.theme.onPrimaryContainer
                             : parent.tone === "neutral" ? page.theme.onSurfaceVariant
                                                         : page.theme.status.onWarningContainer
                        font.pixelSize: page.theme.labelSmall.size
                        font.weight: 600
                    }
                }
                Item { Layout.fillWidth: true }
                Text {
                    textFormat: Text.PlainText
                    text: card.modelData.time
                    color: page.theme.onSurfaceVariant
                    font.pixelSize: page.theme.bodySmall.size
                }
            }

            Text {
                textFormat: Text.PlainText
                text: card.modelData.content
                color: page.theme.onSurface
                font.pixelSize: page.theme.bodyMedium.size
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            Rectangle {
                objectName: "feedback.reply"
                visible: card.modelData.reply !== ""
                radius: 12
                color: page.theme.primaryContainer
                implicitHeight: replyColumn.implicitHeight + 20
                Layout.fillWidth: true

                Column {
                    id: replyColumn
                    x: 12
                    y: 10
                    width: parent.width - 24
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        text: page.texts.replyHeading
                        color: page.theme.primary
                        font.pixelSize: page.theme.labelSmall.size
                        font.weight: 600
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: card.modelData.reply
                        color: page.theme.onPrimaryContainer
                        font.pixelSize: page.theme.bodyMedium.size
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
