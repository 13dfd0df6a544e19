import QtQuick
import QtQuick.Layouts
import QtTest
import Qihe.Widgets

// How the kit's containers size themselves inside the pages that hold them: a state panel with a
// message that wraps, wherever it is placed, and the page body's items at their own heights.
Item {
    id: root
    width: 800
    height: 800

    // Wider than the panel's 440 cap at body size: it wraps in every placement below.
    readonly property string longMessage: "服务器正在进行例行维护，预计将在两个小时之内恢复正常使用。"
                                          + "维护期间暂时无法登录，请您耐心等待，感谢您的理解与支持。"

    // Filling a page, as the maintenance and announcement pages place it.
    Component {
        id: filledPanel
        Item {
            property alias panel: inner
            width: 360
            height: 600
            StatePanel {
                id: inner
                anchors.fill: parent
                title: "系统维护中"
                message: root.longMessage
                icon: "error"
                AppButton {
                    label: "重新检查状态"
                    variant: AppButtonVariant.Filled
                }
            }
        }
    }

    // Filling a cell of a layout that has its own size.
    Component {
        id: panelInLayout
        ColumnLayout {
            property alias panel: inner
            width: 300
            height: 600
            StatePanel {
                id: inner
                title: "系统维护中"
                message: root.longMessage
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }

    // Nothing sets its size: it takes its implicit one.
    Component {
        id: freePanel
        Item {
            property alias panel: inner
            StatePanel {
                id: inner
                title: "系统维护中"
                message: root.longMessage
            }
        }
    }

    // Short enough for the narrow margins to keep it under 360 wide.
    Component {
        id: narrowFreePanel
        Item {
            property alias panel: inner
            StatePanel {
                id: inner
                title: "系统维护中"
                message: "预计两个小时之内恢复。"
            }
        }
    }

    Component {
        id: pageBody
        AdaptivePageBody {
            property alias nested: nestedColumn
            property alias footerButton: button
            width: 400
            height: 800

            // A form whose own spacer would take any height it were handed.
            ColumnLayout {
                id: nestedColumn
                spacing: 8
                Layout.fillWidth: true

                Rectangle {
                    implicitHeight: 50
                    Layout.fillWidth: true
                }
                Item {
                    Layout.fillHeight: true
                }
                Rectangle {
                    implicitHeight: 30
                    Layout.fillWidth: true
                }
            }

            footer: AppButton {
                id: button
                label: "登录"
                variant: AppButtonVariant.Filled
            }
        }
    }

    function find(item, predicate) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (predicate(child))
                return child;
            const inner = find(child, predicate);
            if (inner)
                return inner;
        }
        return null;
    }

    TestCase {
        name: "StatePanelWidth"
        when: windowShown

        function test_wrappedMessageSettles_data() {
            return [
                { tag: "filled", component: filledPanel, width: 360, margin: 24 },
                { tag: "in a layout", component: panelInLayout, width: 300, margin: 16 },
                // The content at its 440 cap, with the wide margins its width calls for.
                { tag: "free-standing", component: freePanel, width: 440 + 2 * 24, margin: 24 },
            ];
        }

        function test_wrappedMessageSettles(data) {
            // The panel's sizes are worked out while it is created: watch from before that.
            failOnWarning(/Binding loop detected/);
            const holder = createTemporaryObject(data.component, root);
            verify(holder);
            const panel = holder.panel;
            const message = root.find(panel, child => child.text === root.longMessage);
            verify(waitForItemPolished(message.parent));
            compare(panel.width, data.width);
            compare(panel.sideMargin, data.margin);
            compare(message.width, Math.min(440, data.width - 2 * data.margin));
            verify(message.lineCount > 1);
            compare(message.parent.mapToItem(panel, 0, 0).x, (data.width - message.width) / 2);
        }

        function test_implicitWidthKeepsTheNarrowMargins() {
            failOnWarning(/Binding loop detected/);
            const panel = createTemporaryObject(narrowFreePanel, root).panel;
            const column = root.find(panel, child => child.text === "系统维护中").parent;
            verify(column.implicitWidth + 2 * 16 < 360);
            compare(panel.sideMargin, 16);
            compare(panel.width, column.implicitWidth + 2 * 16);
        }
    }

    TestCase {
        name: "AdaptivePageBodyHeights"
        when: windowShown

        function test_nestedLayoutKeepsItsHeight() {
            const page = createTemporaryObject(pageBody, root);
            const nested = page.nested;
            verify(waitForItemPolished(nested.parent.parent));
            compare(nested.implicitHeight, 50 + 8 + 8 + 30);
            compare(nested.height, nested.implicitHeight);
            compare(nested.mapToItem(page.contentItem, 0, 0).y, 24);
            // The free height goes between the body and the footer, which stays at the bottom.
            compare(page.footerButton.mapToItem(page, 0, 0).y + page.footerButton.height, 800 - 16);
        }
    }
}
