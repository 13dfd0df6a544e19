pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Widgets

// The failure area under a password-reset step: an empty box keyed "none", or the status banner
// keyed "reset.error" 16 points below the form.
//
//   ResetFailureBanner { banner: page.banner; onAction: page.refreshStatus() }
//
// `banner` has shown, key, switchKey, text, tone, actionLabel and busy. A new switchKey fades
// the old banner out and the new one in (250 ms, ease-out cubic in, ease-in cubic out) while the
// area's height follows over 250 ms with the emphasized curve from the top; both at once under
// reduced motion. A banner on its way out keeps what it showed.
Item {
    id: area

    property var banner: ({ shown: false, key: "none", switchKey: "none" })
    property real shownHeight: switcher.implicitHeight

    signal action()

    implicitHeight: shownHeight
    clip: true

    Behavior on shownHeight {
        enabled: !AppMotion.reduced
        NumberAnimation {
            duration: 250
            easing.type: Easing.Bezier
            easing.bezierCurve: AppMotion.emphasized
        }
    }

    ContentSwitcher {
        id: switcher
        width: area.width
        height: Math.max(area.height, implicitHeight)
        contentKey: area.banner.switchKey
        sourceComponent: area.banner.shown ? bannerContent : noneContent
        duration: AppMotion.reduced ? 0 : 250
        transition: MotionMath.FadeThrough
        enterCurve: "easeOutCubic"
        leaveCurve: "easeInCubic"
    }

    Component {
        id: noneContent
        Item {
            objectName: "none"
        }
    }

    Component {
        id: bannerContent
        Item {
            id: slot

            property string key
            property var shown: ({})

            function follow() {
                if (key === "")
                    key = area.banner.switchKey;
                if (area.banner.switchKey === key)
                    shown = area.banner;
            }

            implicitHeight: 16 + statusBanner.implicitHeight
            Component.onCompleted: follow()

            Connections {
                target: area
                function onBannerChanged() {
                    slot.follow();
                }
            }

            StatusBanner {
                id: statusBanner
                objectName: slot.shown.key ?? ""
                y: 16
                width: slot.width
                message: slot.shown.text ?? ""
                tone: slot.shown.tone ?? StatusTone.Error
                actionLabel: slot.shown.actionLabel ?? ""
                busy: slot.shown.busy ?? false
                onAction: area.action()
            }
        }
    }
}
