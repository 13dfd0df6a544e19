pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme

// Under every password-reset step: the way to the school's own reset page and the privacy note.
//
//   ResetOfficialFooter { label: texts.officialLink; note: texts.privacyNote
//                         linkEnabled: page.officialLinkEnabled; onOpened: page.openOfficial() }
Column {
    id: footer

    property string label
    property string note
    property bool linkEnabled: true

    signal opened()

    spacing: 4
    Layout.fillWidth: true
    Layout.alignment: Qt.AlignBottom

    ResetTextButton {
        objectName: "reset.officialLink"
        x: (footer.width - width) / 2
        label: footer.label
        enabled: footer.linkEnabled
        onClicked: footer.opened()
    }

    Text {
        textFormat: Text.PlainText
        width: footer.width
        text: footer.note
        color: ThemeScope.theme.onSurfaceVariant
        font.pixelSize: ThemeScope.theme.bodySmall.size
        lineHeight: ThemeScope.theme.bodySmall.height
        lineHeightMode: Text.ProportionalHeight
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
