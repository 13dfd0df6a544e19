pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops

// One backend announcement as an inline banner (the sign-in page, the home tab). It neither marks
// the announcement read nor runs its action: the placing view decides what a tap and the close
// button do.
//
//   AnnouncementBanner {
//       announcement: banner                 // an entry of AnnouncementBannersModel.banners
//       showClose: banner.showClose          // the placing view dismisses, and it is dismissible
//       closeTooltip: model.closeTooltip     // "关闭公告"
//       onTapped: model.open(banner.revisionKey)
//       onDismissed: model.dismiss(banner.revisionKey)
//   }
//
// On one surface of radius 12 in the severity's background (info at 72 %): the severity icon
// (19 points), the title in one line over the summary in at most two lines (the title alone when
// the summary is empty), then a close button or a small chevron. For accessibility the banner is
// one button named "公告：" and the title.
T.AbstractButton {
    id: banner

    /// The announcement as announcementMap() gives it: title, summary, hasSummary, look,
    /// accessibleName.
    required property var announcement
    /// A close button in place of the chevron.
    property bool showClose: false
    required property string closeTooltip
    readonly property var look: announcement.look
    readonly property color foreground: OpsLook.severityForeground(ThemeScope.theme, banner.look)

    signal tapped()
    signal dismissed()

    implicitWidth: 320
    implicitHeight: Math.max(row.implicitHeight + 24, 48)
    Accessible.role: Accessible.Button
    Accessible.name: banner.announcement.accessibleName

    onClicked: banner.tapped()

    background: Rectangle {
        radius: 12
        color: ThemeScope.theme.alpha(OpsLook.severityBackground(ThemeScope.theme, banner.look),
                                      banner.look.bannerOpacity)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: ThemeScope.theme.alpha(banner.foreground, 0.08)
            visible: banner.down
        }
    }

    contentItem: Item { // qmllint disable deferred-property-id
        RowLayout {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 14
            anchors.rightMargin: banner.showClose ? 2 : 12
            spacing: 0

            // Level with the title: at the top beside a summary, centred beside the title alone.
            AppIcon {
                name: banner.look ? banner.look.icon : ""
                size: 19
                color: banner.foreground
                Layout.alignment: banner.announcement.hasSummary ? Qt.AlignTop : Qt.AlignVCenter
                Layout.topMargin: banner.announcement.hasSummary ? 1 : 0
            }

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Layout.leftMargin: 12

                Text {
                    textFormat: Text.PlainText
                    objectName: "announcementBanner.title"
                    text: banner.announcement.title
                    color: banner.foreground
                    font.pixelSize: ThemeScope.theme.titleSmall.size
                    font.weight: ThemeScope.theme.titleSmall.weight
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                    Layout.fillWidth: true
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "announcementBanner.summary"
                    visible: banner.announcement.hasSummary
                    text: banner.announcement.summary
                    color: banner.foreground
                    opacity: 0.86
                    font.pixelSize: ThemeScope.theme.bodySmall.size
                    font.weight: ThemeScope.theme.bodySmall.weight
                    lineHeight: ThemeScope.theme.bodySmall.height
                    lineHeightMode: Text.ProportionalHeight
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    Accessible.ignored: true
                    Layout.fillWidth: true
                }
            }

            OpsIconButton {
                objectName: "announcementBanner.close"
                visible: banner.showClose
                iconName: "close"
                iconSize: 18
                tooltip: banner.closeTooltip
                color: banner.foreground
                implicitWidth: 40
                implicitHeight: 40
                Layout.alignment: Qt.AlignVCenter
                Layout.leftMargin: 4
                onClicked: banner.dismissed()
            }

            AppIcon {
                objectName: "announcementBanner.chevron"
                visible: !banner.showClose
                name: "chevronRight"
                size: 16
                color: banner.foreground
                opacity: 0.7
                Layout.alignment: Qt.AlignVCenter
                Layout.leftMargin: 8
            }
        }
    }
}
