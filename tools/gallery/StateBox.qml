pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme

// One labelled state of a specimen: a small caption, then the component(s) in that state.
Column {
    id: box

    required property string title
    default property alias content: body.data

    width: parent ? parent.width : 0
    spacing: 6

    Text {
        text: box.title
        width: box.width
        font.pixelSize: 11
        color: ThemeScope.theme.onSurfaceVariant
        elide: Text.ElideRight
    }
    Column {
        id: body

        width: box.width
        spacing: 8
    }
}
