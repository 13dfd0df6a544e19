pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets

// The app's button: filled or outlined, full width, with a busy state.
//
//   AppButton {
//       objectName: "login.submit"
//       label: "登录"
//       loadingLabel: "登录中…"             // optional; the label when empty
//       loading: controller.busy            // spinner + loading label; clicks are withheld
//       variant: AppButtonVariant.Filled    // or AppButtonVariant.Outlined
//       destructive: false                  // error colours
//       icon: "refresh"                     // optional AppIcon name
//       iconColor: "#1b7f4b"                // optional, used while the button has an action
//       enabled: form.valid                 // false = no action: the toolkit's disabled colours
//       onClicked: controller.submit()
//   }
//
// Public: `label`, `loadingLabel`, `loading`, `variant`, `destructive`, `icon`, `iconColor`,
// `enabled` (whether the button has an action); signal `clicked()`; read-only `pressable`.
// The content is keyed "idle" or "loading" (objectNames) and swaps with a fade and a growth from
// 0.92 over 250 ms (at once under reduced motion). A filled button that can act or is loading
// casts a shadow in its main colour, lighter and closer while pressed (eased over 250 ms); the
// whole button scales to 0.98 while pressed (not under reduced motion). It fills the width of
// a layout; it is 54 high at least. It is in the Tab order; Space or Enter presses it while
// focused, and a focus ring shows while the keyboard has it.
PressScale {
    id: button

    property string label
    property string loadingLabel
    property bool loading: false
    property int variant: AppButtonVariant.Filled
    property bool destructive: false
    property string icon
    /// A colour, or undefined for the button's own foreground.
    property var iconColor
    readonly property bool pressable: enabled && !loading
    readonly property var look: KitLooks.button(ThemeScope.theme, variant, destructive, enabled, loading,
                                                iconColor)
    readonly property string shownLabel: loading && loadingLabel !== "" ? loadingLabel : label

    signal clicked()

    pressedScale: 0.98
    pressEnabled: pressable
    implicitWidth: Math.max(64, control.implicitWidth)
    implicitHeight: Math.max(54, control.implicitHeight)
    Layout.fillWidth: true

    RectangularGlow {
        id: shadow

        readonly property bool filled: button.variant === AppButtonVariant.Filled

        x: 0
        y: KitMetrics.buttonShadowOffset(button.pressed)
        width: button.width
        height: button.height
        glowRadius: KitMetrics.buttonShadowBlur(button.pressed)
        cornerRadius: 14 + glowRadius
        spread: 0
        color: button.look.shadow
        opacity: KitMetrics.buttonShadowOpacity(filled, button.enabled, button.loading, button.pressed)

        Behavior on y {
            NumberAnimation {
                duration: 250
                easing.type: Easing.Bezier
                easing.bezierCurve: AppMotion.easeOutCubic
            }
        }
        Behavior on glowRadius {
            NumberAnimation {
                duration: 250
                easing.type: Easing.Bezier
                easing.bezierCurve: AppMotion.easeOutCubic
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 250
                easing.type: Easing.Bezier
                easing.bezierCurve: AppMotion.easeOutCubic
            }
        }
    }

    T.Button {
        id: control

        anchors.fill: parent
        enabled: !button.loading
        text: button.shownLabel
        leftPadding: 24
        rightPadding: 24
        topPadding: 12
        bottomPadding: 12
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.role: Accessible.Button
        Accessible.name: button.shownLabel

        onClicked: button.clicked()
        // Space presses a focused button by itself; Enter too.
        Keys.onReturnPressed: control.clicked()
        Keys.onEnterPressed: control.clicked()

        FocusRing {
            shown: control.visualFocus
            controlRadius: 14
        }

        background: Rectangle {
            radius: 14
            color: button.look.background
            border.color: button.look.border
            border.width: button.variant === AppButtonVariant.Outlined ? 1 : 0
            antialiasing: true
        }

        contentItem: ContentSwitcher {
            contentKey: button.loading ? "loading" : "idle"
            sourceComponent: button.loading ? loadingContent : button.icon !== "" ? iconContent : labelContent
            duration: AppMotion.reduced ? 0 : 250
            transition: MotionMath.FadeScale
            enterCurve: "easeOutCubic"
            leaveCurve: "easeInCubic"
        }
    }

    component ButtonText: Text {
        textFormat: Text.PlainText
        text: button.shownLabel
        color: button.look.foreground
        font.pixelSize: ThemeScope.theme.labelLarge.size
        font.weight: ThemeScope.theme.labelLarge.weight
        lineHeight: ThemeScope.theme.labelLarge.height
        lineHeightMode: Text.ProportionalHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }

    // A leading item, 10 points, then the label; the row only as wide as it needs.
    component LeadingRow: Item {
        id: rowItem

        default property alias leading: lead.data

        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, rowItem.width)
            spacing: 10

            Item {
                id: lead
                implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
                implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            }
            ButtonText {
                Layout.fillWidth: true
            }
        }
    }

    Component {
        id: loadingContent
        LeadingRow {
            objectName: "loading"
            Spinner {
                size: 18
                strokeWidth: 2.2
                color: button.look.spinner
            }
        }
    }

    Component {
        id: iconContent
        LeadingRow {
            objectName: "idle"
            AppIcon {
                name: button.icon
                size: 20
                color: button.look.icon
            }
        }
    }

    Component {
        id: labelContent
        Item {
            objectName: "idle"
            implicitWidth: text.implicitWidth
            implicitHeight: text.implicitHeight

            ButtonText {
                id: text
                anchors.fill: parent
            }
        }
    }
}
