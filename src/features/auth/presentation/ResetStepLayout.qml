pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Widgets

// The layout every password-reset step shares, in a scrolling column at most 440 wide: the step
// header, what comes before the form (`leading`: the method switch, the password rules), the
// form (inside the error shake, 8 points), the failure banner, the filled submit button, and
// the official footer at the bottom.
//
//   ResetStepLayout {
//       step: 1; caption: ...; title: ...; description: ...; expiryText: ...; expiryWarning: ...
//       banner: page.banner; shake: page.shake
//       submitKey: "reset.identitySubmit"; submitLabel: ...; loadingLabel: ...
//       submitEnabled: ...; submitLoading: ...
//       officialLabel: ...; privacyNote: ...; officialEnabled: ...
//       onSubmitted: ...; onBannerAction: ...; onOfficialOpened: ...
//       ColumnLayout { ... the fields ... }
//   }
Item {
    id: layout

    default property alias form: formColumn.data
    property alias leading: leadingColumn.data
    property int step: 1
    property string caption
    property string title
    property string description
    property string expiryText
    property bool expiryWarning: false
    property var banner: ({ shown: false, key: "none", switchKey: "none" })
    property real shake: 0
    property string submitKey
    property string submitLabel
    property string loadingLabel
    property bool submitEnabled: true
    property bool submitLoading: false
    property string officialLabel
    property string privacyNote
    property bool officialEnabled: true

    signal submitted()
    signal bannerAction()
    signal officialOpened()

    AdaptivePageBody {
        anchors.fill: parent

        // One block at the top, stacked by a positioner.
        Column {
            id: block
            Layout.fillWidth: true

            ResetStepHeader {
                width: block.width
                step: layout.step
                caption: layout.caption
                title: layout.title
                description: layout.description
                expiryText: layout.expiryText
                expiryWarning: layout.expiryWarning
            }

            Item {
                width: 1
                height: 24
            }

            ColumnLayout {
                id: leadingColumn
                width: block.width
                spacing: 0
            }

            Item {
                width: 1
                height: leadingColumn.implicitHeight > 0 ? 16 : 0
            }

            ShakeTransition {
                width: block.width
                progress: layout.shake
                amplitude: 8

                ColumnLayout {
                    id: formColumn
                    width: parent.width
                    spacing: 0
                }
            }

            ResetFailureBanner {
                width: block.width
                banner: layout.banner
                onAction: layout.bannerAction()
            }

            Item {
                width: 1
                height: 24
            }

            AppButton {
                width: block.width
                objectName: layout.submitKey
                label: layout.submitLabel
                loadingLabel: layout.loadingLabel
                loading: layout.submitLoading
                enabled: layout.submitEnabled
                variant: AppButtonVariant.Filled
                onClicked: layout.submitted()
            }
        }

        footer: ResetOfficialFooter {
            label: layout.officialLabel
            note: layout.privacyNote
            linkEnabled: layout.officialEnabled
            onOpened: layout.officialOpened()
        }
    }
}
