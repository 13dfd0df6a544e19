pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets

// A modal alert dialog as the content of a dialog route (AppNavigator.showDialog): the title,
// the text, any further content, and a row of text actions at the end. An action closes the
// dialog with its result; a tap on the barrier closes it with none (undefined).
//
//   navigator.showDialog(alertComponent, {
//       title: "退出登录？",
//       text: "将清除本机保存的登录令牌，下次使用需要重新登录。",
//       actions: [{ label: "取消", result: false },
//                 { label: "退出", result: true, key: "signOut.confirm", destructive: true }]
//   }).finished.connect(result => { if (result === true) ... })
//
// Public: `title`, `text` (left out when empty), `actions` (list of {label, result, key,
// destructive}: the key is the button's objectName, a destructive action uses the error
// colour), and further content as children (laid out under the text, full width). Corners of
// 28 on the high surface container; 24 points of padding; at most 560 wide and 40 points clear
// of the screen's sides.
Rectangle {
    id: dialog

    property string title
    property string text
    property var actions: []
    default property alias content: extra.data
    readonly property AppNavigator navigator: dialog.AppNavigator.navigator
    readonly property real availableWidth: navigator ? navigator.width : 400
    readonly property real availableHeight: navigator ? navigator.height : 800

    /// Closes the dialog with `result`.
    function close(result: var) {
        if (dialog.navigator && dialog.AppNavigator.route && dialog.AppNavigator.route.isCurrent)
            dialog.navigator.pop(result);
    }

    implicitWidth: Math.max(280, Math.min(560, dialog.availableWidth - 2 * 40))
    implicitHeight: Math.min(column.implicitHeight + 48, dialog.availableHeight - 2 * 24)
    radius: 28
    color: ThemeScope.theme.surfaceContainerHigh
    Accessible.role: Accessible.Dialog
    Accessible.name: dialog.title

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 0

        Text {
            textFormat: Text.PlainText
            objectName: "alert.title"
            text: dialog.title
            visible: text !== ""
            color: ThemeScope.theme.onSurface
            font.pixelSize: ThemeScope.theme.titleLarge.size
            font.weight: ThemeScope.theme.titleLarge.weight
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Layout.fillWidth: true
        }

        Text {
            textFormat: Text.PlainText
            objectName: "alert.text"
            text: dialog.text
            visible: text !== ""
            color: ThemeScope.theme.onSurfaceVariant
            font.pixelSize: ThemeScope.theme.bodyMedium.size
            lineHeight: 1.5
            lineHeightMode: Text.ProportionalHeight
            wrapMode: Text.Wrap
            Layout.topMargin: 16
            Layout.fillWidth: true
        }

        ColumnLayout {
            id: extra
            spacing: 0
            visible: children.length > 0
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Layout.topMargin: 20
            Layout.alignment: Qt.AlignRight

            Repeater {
                model: dialog.actions
                delegate: AlertAction {
                    required property var modelData
                    objectName: modelData.key || ""
                    label: modelData.label
                    tint: modelData.destructive ? ThemeScope.theme.error : ThemeScope.theme.primary
                    onClicked: dialog.close(modelData.result)
                }
            }
        }
    }

    component AlertAction: Rectangle {
        id: action

        property string label
        property color tint
        signal clicked()

        implicitWidth: Math.max(64, actionText.implicitWidth + 24)
        implicitHeight: 40
        radius: 20
        color: tap.pressed ? ThemeScope.theme.alpha(action.tint, 0.12) : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: action.label
        Accessible.onPressAction: action.clicked()

        Text {
            id: actionText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: action.label
            color: action.tint
            font.pixelSize: ThemeScope.theme.labelLarge.size
            font.weight: ThemeScope.theme.labelLarge.weight
            Accessible.ignored: true
        }

        TapHandler {
            id: tap
            // Taken alone: what lies beneath (a sheet's barrier, the page) must not see it.
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: action.clicked()
        }
    }
}
