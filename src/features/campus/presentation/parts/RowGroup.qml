pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets

// Rows grouped on one frosted card (corner radius 20), one under the other, with a hairline
// between two rows, indented 16 at both ends; none before the first or after the last.
//
//   RowGroup {
//       width: parent.width
//       GradeRow { ... }
//       GradeRow { ... }
//   }
FrostedCard {
    id: group

    default property alias rows: column.data

    radius: 20
    implicitHeight: column.implicitHeight

    Item {
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        width: group.width
        height: column.implicitHeight

        Column {
            id: column
            width: parent.width

            // The rows as laid out: a Repeater among the children takes no room.
            readonly property var shownRows: {
                const rows = [];
                for (let i = 0; i < column.children.length; ++i) {
                    const child = column.children[i];
                    if (child.visible && child.height > 0)
                        rows.push(child);
                }
                return rows;
            }
        }

        Repeater {
            model: Math.max(0, column.shownRows.length - 1)
            delegate: Rectangle {
                required property int index
                objectName: "rowGroup.divider"
                x: 16
                y: column.shownRows[index + 1].y
                width: Math.max(0, group.width - 32)
                height: 1
                color: ThemeScope.theme.alpha(ThemeScope.theme.outlineVariant, 0.5)
            }
        }
    }
}
