pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Ops

// The announcement banners of the sign-in page or the home tab: the first two of the placement,
// one under the other. A tap marks the announcement read and asks for the announcement center
// (the model's centerRequested(), which the placing page answers); the close button, only on
// dismissible announcements, dismisses it.
//
//   AnnouncementBanners { model: homeBanners; width: parent.width }
//   Connections { target: homeBanners; function onCenterRequested() { ... } }
//
// Each banner's objectName is "announcementBanner." and its revision key.
Column {
    id: list

    required property AnnouncementBannersModel model

    spacing: 8

    Repeater {
        model: list.model.banners

        delegate: AnnouncementBanner {
            required property var modelData

            objectName: "announcementBanner." + modelData.revisionKey
            width: list.width
            announcement: modelData
            showClose: modelData.showClose
            closeTooltip: list.model.closeTooltip
            onTapped: list.model.open(modelData.revisionKey)
            onDismissed: list.model.dismiss(modelData.revisionKey)
        }
    }
}
