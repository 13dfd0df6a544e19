pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth

// The failure area of the login page: nothing (an empty box keyed "none"), the plain failure
// banner ("login.error") or a recovery banner, as the model's LoginFailureBanner says. A change of
// the banner's switch key (recovery, failure code, message) cross-fades the two over 250 ms
// while the area's height follows (both at once under reduced motion).
//
//   LoginFailureArea {
//       banner: model.failureBanner
//       onAction: model.runFailureAction()
//       onDismiss: model.closeFailure()
//   }
Item {
    id: area

    /// A LoginFailureBanner.
    required property var banner
    readonly property int duration: AppMotion.reduced ? 0 : 250

    signal action()
    signal dismiss()

    implicitHeight: switcher.shownHeight
    Layout.fillWidth: true
    clip: true

    Behavior on implicitHeight {
        enabled: area.duration > 0
        NumberAnimation {
            duration: area.duration
            easing.type: Easing.Bezier
            easing.bezierCurve: AppMotion.easeOutCubic
        }
    }

    ContentSwitcher {
        id: switcher

        // The height of what the area shows now (not of a banner on its way out).
        readonly property real shownHeight: currentItem ? currentItem.implicitHeight : 0

        width: area.width
        height: shownHeight
        contentKey: area.banner.switchKey
        sourceComponent: area.banner.shown ? bannerView : emptyBox
        duration: area.duration
        transition: MotionMath.FadeThrough
        enterCurve: "easeOutCubic"
        leaveCurve: "easeInCubic"
    }

    Component {
        id: emptyBox
        Item {
            objectName: "none"
            implicitHeight: 0
        }
    }

    Component {
        id: bannerView
        StatusBanner {
            id: view

            // The banner of one switch key: it follows the model (its busy state) while that key
            // is current, and keeps what it showed on its way out.
            property string key
            property var current: area.banner

            function follow() {
                if (view.key === "")
                    view.key = area.banner.switchKey;
                if (area.banner.switchKey === view.key)
                    view.current = area.banner;
            }

            Component.onCompleted: view.follow()
            Connections {
                target: area
                function onBannerChanged() {
                    view.follow();
                }
            }

            objectName: current.key !== "" ? current.key : "login.recovery"
            title: current.title
            message: current.message
            tone: current.tone === "warning" ? StatusTone.Warning
                : current.tone === "info" ? StatusTone.Info : StatusTone.Error
            actionLabel: current.actionLabel
            busy: current.busy
            dismissible: current.closable
            onAction: area.action()
            onDismiss: area.dismiss()
        }
    }
}
