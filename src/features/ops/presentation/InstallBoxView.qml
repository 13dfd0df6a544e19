pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops

// What an update screen shows about the install under its release (model.installBox): an error
// banner, a warning banner with the action to the system settings, or the progress (in a card
// with its texts on the forced-update page, the bare bar in the update sheet); nothing for None.
// `model` is a ForcedUpdateModel or an UpdateSheetModel, or any object with their install
// properties; the card's texts (progressText, showCancel, cancelLabel, bytesText) are read only
// when `detailed`.
Item {
    id: box

    required property var model
    /// The forced-update page's card: the progress line, "取消" and the byte counts.
    property bool detailed: false
    property Item backdrop: null
    // The model whose card texts are shown; none in the sheet.
    readonly property var details: box.detailed ? box.model : null

    signal openPermissionSettings()
    signal cancel()

    visible: box.model.installBox !== InstallBox.None
    implicitHeight: {
        switch (box.model.installBox) {
        case InstallBox.Failed:
        case InstallBox.PermissionRequired:
            return banner.implicitHeight;
        case InstallBox.Progress:
            return box.detailed ? card.implicitHeight : bar.implicitHeight;
        default:
            return 0;
        }
    }

    StatusBanner {
        id: banner
        objectName: "installBox.banner"
        width: box.width
        visible: box.model.installBox === InstallBox.Failed
                 || box.model.installBox === InstallBox.PermissionRequired
        tone: box.model.installBox === InstallBox.Failed ? StatusTone.Error : StatusTone.Warning
        title: box.model.installTitle
        message: box.model.installMessage
        actionLabel: box.model.installActionLabel
        onAction: box.openPermissionSettings()
    }

    InstallProgressBar {
        id: bar
        objectName: "installBox.bar"
        width: box.width
        visible: box.model.installBox === InstallBox.Progress && !box.detailed
        progress: box.model.progress
        indeterminate: box.model.progressIndeterminate
    }

    FrostedCard {
        id: card
        objectName: "installBox.card"
        width: box.width
        visible: box.model.installBox === InstallBox.Progress && box.detailed
        radius: 16
        backdrop: box.backdrop
        implicitHeight: cardColumn.implicitHeight + 32

        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Layout.minimumHeight: 32

                Text {
                    textFormat: Text.PlainText
                    objectName: "installBox.progressText"
                    text: box.details ? box.details.progressText : ""
                    color: ThemeScope.theme.onSurface
                    font.pixelSize: ThemeScope.theme.bodyMedium.size
                    font.weight: ThemeScope.theme.titleSmall.weight
                    font.family: AppFonts.tabular
                    wrapMode: Text.Wrap
                    verticalAlignment: Text.AlignVCenter
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
                OpsTextButton {
                    objectName: "installBox.cancel"
                    visible: box.details ? box.details.showCancel : false
                    label: box.details ? box.details.cancelLabel : ""
                    implicitHeight: 32
                    Layout.rightMargin: -8
                    onClicked: box.cancel()
                }
            }

            InstallProgressBar {
                objectName: "installBox.cardBar"
                progress: box.model.progress
                indeterminate: box.model.progressIndeterminate
                Layout.fillWidth: true
            }

            Text {
                textFormat: Text.PlainText
                objectName: "installBox.bytes"
                visible: text !== ""
                text: box.details ? box.details.bytesText : ""
                color: ThemeScope.theme.onSurfaceVariant
                font.pixelSize: ThemeScope.theme.bodySmall.size
                font.weight: ThemeScope.theme.bodySmall.weight
                font.family: AppFonts.tabular
                Layout.fillWidth: true
            }
        }
    }
}
