pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.AuthWeb
import Qihe.CampusWeb

// The school's cashier in the embedded web view, pushed by the recharge sheet by address (so
// that only opening it loads the web engine) with the sheet's model as `flow`:
//
//   RechargeRoutes.showRechargeSheet(navigator, campus, lifecycle,
//       Qt.createComponent("qrc:/qt/qml/Qihe/CampusWeb/PaymentWebViewPage.qml"))
//
// A top bar with the close button ("返回核对"), "学校收银台" over the card host's name and a
// 2-high loading line; the web view with, over it while there is a message, the opaque panel
// "无法继续支付" (key "payment.error"); a footer with the reminder that the balance is the proof
// and "返回核对" (key "payment.back"). It closes by itself on the school's success address, and
// always without a value. It makes its own model over `flow` unless one is given (`model`).
Item {
    id: page

    /// The recharge sheet's model (RechargeFlowModel): the order it holds is the one paid.
    required property QtObject flow
    property PaymentWebPageModel model: PaymentWebPageModel {
        flow: page.flow
    }
    // The web view, once made.
    property AuthWebView webView: null

    objectName: "payment"

    function back() {
        const navigator = page.AppNavigator.navigator;
        if (navigator && navigator.canPop())
            navigator.maybePop();
    }

    AppNavigator.onPopInvoked: (didPop, value) => {
        if (didPop && page.model)
            page.model.popped();
    }
    Component.onDestruction: {
        if (page.model)
            page.model.popped();
    }

    Connections {
        target: page.model
        function onCloseRequested() {
            const navigator = page.AppNavigator.navigator;
            if (navigator)
                navigator.afterFrame(() => page.back());
            else
                page.back();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeScope.theme.surface
    }

    Item {
        id: topBar
        width: parent.width
        height: 56

        OpsIconButton {
            objectName: "payment.close"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            tooltip: page.model.texts.backToCheck
            color: ThemeScope.theme.onSurface
            onClicked: page.back()
        }

        Column {
            anchors.centerIn: parent
            spacing: 2

            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: page.model.texts.title
                color: ThemeScope.theme.onSurface
                font.pixelSize: ThemeScope.theme.titleMedium.size
                font.weight: ThemeScope.theme.titleMedium.weight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "payment.host"
                anchors.horizontalCenter: parent.horizontalCenter
                text: page.model.cardHost
                color: ThemeScope.theme.onSurfaceVariant
                font.pixelSize: ThemeScope.theme.bodySmall.size
            }
        }
    }

    // A 2-high line that runs while the page loads.
    Item {
        id: progressLine
        objectName: "payment.progress"
        anchors.top: topBar.bottom
        width: parent.width
        height: 2
        z: 1
        opacity: page.model.loading && page.model.errorMessage === "" ? 1 : 0
        visible: opacity > 0
        clip: true
        Accessible.role: Accessible.ProgressBar
        Accessible.name: page.model.texts.loading

        Behavior on opacity {
            enabled: !AppMotion.reduced
            NumberAnimation {
                duration: 250
            }
        }

        Rectangle {
            anchors.fill: parent
            color: ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.16)
        }

        Rectangle {
            property real sweep

            height: parent.height
            width: parent.width / 3
            x: (parent.width + width) * sweep - width
            color: ThemeScope.theme.primary

            NumberAnimation on sweep {
                running: progressLine.visible && !AppMotion.reduced
                from: 0
                to: 1
                duration: 1200
                loops: Animation.Infinite
            }
        }
    }

    Item {
        id: body
        anchors.top: topBar.bottom
        anchors.bottom: footer.top
        width: parent.width
        clip: true

        // The view is made once the order's content is known.
        Repeater {
            model: page.model.hasWebView ? 1 : 0

            delegate: AuthWebView {
                id: webViewItem
                objectName: "payment.webView"
                width: body.width
                height: body.height
                initialUrl: page.model.initialUrl
                initialHeaders: page.model.initialHeaders
                initialHtml: page.model.initialHtml
                baseUrl: page.model.baseUrl
                client: page.model
                Component.onCompleted: page.webView = webViewItem
            }
        }

        // Opaque over the web view, which stays alive under it.
        Rectangle {
            anchors.fill: parent
            visible: page.model.errorMessage !== ""
            color: ThemeScope.theme.surface

            MouseArea {
                anchors.fill: parent
            }

            StatePanel {
                objectName: "payment.error"
                anchors.fill: parent
                title: page.model.texts.failedTitle
                message: page.model.errorMessage
                icon: "receipt"
                tone: PanelTone.Neutral

                AppButton {
                    objectName: "payment.error.back"
                    label: page.model.texts.backToCheck
                    icon: "checklist"
                    variant: AppButtonVariant.Filled
                    onClicked: page.back()
                }
            }
        }
    }

    Rectangle {
        id: footer
        objectName: "payment.footer"
        anchors.bottom: parent.bottom
        width: parent.width
        height: footerRow.implicitHeight + 16 + 12
        color: ThemeScope.theme.surfaceContainerLow

        Rectangle {
            width: parent.width
            height: 1
            color: ThemeScope.theme.outlineVariant
        }

        Row {
            id: footerRow
            x: 16
            y: 8
            width: parent.width - 24
            spacing: 8

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "info"
                size: 18
                color: ThemeScope.theme.onSurfaceVariant
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: footerRow.width - 18 - backButton.width - 2 * footerRow.spacing
                text: page.model.texts.footerNote
                color: ThemeScope.theme.onSurfaceVariant
                font.pixelSize: ThemeScope.theme.bodySmall.size
                wrapMode: Text.Wrap
            }
            OpsTextButton {
                id: backButton
                objectName: "payment.back"
                anchors.verticalCenter: parent.verticalCenter
                label: page.model.texts.backToCheck
                onClicked: page.back()
            }
        }
    }
}
