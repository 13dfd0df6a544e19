pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops

// The layout of the forced-update page (ForceUpdatePage binds it to its model). `model` is a
// ForcedUpdateModel, or any object with the same properties.
//
// On the soft backdrop, a scrolling column at most 440 wide (padded 24 above and below, 16 at
// the sides under a width of 360, else 24; at least the height less 48, so short content stands
// centred): the brand mark (56), the title (a heading), the version line, the card "更新说明"
// with the size at its right and the changelog, the install box, the primary button, the guide
// button and the copy button (with a release only), and the recheck button.
Item {
    id: view

    required property var model
    readonly property real sideMargin: view.width < 360 ? 16 : 24

    signal install()
    signal openGuide()
    signal copyLink()
    signal recheck()
    signal openPermissionSettings()
    signal cancelInstall()

    SoftBackdrop {
        id: pageBackdrop
        anchors.fill: parent
    }

    Flickable {
        id: scroller
        objectName: "forceUpdate.scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: frame.height + 48
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Item {
            id: frame
            x: view.sideMargin
            y: 24
            width: Math.max(0, scroller.width - 2 * view.sideMargin)
            height: Math.max(column.implicitHeight, scroller.height - 48)

            ColumnLayout {
                id: column
                anchors.centerIn: parent
                width: Math.min(440, frame.width)
                spacing: 0

                BrandMark {
                    size: 56
                    Layout.alignment: Qt.AlignHCenter
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "forceUpdate.title"
                    text: view.model.title
                    color: ThemeScope.theme.onSurface
                    font.pixelSize: ThemeScope.theme.headlineSmall.size
                    font.weight: ThemeScope.theme.headlineSmall.weight
                    lineHeight: ThemeScope.theme.headlineSmall.height
                    lineHeightMode: Text.ProportionalHeight
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "forceUpdate.version"
                    text: view.model.versionLine
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodyMedium.size
                    font.weight: ThemeScope.theme.bodyMedium.weight
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                }

                FrostedCard {
                    objectName: "forceUpdate.notes"
                    radius: 20
                    backdrop: pageBackdrop
                    implicitHeight: notes.implicitHeight + 36
                    Layout.fillWidth: true
                    Layout.topMargin: 24

                    ColumnLayout {
                        id: notes
                        anchors.fill: parent
                        anchors.margins: 18
                        spacing: 10

                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true

                            AppIcon {
                                name: "update"
                                size: 20
                                color: ThemeScope.theme.primary
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: view.model.notesTitle
                                color: ThemeScope.theme.onSurface
                                font.pixelSize: ThemeScope.theme.titleSmall.size
                                font.weight: ThemeScope.theme.titleSmall.weight
                                Layout.fillWidth: true
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "forceUpdate.size"
                                visible: text !== ""
                                text: view.model.sizeText
                                color: ThemeScope.theme.onSurfaceVariant
                                font.pixelSize: ThemeScope.theme.labelMedium.size
                                font.weight: ThemeScope.theme.labelMedium.weight
                                font.family: AppFonts.tabular
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "forceUpdate.changelog"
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
                    objectName: "forceUpdate.installBox"
                    model: view.model
                    detailed: true
                    backdrop: pageBackdrop
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    onOpenPermissionSettings: view.openPermissionSettings()
                    onCancel: view.cancelInstall()
                }

                AppButton {
                    objectName: view.model.primaryKey
                    label: view.model.primaryLabel
                    loadingLabel: view.model.primaryLoadingLabel
                    loading: view.model.installBusy
                    enabled: view.model.primaryEnabled || view.model.installBusy
                    icon: "download"
                    variant: AppButtonVariant.Filled
                    Layout.topMargin: 24
                    onClicked: view.install()
                }

                AppButton {
                    objectName: "forceUpdate.guide"
                    visible: view.model.hasTarget
                    label: view.model.guideLabel
                    icon: "openInBrowser"
                    variant: AppButtonVariant.Outlined
                    Layout.topMargin: 12
                    onClicked: view.openGuide()
                }

                OpsTextButton {
                    objectName: "forceUpdate.copy"
                    visible: view.model.hasTarget
                    label: view.model.copyLabel
                    iconName: "copy"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    onClicked: view.copyLink()
                }

                OpsTextButton {
                    objectName: view.model.recheckKey
                    label: view.model.recheckLabel
                    enabled: view.model.recheckEnabled
                    iconName: "refresh"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    onClicked: view.recheck()
                }
            }
        }
    }
}
