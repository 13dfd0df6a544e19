pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops

// The layout of the update panel (UpdateSheet binds it to its model). `model` is an
// UpdateSheetModel, or any object with the same properties.
//
// The header (the title, "检查更新" or "发现新版本", and the close button, disabled while the
// install runs); "当前版本 …"; then one of: a spinner with "正在检查新版本…", the error banner
// with "重试", the card "已是最新版本", or the release: its card (title, version pill, size,
// changelog), the install banner or bar, the install button, "忽略此版本" in prompt mode, and
// the two text buttons for the install guide and the link. Scrolls when the sheet is short.
Item {
    id: view

    required property var model

    signal close()
    signal retry()
    signal install()
    signal ignore()
    signal openGuide()
    signal copyLink()
    signal openPermissionSettings()

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 16 + 8

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 16 + 8
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 24
            y: 16
            width: scroller.width - 48
            spacing: 0

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Text {
                    textFormat: Text.PlainText
                    objectName: "updateSheet.title"
                    text: view.model.title
                    color: ThemeScope.theme.onSurface
                    font.pixelSize: ThemeScope.theme.titleLarge.size
                    font.weight: ThemeScope.theme.titleLarge.weight
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Layout.fillWidth: true
                }
                OpsIconButton {
                    objectName: "updateSheet.close"
                    iconName: "close"
                    iconSize: 22
                    tooltip: view.model.closeTooltip
                    enabled: view.model.canClose
                    Layout.rightMargin: -12
                    onClicked: view.close()
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "updateSheet.currentVersion"
                text: view.model.currentVersion
                color: ThemeScope.theme.onSurfaceVariant
                font.pixelSize: ThemeScope.theme.bodyMedium.size
                font.weight: ThemeScope.theme.bodyMedium.weight
                Layout.fillWidth: true
            }

            RowLayout {
                objectName: "updateSheet.checking"
                visible: view.model.content === UpdateSheetModel.Checking
                spacing: 12
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.bottomMargin: 16

                Spinner {
                    size: 20
                    strokeWidth: 2.2
                    color: ThemeScope.theme.primary
                }
                Text {
                    textFormat: Text.PlainText
                    text: view.model.checkingText
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodyMedium.size
                    font.weight: ThemeScope.theme.bodyMedium.weight
                    Layout.fillWidth: true
                }
            }

            StatusBanner {
                objectName: "updateSheet.checkFailed"
                visible: view.model.content === UpdateSheetModel.CheckFailed
                tone: StatusTone.Error
                title: view.model.checkFailedTitle
                message: view.model.checkFailedMessage
                actionLabel: view.model.retryLabel
                Layout.fillWidth: true
                Layout.topMargin: 16
                onAction: view.retry()
            }

            Rectangle {
                objectName: "updateSheet.upToDate"
                visible: view.model.content === UpdateSheetModel.UpToDate
                implicitHeight: upToDate.implicitHeight + 32
                radius: 16
                color: ThemeScope.theme.alpha(ThemeScope.theme.surfaceContainerHighest, 0.5)
                border.color: ThemeScope.theme.glassEdge(1)
                Layout.fillWidth: true
                Layout.topMargin: 16

                RowLayout {
                    id: upToDate
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12

                    AppIcon {
                        name: "checkCircle"
                        size: 28
                        color: ThemeScope.theme.status.success
                        Layout.alignment: Qt.AlignTop
                    }
                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true

                        Text {
                            textFormat: Text.PlainText
                            text: view.model.upToDateTitle
                            color: ThemeScope.theme.onSurface
                            font.pixelSize: ThemeScope.theme.titleMedium.size
                            font.weight: ThemeScope.theme.titleMedium.weight
                            Layout.fillWidth: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: view.model.upToDateMessage
                            color: ThemeScope.theme.onSurfaceVariant
                            font.pixelSize: ThemeScope.theme.bodyMedium.size
                            font.weight: ThemeScope.theme.bodyMedium.weight
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "updateSheet.release"
                visible: view.model.content === UpdateSheetModel.Release
                spacing: 0
                Layout.fillWidth: true
                Layout.topMargin: 16

                Rectangle {
                    implicitHeight: release.implicitHeight + 32
                    radius: 16
                    color: ThemeScope.theme.alpha(ThemeScope.theme.surfaceContainerHighest, 0.5)
                    border.color: ThemeScope.theme.glassEdge(1)
                    Layout.fillWidth: true

                    ColumnLayout {
                        id: release
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 8

                        RowLayout {
                            spacing: 10
                            Layout.fillWidth: true

                            Text {
                                textFormat: Text.PlainText
                                objectName: "updateSheet.releaseTitle"
                                text: view.model.releaseTitle
                                color: ThemeScope.theme.onSurface
                                font.pixelSize: ThemeScope.theme.titleMedium.size
                                font.weight: ThemeScope.theme.titleMedium.weight
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Rectangle {
                                implicitWidth: pill.implicitWidth + 16
                                implicitHeight: pill.implicitHeight + 6
                                radius: height / 2
                                color: ThemeScope.theme.primaryContainer
                                Layout.alignment: Qt.AlignTop

                                Text {
                                    id: pill
                                    textFormat: Text.PlainText
                                    objectName: "updateSheet.versionPill"
                                    anchors.centerIn: parent
                                    text: view.model.versionPill
                                    color: ThemeScope.theme.onPrimaryContainer
                                    font.pixelSize: ThemeScope.theme.labelMedium.size
                                    font.weight: 600
                                    font.family: AppFonts.tabular
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "updateSheet.size"
                            visible: text !== ""
                            text: view.model.sizeText
                            color: ThemeScope.theme.onSurfaceVariant
                            font.pixelSize: ThemeScope.theme.bodySmall.size
                            font.weight: ThemeScope.theme.bodySmall.weight
                            Layout.fillWidth: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "updateSheet.changelog"
                            text: view.model.changelog
                            color: ThemeScope.theme.onSurfaceVariant
                            font.pixelSize: ThemeScope.theme.bodyMedium.size
                            font.weight: ThemeScope.theme.bodyMedium.weight
                            lineHeight: ThemeScope.theme.bodyMedium.height
                            lineHeightMode: Text.ProportionalHeight
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }

                InstallBoxView {
                    objectName: "updateSheet.installBox"
                    model: view.model
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    onOpenPermissionSettings: view.openPermissionSettings()
                }

                AppButton {
                    objectName: view.model.installKey
                    label: view.model.installLabel
                    loadingLabel: view.model.installLoadingLabel
                    loading: view.model.installBusy
                    icon: "download"
                    variant: AppButtonVariant.Filled
                    Layout.topMargin: 20
                    onClicked: view.install()
                }

                AppButton {
                    objectName: view.model.ignoreKey
                    visible: view.model.showIgnore
                    enabled: !view.model.installBusy
                    label: view.model.ignoreLabel
                    variant: AppButtonVariant.Outlined
                    Layout.topMargin: 12
                    onClicked: view.ignore()
                }

                RowLayout {
                    spacing: 8
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8

                    OpsTextButton {
                        objectName: "updateSheet.guide"
                        label: view.model.guideLabel
                        onClicked: view.openGuide()
                    }
                    OpsTextButton {
                        objectName: "updateSheet.copy"
                        label: view.model.copyLabel
                        onClicked: view.copyLink()
                    }
                }
            }
        }
    }
}
