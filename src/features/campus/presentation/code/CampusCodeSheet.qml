pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Campus

// The payment-code sheet, the content of a top sheet (CampusCodeRoutes.showCampusCodeSheet): the
// title "付款码" with a line under it, the card's QR code on a white tile, and a status line that
// counts down to the code's renewal (or says it is loading, or why it failed, with "重试"). When
// the card balance drops the tile and the status line fade out and the payment takes their place
// ("paid"). The code is drawn only while the payment-code controller holds a usable one.
//
// Keys: "code.sheet", "code.header", "code.line", "code.tile", "code.qr", "code.status",
// "code.countdown", "code.refresh", "code.retry", "code.close", "paid".
Item {
    id: sheet

    required property CampusController campus
    required property AppLifecycle lifecycle
    readonly property CampusCodeSheetModel model: sheetModel
    readonly property var theme: ThemeScope.theme
    readonly property real pad: sheetModel.sidePadding(sheet.width)
    readonly property real side: sheetModel.qrSide(sheet.width)
    readonly property real tileSide: side + 2 * 12

    objectName: "code.sheet"
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 8 + 20

    CampusCodeSheetModel {
        id: sheetModel
        campus: sheet.campus
        lifecycle: sheet.lifecycle
        onChanged: sheet.restartRing()
    }

    Component.onCompleted: {
        const navigator = sheet.AppNavigator.navigator;
        if (navigator)
            navigator.afterFrame(() => sheetModel.start());
        else
            Qt.callLater(() => sheetModel.start());
    }
    Component.onDestruction: sheetModel.dispose()

    /// Closes the sheet (the navigator's pop guard applies).
    function close() {
        const navigator = sheet.AppNavigator.navigator;
        if (navigator && navigator.canPop())
            navigator.maybePop();
    }

    // The countdown ring: full when a code arrives, empty exactly at its expiry.
    property real ring: 0
    NumberAnimation {
        id: ringRun
        target: sheet
        property: "ring"
        to: 0
    }
    property int ringSeen: -1
    function restartRing() {
        if (sheetModel.ringRevision === sheet.ringSeen)
            return;
        sheet.ringSeen = sheetModel.ringRevision;
        ringRun.stop();
        sheet.ring = sheetModel.ringStart;
        if (sheetModel.ringStart > 0 && sheetModel.ringLength > 0) {
            ringRun.from = sheetModel.ringStart;
            ringRun.duration = sheetModel.ringLength;
            ringRun.start();
        }
    }

    ColumnLayout {
        id: column
        x: sheet.pad
        y: 8
        width: sheet.width - 2 * sheet.pad
        spacing: 0

        // The title, the line under it and the close button.
        RowLayout {
            objectName: "code.header"
            Layout.fillWidth: true
            spacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: sheetModel.texts.title
                    color: sheet.theme.onSurface
                    font.pixelSize: sheet.theme.titleLarge.size
                    font.weight: sheet.theme.titleLarge.weight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    id: line
                    textFormat: Text.PlainText
                    objectName: "code.line"
                    Layout.fillWidth: true
                    text: sheetModel.headerLine
                    elide: Text.ElideRight
                    color: sheet.theme.onSurfaceVariant
                    font.pixelSize: sheet.theme.bodySmall.size

                    Behavior on text {
                        SequentialAnimation {
                            NumberAnimation { target: line; property: "opacity"; to: 0; duration: AppMotion.reduced ? 0 : 125 }
                            PropertyAction {}
                            NumberAnimation { target: line; property: "opacity"; to: 1; duration: AppMotion.reduced ? 0 : 125 }
                        }
                    }
                }
            }

            OpsIconButton {
                objectName: "code.close"
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                Layout.alignment: Qt.AlignTop
                iconName: "close"
                tooltip: CampusPageRules.closeLabel
                color: sheet.theme.onSurface
                onClicked: sheet.close()
            }
        }

        // The tile and the status line, or the payment in their place.
        Item {
            Layout.fillWidth: true
            Layout.topMargin: 16
            implicitHeight: sheet.tileSide + 8 + 48

            Column {
                id: codeArea
                objectName: "code.area"
                width: parent.width
                spacing: 8
                opacity: sheetModel.paid ? 0 : 1
                enabled: !sheetModel.paid
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation { duration: AppMotion.reduced ? 0 : 150 }
                }

                Rectangle {
                    objectName: "code.tile"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: sheet.tileSide
                    height: sheet.tileSide
                    radius: 20
                    color: "white"
                    border.width: 1
                    border.color: sheet.theme.alpha(sheet.theme.outline, 0.4)
                    Accessible.role: Accessible.Graphic
                    Accessible.name: sheetModel.texts.codeName

                    ContentSwitcher {
                        x: 12
                        y: 12
                        width: sheet.side
                        height: sheet.side
                        contentKey: sheetModel.drawsCode ? sheetModel.expiresAt.getTime()
                                  : sheetModel.status === CampusCodeSheetModel.Failure ? "failure" : "empty"
                        contentData: ({ payload: sheetModel.payload, expiresAt: sheetModel.expiresAt,
                                        failure: sheetModel.status === CampusCodeSheetModel.Failure })
                        sourceComponent: sheetModel.drawsCode ? qrContent : placeholder
                        duration: AppMotion.reduced ? 0 : 250
                        transition: MotionMath.FadeThrough
                        enterCurve: "easeOutCubic"
                        leaveCurve: "easeInCubic"
                    }
                }

                ContentSwitcher {
                    objectName: "code.status"
                    width: parent.width
                    height: 48
                    contentKey: sheetModel.statusKey
                    contentData: ({ countdown: sheetModel.countdownText, failure: sheetModel.failureMessage })
                    sourceComponent: sheetModel.status === CampusCodeSheetModel.Ready ? readyLine
                                   : sheetModel.status === CampusCodeSheetModel.Failure ? failureLine
                                   : loadingLine
                    duration: AppMotion.reduced ? 0 : 250
                    transition: MotionMath.FadeThrough
                }
            }

            ContentSwitcher {
                anchors.fill: parent
                contentKey: sheetModel.paid
                contentData: ({ amount: sheetModel.paidAmount, balance: sheetModel.paidBalance,
                                merchant: sheetModel.paidMerchant })
                sourceComponent: sheetModel.paid ? paidView : nothing
            }
        }
    }

    Component {
        id: nothing
        Item {
            property var shown
        }
    }

    Component {
        id: paidView
        PaymentSuccess {
            id: success
            property var shown
            objectName: "paid"
            amount: success.shown.amount
            balance: success.shown.balance
            merchant: success.shown.merchant
            title: sheetModel.texts.paidTitle
            prefix: sheetModel.texts.paidPrefix
            onDone: sheet.close()
        }
    }

    Component {
        id: qrContent
        QrView {
            id: qr
            property var shown
            objectName: "code.qr"
            data: qr.shown.payload
            size: sheet.side
            color: "#15171C"
            expiresAt: qr.shown.expiresAt
            campus: sheet.campus
            Accessible.ignored: true
        }
    }

    Component {
        id: placeholder
        Item {
            id: placeholderItem
            property var shown
            objectName: "code.placeholder"
            AppIcon {
                anchors.centerIn: parent
                name: "qrCode"
                size: 72
                // Dimmed as a whole, so overlapping strokes do not show darker.
                color: "black"
                opacity: placeholderItem.shown.failure ? 0.2 : 0.1
            }
        }
    }

    Component {
        id: loadingLine
        RowLayout {
            property var shown
            objectName: "code.loading"
            spacing: 8
            Item { Layout.fillWidth: true }
            Spinner {
                size: 16
                color: sheet.theme.primary
            }
            Text {
                textFormat: Text.PlainText
                text: sheetModel.texts.fetching
                color: sheet.theme.onSurfaceVariant
                font.pixelSize: sheet.theme.bodyMedium.size
            }
            Item { Layout.fillWidth: true }
        }
    }

    Component {
        id: failureLine
        RowLayout {
            id: failureRow
            property var shown
            objectName: "code.failure"
            spacing: 8
            Item { Layout.fillWidth: true }
            AppIcon {
                name: "error"
                size: 16
                color: sheet.theme.error
            }
            Text {
                textFormat: Text.PlainText
                Layout.maximumWidth: column.width - 120
                text: failureRow.shown.failure
                elide: Text.ElideRight
                color: sheet.theme.error
                font.pixelSize: sheet.theme.bodyMedium.size
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            OpsTextButton {
                objectName: "code.retry"
                label: sheetModel.texts.retry
                color: sheet.theme.primary
                onClicked: sheetModel.refresh()
            }
            Item { Layout.fillWidth: true }
        }
    }

    Component {
        id: readyLine
        RowLayout {
            id: readyRow
            property var shown
            objectName: "code.ready"
            spacing: 8
            Item { Layout.fillWidth: true }
            Shape {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                layer.enabled: true
                layer.samples: 4
                Accessible.ignored: true

                ShapePath {
                    strokeColor: sheet.theme.alpha(sheet.theme.primary, 0.14)
                    strokeWidth: 2.2
                    fillColor: "transparent"
                    PathAngleArc { centerX: 8; centerY: 8; radiusX: 6.9; radiusY: 6.9; startAngle: 0; sweepAngle: 360 }
                }
                ShapePath {
                    strokeColor: sheet.theme.primary
                    strokeWidth: 2.2
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc { centerX: 8; centerY: 8; radiusX: 6.9; radiusY: 6.9; startAngle: -90; sweepAngle: 360 * sheet.ring }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "code.countdown"
                Layout.maximumWidth: column.width - 100
                text: readyRow.shown.countdown
                elide: Text.ElideRight
                maximumLineCount: 1
                color: sheet.theme.onSurfaceVariant
                font.family: AppFonts.tabular
                font.pixelSize: sheet.theme.bodyMedium.size
            }
            OpsTextButton {
                objectName: "code.refresh"
                label: sheetModel.texts.refresh
                color: sheet.theme.primary
                onClicked: sheetModel.refresh()
            }
            Item { Layout.fillWidth: true }
        }
    }
}
