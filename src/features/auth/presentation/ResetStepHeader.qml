pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets

// The header of a password-reset step: the three-segment step bar, "第 N 步，共 3 步" with the
// expiry countdown at its end, the title (a heading for accessibility) and the description.
//
//   ResetStepHeader { step: 2; caption: form.caption; title: form.title; description: ...
//                     expiryText: page.expiryText; expiryWarning: page.expiryWarning }
//
// The bar's segments are 4 high with round ends, 6 apart: the primary colour up to `step`, the
// outline variant at 45 % after it. The countdown (a 16-point timer and the text in tabular
// figures) shows when `expiryText` is not empty, in the warning colour when `expiryWarning`,
// else on surface variant.
ColumnLayout {
    id: header

    property int step: 1
    property string caption
    property string title
    property string description
    property string expiryText
    property bool expiryWarning: false
    readonly property color countdownColor: expiryWarning ? ThemeScope.theme.status.warning
                                                          : ThemeScope.theme.onSurfaceVariant

    component StepSegment: Rectangle {
        property bool reached: false

        implicitHeight: 4
        radius: 2
        color: reached ? ThemeScope.theme.primary : ThemeScope.theme.alpha(ThemeScope.theme.outlineVariant, 0.45)
        Layout.fillWidth: true
    }

    spacing: 0
    Layout.fillWidth: true

    RowLayout {
        spacing: 6
        Layout.fillWidth: true
        Accessible.ignored: true

        StepSegment {
            reached: header.step >= 1
        }
        StepSegment {
            reached: header.step >= 2
        }
        StepSegment {
            reached: header.step >= 3
        }
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 12

        Text {
            textFormat: Text.PlainText
            text: header.caption
            color: ThemeScope.theme.onSurfaceVariant
            font.pixelSize: ThemeScope.theme.labelMedium.size
            font.weight: ThemeScope.theme.labelMedium.weight
            Layout.fillWidth: true
        }

        RowLayout {
            objectName: "reset.expiry"
            visible: header.expiryText !== ""
            spacing: 4
            Accessible.role: Accessible.StaticText
            Accessible.name: header.expiryText

            AppIcon {
                name: "timer"
                size: 16
                color: header.countdownColor
            }
            Text {
                textFormat: Text.PlainText
                text: header.expiryText
                color: header.countdownColor
                font.family: AppFonts.tabular
                font.pixelSize: ThemeScope.theme.labelMedium.size
                font.weight: ThemeScope.theme.labelMedium.weight
                Accessible.ignored: true
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        text: header.title
        color: ThemeScope.theme.onSurface
        font.pixelSize: ThemeScope.theme.headlineSmall.size
        font.weight: ThemeScope.theme.headlineSmall.weight
        lineHeight: ThemeScope.theme.headlineSmall.height
        lineHeightMode: Text.ProportionalHeight
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
        Layout.fillWidth: true
        Layout.topMargin: 16
    }

    Text {
        textFormat: Text.PlainText
        text: header.description
        color: ThemeScope.theme.onSurfaceVariant
        font.pixelSize: ThemeScope.theme.bodyMedium.size
        lineHeight: ThemeScope.theme.bodyMedium.height
        lineHeightMode: Text.ProportionalHeight
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 8
    }
}
