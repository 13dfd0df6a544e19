pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops

// The layout of the announcement center "公告与动态" (AnnouncementCenterPage binds it to its
// model). `model` is an AnnouncementCenterModel, or any object with the same properties (body,
// items, title, markAllReadLabel, showMarkAllRead, failureTitle, failure, retryLabel, emptyTitle,
// emptyMessage, loading).
//
// A transparent bar (back button, the centred title, "全部已读" while something is unread) over
// the content, which scrolls behind it on the soft backdrop; then by body: a centred spinner, the
// failure panel with "重试", the empty panel, or one frosted card per announcement (at most 600
// wide and centred, side margins 16 under a width of 360, else 24). Pulling the content down
// past 64 points asks for a reload.
Item {
    id: view

    required property var model
    /// Pull distance that asks for a reload.
    readonly property real pullThreshold: 64
    readonly property real sideMargin: view.width < 360 ? 16 : 24
    readonly property bool pulling: scroller.verticalOvershoot < 0
    // A reload asked for by a pull is under way.
    readonly property bool refreshing: pullState.pulled && view.model.loading

    signal back()
    signal markAllRead()
    signal retry()
    signal reload()
    signal open(string revisionKey)

    SoftBackdrop {
        id: pageBackdrop
        anchors.fill: parent
    }

    // The pull's progress and, once released, the reload under way over a list.
    Spinner {
        objectName: "announcementCenter.pull"
        anchors.horizontalCenter: parent.horizontalCenter
        y: bar.height + 8
        size: 24
        strokeWidth: 2.5
        color: ThemeScope.theme.primary
        visible: view.pulling || view.refreshing
        opacity: view.refreshing ? 1 : Math.min(1, -scroller.verticalOvershoot / view.pullThreshold)
    }

    QtObject {
        id: pullState
        // The last reload came from a pull.
        property bool pulled: false
    }

    Connections {
        target: view
        function onRetry() {
            pullState.pulled = false;
        }
    }

    Flickable {
        id: scroller
        objectName: "announcementCenter.scroller"
        anchors.fill: parent
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        contentWidth: width
        contentHeight: body.height

        onDragEnded: {
            if (scroller.verticalOvershoot <= -view.pullThreshold) {
                pullState.pulled = true;
                view.reload();
            }
        }

        Item {
            id: body
            width: scroller.width
            height: Math.max(scroller.height, cards.visible ? cards.implicitHeight + bar.height + 8 + 24 : 0)

            Spinner {
                objectName: "announcementCenter.loading"
                anchors.centerIn: parent
                visible: view.model.body === AnnouncementCenterModel.Loading
                size: 40
                strokeWidth: 3
                color: ThemeScope.theme.primary
            }

            StatePanel {
                objectName: "announcementCenter.failed"
                visible: view.model.body === AnnouncementCenterModel.Failed
                anchors.fill: parent
                anchors.topMargin: bar.height
                title: view.model.failureTitle
                message: view.model.failure
                icon: "cloudOff"
                tone: PanelTone.Error

                AppButton {
                    objectName: "announcementCenter.retry"
                    label: view.model.retryLabel
                    variant: AppButtonVariant.Filled
                    onClicked: view.retry()
                }
            }

            StatePanel {
                objectName: "announcementCenter.empty"
                visible: view.model.body === AnnouncementCenterModel.Empty
                anchors.fill: parent
                anchors.topMargin: bar.height
                title: view.model.emptyTitle
                message: view.model.emptyMessage
                icon: "megaphone"
                tone: PanelTone.Neutral
            }

            Column {
                id: cards
                objectName: "announcementCenter.list"
                visible: view.model.body === AnnouncementCenterModel.List
                x: Math.round((parent.width - width) / 2)
                y: bar.height + 8
                width: Math.min(600, parent.width - 2 * view.sideMargin)
                spacing: 12

                Repeater {
                    model: cards.visible ? view.model.items : []

                    delegate: AnnouncementCard {}
                }
            }
        }
    }

    // The bar: transparent, the content scrolls behind it.
    Item {
        id: bar
        width: parent.width
        height: 56

        OpsIconButton {
            id: backButton
            objectName: "announcementCenter.back"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrowBack"
            iconSize: 24
            tooltip: view.model.backLabel
            color: ThemeScope.theme.onSurface
            onClicked: view.back()
        }

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            // Centred, clear of whichever end is wider (the back button, or "全部已读" when shown).
            width: Math.min(implicitWidth, parent.width - 2 * (Math.max(backButton.x + backButton.width,
                            markAll.visible ? bar.width - markAll.x : 0) + 8))
            text: view.model.title
            color: ThemeScope.theme.onSurface
            font.pixelSize: ThemeScope.theme.titleLarge.size
            font.weight: ThemeScope.theme.titleLarge.weight
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        OpsTextButton {
            id: markAll
            objectName: "announcementCenter.markAllRead"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: view.model.showMarkAllRead
            label: view.model.markAllReadLabel
            onClicked: view.markAllRead()
        }
    }

    // One announcement: unread dot, pin, title and pill; the preview in at most three lines; the
    // publication time when there is one.
    component AnnouncementCard: T.AbstractButton {
        id: card

        required property var modelData

        objectName: "announcementCenter.card." + card.modelData.revisionKey
        width: cards.width
        implicitHeight: content.implicitHeight + 32
        Accessible.role: Accessible.Button
        Accessible.name: card.modelData.title

        onClicked: view.open(card.modelData.revisionKey)

        background: FrostedCard {
            radius: 18
            backdrop: pageBackdrop

            Rectangle {
                anchors.fill: parent
                color: ThemeScope.theme.alpha(ThemeScope.theme.onSurface, 0.06)
                visible: card.down
            }
        }

        contentItem: Item { // qmllint disable deferred-property-id
            ColumnLayout {
                id: content
                anchors.fill: parent
                anchors.margins: 16
                spacing: 6

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    Rectangle {
                        objectName: "announcementCard.unread"
                        visible: card.modelData.unread
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: 4
                        color: ThemeScope.theme.primary
                        Accessible.ignored: true
                    }
                    AppIcon {
                        objectName: "announcementCard.pin"
                        visible: card.modelData.pinned
                        name: "pin"
                        size: 14
                        color: ThemeScope.theme.primary
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "announcementCard.title"
                        text: card.modelData.title
                        color: ThemeScope.theme.onSurface
                        font.pixelSize: ThemeScope.theme.titleMedium.size
                        font.weight: ThemeScope.theme.titleMedium.weight
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.ignored: true
                        Layout.fillWidth: true
                    }
                    SeverityPill {
                        look: card.modelData.look
                    }
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "announcementCard.preview"
                    visible: text !== ""
                    text: card.modelData.preview
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodyMedium.size
                    font.weight: ThemeScope.theme.bodyMedium.weight
                    lineHeight: ThemeScope.theme.bodyMedium.height
                    lineHeightMode: Text.ProportionalHeight
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 3
                    Accessible.ignored: true
                    Layout.fillWidth: true
                }

                Text {
                    textFormat: Text.PlainText
                    objectName: "announcementCard.time"
                    visible: card.modelData.hasTime
                    text: card.modelData.time
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodySmall.size
                    font.weight: ThemeScope.theme.bodySmall.weight
                    font.family: AppFonts.tabular
                    Accessible.ignored: true
                    Layout.fillWidth: true
                }
            }
        }
    }
}
