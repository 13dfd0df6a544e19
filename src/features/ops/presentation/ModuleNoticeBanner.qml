pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The notice of one feature switch as an inline status banner (the sign-in page for
// "auth.password" and "auth.wechat"; the pages that stand in for a disabled campus screen).
// `notice` is a ModuleNoticeModel, or any object with visible, title, message and tone (a
// StatusTone value). A switch that needs no notice draws nothing and takes no room, its insets
// included; otherwise the banner (title, message, tone; no action, no close button) sits inside
// the insets its page gives.
//
//   ModuleNoticeBanner { notice: passwordNotice; topInset: 12; bottomInset: 8; width: parent.width }
Item {
    id: root

    required property var notice
    /// Room above and below the banner, applied only when it shows.
    required property real topInset
    required property real bottomInset

    visible: root.notice.visible
    implicitWidth: banner.implicitWidth
    implicitHeight: root.notice.visible ? root.topInset + banner.implicitHeight + root.bottomInset : 0

    StatusBanner {
        id: banner
        objectName: "moduleNotice.banner"
        y: root.topInset
        width: root.width
        title: root.notice.title
        message: root.notice.message
        tone: root.notice.tone
    }
}
