pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Qihe.Theme
import Qihe.Widgets
import Qihe.Campus

// A mock of the home card in the current skin: drawn with a theme built for the skin at the
// brightness the settings ask for (not the frame of the app's own colour change), on a fixed
// 340 × 156 stage scaled to the width it is given and clipped to corners of 16. Its texts keep
// their sizes whatever the system's text size.
Item {
    id: preview

    readonly property AppTheme scheme: skinned.theme
    readonly property color glow: skinned.glow
    readonly property bool dark: skinned.dark

    objectName: "theme.preview"
    implicitWidth: 340
    implicitHeight: width * 156 / 340
    Accessible.ignored: true

    SkinPreviewTheme {
        id: skinned
        settings: preview.ThemeScope.settings
        systemDark: preview.ThemeScope.systemDark
    }

    Item {
        id: clipped
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: clipped.width
                height: clipped.height
                radius: 16
            }
        }

        Item {
            id: stage
            objectName: "theme.preview.stage"
            width: 340
            height: 156
            scale: preview.width / 340
            transformOrigin: Item.TopLeft

            Rectangle {
                anchors.fill: parent
                color: preview.scheme.surface
            }

            PreviewGlow {
                x: 340 - 220 / 2 - 10
                y: -220 / 2 + 10
                strength: 1
            }
            PreviewGlow {
                x: -220 / 2 + 10
                y: 156 - 220 / 2 - 10
                strength: 0.5
            }

            Column {
                x: 18
                y: 16
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    text: ThemeSheetRules.previewTexts.greeting
                    color: preview.scheme.onSurfaceVariant
                    font.pixelSize: 12 * preview.scheme.textScale
                }
                Text {
                    textFormat: Text.PlainText
                    text: ThemeSheetRules.previewTexts.balance
                    color: preview.scheme.onSurface
                    font.pixelSize: 24 * preview.scheme.textScale
                    font.weight: 700
                }
            }

            Row {
                x: 18
                y: 76
                spacing: 8
                PreviewPill { label: ThemeSheetRules.previewTexts.card }
                PreviewPill { label: ThemeSheetRules.previewTexts.electricity }
            }

            Row {
                x: 18
                y: 156 - 16 - 26
                spacing: 8
                PreviewPill {
                    objectName: "skinned.primary"
                    label: ThemeSheetRules.previewTexts.recharge
                    fill: preview.scheme.primary
                    ink: preview.scheme.onPrimary
                }
                PreviewPill {
                    objectName: "skinned.container"
                    label: ThemeSheetRules.previewTexts.code
                    fill: preview.scheme.primaryContainer
                    ink: preview.scheme.onPrimaryContainer
                }
            }
        }
    }

    // A round glow 220 across fading from the skin's tint to nothing.
    component PreviewGlow: RadialGradient {
        id: glowItem
        property real strength: 1
        width: 220
        height: 220
        gradient: Gradient {
            GradientStop {
                position: 0
                color: ThemeScope.theme.alpha(preview.glow, (preview.dark ? 0.22 : 0.18) * glowItem.strength)
            }
            GradientStop { position: 0.5; color: ThemeScope.theme.alpha(preview.glow, 0) }
        }
    }

    // A pill 26 high: neutral (the high surface container with secondary text) unless given
    // colours, then semi-bold.
    component PreviewPill: Rectangle {
        id: pill
        property string label
        property color fill: "transparent"
        property color ink: "transparent"
        readonly property bool neutral: pill.fill.a === 0
        implicitWidth: pillText.implicitWidth + 24
        implicitHeight: 26
        radius: 13
        color: pill.neutral ? preview.scheme.surfaceContainerHigh : pill.fill
        Text {
            id: pillText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: pill.label
            color: pill.neutral ? preview.scheme.onSurfaceVariant : pill.ink
            font.pixelSize: 12 * preview.scheme.textScale
            font.weight: pill.neutral ? 500 : 600
        }
    }
}
