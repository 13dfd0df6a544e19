pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth
import Qihe.AuthWeb

// The WeChat sign-in page, pushed by the login page by address (so that only opening it loads
// the web engine) with a model of its own for this visit, already opened:
//
//   navigator.push(Qt.createComponent("qrc:/qt/qml/Qihe/AuthWeb/WechatPage.qml"),
//                  { model: loginModel.openWechat() })
//
// A top bar with the close button ("关闭") and the title "微信扫码登录", then the body of the
// model's kind, switched with a 400 ms fade-through (at once under reduced motion): the
// challenge view (countdown, the retry notice, the school's authorisation page in the embedded
// web view with its progress bar, load-failure panel and completing overlay, and the scan hint),
// or a panel for starting, done, idle and failure. The web view is rebuilt for every new
// challenge and every reload. The page tells its model as soon as it is popped, by any means, so
// the attempt ends then and not once the closing slide is over.
Item {
    id: page

    required property WechatPageModel model

    objectName: "wechat"

    AppNavigator.onPopInvoked: (didPop, result) => {
        if (didPop && page.model)
            page.model.popped();
    }

    // A page taken down without a pop (the whole navigator goes) ends its visit too.
    Component.onDestruction: {
        if (page.model)
            page.model.popped();
    }

    Connections {
        target: page.model
        function onCloseRequested() {
            const navigator = page.AppNavigator.navigator;
            if (navigator)
                navigator.maybePop();
        }
        function onMessageRequested(text: string) {
            snackBar.show(text);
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

        ResetIconButton {
            objectName: "wechat.close"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            tooltip: page.model.texts.closeTooltip
            color: ThemeScope.theme.onSurface
            onClicked: page.model.usePassword()
        }

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: page.model.texts.title
            color: ThemeScope.theme.onSurface
            font.pixelSize: ThemeScope.theme.titleMedium.size
            font.weight: ThemeScope.theme.titleMedium.weight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    ContentSwitcher {
        id: body
        objectName: "wechat.body"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentKey: page.model.bodyKind
        sourceComponent: page.model.bodyKind === "challenge" ? challengeView
                       : page.model.bodyKind === "starting" ? startingPanel
                       : page.model.bodyKind === "done" ? donePanel
                       : choicePanel
        duration: AppMotion.reduced ? 0 : 400
        transition: MotionMath.FadeThrough
        enterCurve: "easeOutCubic"
        leaveCurve: "easeInCubic"
    }

    Component {
        id: startingPanel
        StatePanel {
            title: page.model.texts.starting
            loading: true
        }
    }

    Component {
        id: donePanel
        StatePanel {
            title: page.model.texts.done
            icon: "check"
        }
    }

    // The start panel ("idle") and the failure panel.
    Component {
        id: choicePanel
        StatePanel {
            objectName: "wechat.failure"
            title: page.model.panelTitle
            message: page.model.panelMessage
            icon: page.model.panelIcon
            tone: page.model.panelTone === "error" ? PanelTone.Error : PanelTone.Neutral

            AppButton {
                objectName: "wechat.retry"
                label: page.model.retryLabel
                icon: "refresh"
                variant: AppButtonVariant.Filled
                onClicked: page.model.retry()
            }
            AppButton {
                label: page.model.texts.usePassword
                variant: AppButtonVariant.Outlined
                onClicked: page.model.usePassword()
            }
        }
    }

    Component {
        id: challengeView

        ColumnLayout {
            id: challenge

            readonly property real inset: page.model.sideInset(page.width)

            spacing: 0

            // The countdown: "二维码 01:30 后失效", in the warning colour under a minute.
            Row {
                id: countdown

                readonly property color tint: page.model.countdownWarning ? ThemeScope.theme.status.warning
                                                                          : ThemeScope.theme.onSurfaceVariant

                spacing: 6
                Layout.leftMargin: challenge.inset
                Layout.rightMargin: challenge.inset
                Layout.topMargin: 4
                Accessible.role: Accessible.StaticText
                Accessible.name: page.model.countdownLabel

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "timer"
                    size: 18
                    color: countdown.tint
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "wechat.countdown"
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.model.countdownText
                    color: countdown.tint
                    font.family: AppFonts.tabular
                    font.pixelSize: ThemeScope.theme.bodyMedium.size
                    Accessible.ignored: true
                }
            }

            StatusBanner {
                objectName: "wechat.retryNotice"
                visible: page.model.retryNoticeVisible
                title: page.model.texts.retryNoticeTitle
                message: page.model.retryNoticeMessage
                tone: StatusTone.Warning
                Layout.fillWidth: true
                Layout.leftMargin: challenge.inset
                Layout.rightMargin: challenge.inset
                Layout.topMargin: 8
            }

            Item {
                id: layers
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 8
                clip: true

                // One web view per challenge and reload: a new key builds a fresh one.
                Repeater {
                    model: [page.model.webViewKey]

                    delegate: AuthWebView {
                        objectName: "wechat.webView"
                        width: layers.width
                        height: layers.height
                        initialUrl: page.model.authUrl
                        client: page.model
                    }
                }

                // A 2-point bar at the top while the page loads.
                Item {
                    id: progressBar
                    objectName: "wechat.progress"
                    width: parent.width
                    height: 2
                    opacity: page.model.progressVisible ? 1 : 0
                    visible: opacity > 0
                    clip: true
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: page.model.texts.progressLabel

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
                        id: indicator

                        // Indeterminate: a third of the width sweeps across.
                        property real sweep

                        height: parent.height
                        width: page.model.progressIndeterminate ? parent.width / 3
                                                                : parent.width * page.model.progress / 100
                        x: page.model.progressIndeterminate ? (parent.width + width) * sweep - width : 0
                        color: ThemeScope.theme.primary

                        NumberAnimation on sweep {
                            running: page.model.progressIndeterminate && progressBar.visible && !AppMotion.reduced
                            from: 0
                            to: 1
                            duration: 1200
                            loops: Animation.Infinite
                        }
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    visible: page.model.loadFailedVisible
                    color: ThemeScope.theme.surface

                    StatePanel {
                        objectName: "wechat.loadFailed"
                        anchors.fill: parent
                        title: page.model.texts.loadFailedTitle
                        message: page.model.texts.loadFailedMessage
                        icon: "cloudOff"
                        tone: PanelTone.Error

                        AppButton {
                            label: page.model.texts.reload
                            icon: "refresh"
                            variant: AppButtonVariant.Filled
                            onClicked: page.model.reloadPage()
                        }
                    }
                }

                Rectangle {
                    objectName: "wechat.completing"
                    anchors.fill: parent
                    color: ThemeScope.theme.alpha(ThemeScope.theme.surface, 0.94)
                    opacity: page.model.completing ? 1 : 0
                    visible: opacity > 0
                    Accessible.role: Accessible.Grouping
                    Accessible.name: page.model.texts.completingTitle

                    Behavior on opacity {
                        enabled: !AppMotion.reduced
                        NumberAnimation {
                            duration: 250
                            easing.type: Easing.Bezier
                            easing.bezierCurve: page.model.completing ? AppMotion.easeOutCubic
                                                                      : AppMotion.easeInCubic
                        }
                    }

                    // Taps do not reach the web view under it.
                    MouseArea {
                        anchors.fill: parent
                    }

                    StatePanel {
                        anchors.fill: parent
                        title: page.model.texts.completingTitle
                        message: page.model.texts.completingMessage
                        loading: true
                    }
                }
            }

            // The scan hint: at most 26 % of the page's height, its content scrolls.
            Rectangle {
                color: ThemeScope.theme.surfaceContainerLow
                implicitHeight: Math.min(page.height * 0.26, hint.implicitHeight + 1 + 32)
                Layout.fillWidth: true

                Rectangle {
                    width: parent.width
                    height: 1
                    color: ThemeScope.theme.outline
                }

                Flickable {
                    anchors.fill: parent
                    anchors.topMargin: 1
                    contentWidth: width
                    contentHeight: hint.implicitHeight + 32
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    ColumnLayout {
                        id: hint
                        x: challenge.inset
                        y: 16
                        width: parent.width - 2 * challenge.inset
                        spacing: 0

                        Text {
                            textFormat: Text.PlainText
                            text: page.model.texts.scanHintTitle
                            color: ThemeScope.theme.onSurface
                            font.pixelSize: ThemeScope.theme.titleSmall.size
                            font.weight: ThemeScope.theme.titleSmall.weight
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: page.model.texts.scanHintText
                            color: ThemeScope.theme.onSurfaceVariant
                            font.pixelSize: ThemeScope.theme.bodySmall.size
                            lineHeight: ThemeScope.theme.bodySmall.height
                            lineHeightMode: Text.ProportionalHeight
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                        }

                        T.AbstractButton {
                            id: usePassword
                            objectName: "wechat.usePassword"
                            implicitWidth: implicitContentWidth + leftPadding + rightPadding
                            implicitHeight: Math.max(48, implicitContentHeight)
                            leftPadding: 12
                            rightPadding: 12
                            focusPolicy: Qt.NoFocus
                            Layout.topMargin: 4
                            Layout.leftMargin: -12
                            Accessible.role: Accessible.Button
                            Accessible.name: page.model.texts.usePassword
                            onClicked: page.model.usePassword()

                            background: Rectangle {
                                radius: 8
                                color: usePassword.pressed ? ThemeScope.theme.alpha(ThemeScope.theme.primary, 0.1)
                                                           : "transparent"
                            }

                            contentItem: Row {
                                spacing: 8

                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "password"
                                    size: 18
                                    color: ThemeScope.theme.primary
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: page.model.texts.usePassword
                                    color: ThemeScope.theme.primary
                                    font.pixelSize: ThemeScope.theme.labelLarge.size
                                    font.weight: ThemeScope.theme.labelLarge.weight
                                    Accessible.ignored: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The 4-second message at the bottom ("已阻止不受支持的页面跳转" and the like).
    AuthSnackBar {
        id: snackBar
    }
}
