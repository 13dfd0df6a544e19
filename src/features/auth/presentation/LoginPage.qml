pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Qihe.Theme
import Qihe.Widgets
import Qihe.Ops
import Qihe.Auth

// The sign-in screen, shown by the sign-in gate (key "login"):
//
//   LoginPage {
//       model: root.createLoginPage()                  // LoginPageModel
//       recovery: gate.model.recovery                  // the gate's recovery banner (0, 1, 2)
//       ops: root.ops                                  // the service-operations controller
//       createPasswordReset: () => root.createPasswordReset()   // a PasswordResetController
//       wechatPage: "qrc:/qt/qml/Qihe/AuthWeb/WechatPage.qml"
//   }
//
// The page lays out the model: greeting, login announcements, the notice of "auth.password",
// the form (user name, password, the picture captcha when the last attempt brought one), the
// failure area, the submit button, "激活账号" and "忘记密码", the other ways (the notice of
// "auth.wechat" and the WeChat button) and the disclaimer as the footer. Its text fields keep
// their texts; the model is given them with each action and never keeps them.
//
// Motion: a 700 ms entrance reveals greeting, form, submit, other ways and disclaimer one after
// the other (rise 14, from 120 ms, 0.08 apart); a failed attempt or an invalid form shakes the
// form for 420 ms. Under reduced motion the entrance is over at once and nothing shakes.
Item {
    id: page

    required property LoginPageModel model
    /// The gate's recovery banner: 0 none, 1 restore, 2 signOut (LoginPageModel.Recovery).
    required property int recovery
    /// The service-operations controller: the login announcements and the feature notices.
    required property OpsController ops
    /// Makes the password-reset controller of one visit of the password-reset page.
    required property var createPasswordReset
    /// The WeChat page, pushed by address so that the web engine loads only when it opens.
    required property url wechatPage

    /// The entrance's run, 0 → 1 over 700 ms.
    property real entrance: 0
    /// The error shake's run, 0 → 1 over 420 ms.
    property real shake: 0
    readonly property alias shaking: shakeRun.running
    readonly property bool compact: model.isCompact(height)
    // The navigator's answer of the password-reset page visited last.
    property RouteRequest resetRequest: null
    // The captcha field takes the focus once its section is shown.
    property bool captchaFocusPending: false

    objectName: "login"

    function dropFocus() {
        page.forceActiveFocus();
        Qt.inputMethod.hide(); // qmllint disable type
    }

    function captchaSection(): var {
        const item = captchaSwitcher.currentItem;
        return item && item.objectName === "login.captchaSection" ? item : null;
    }

    function captchaText(): string {
        const section = page.captchaSection();
        return section ? section.text : "";
    }

    function focusCaptcha() {
        const section = page.captchaSection();
        if (section && section.challengeId === page.model.captchaId)
            section.forceInputFocus();
        else
            page.captchaFocusPending = true;
    }

    function submit() {
        page.model.submit(username.text, password.text, page.captchaText());
    }

    Binding {
        target: page.model
        property: "recovery"
        value: page.recovery
    }

    LoginPageParts {
        id: parts
        ops: page.ops
    }

    Component.onCompleted: {
        if (AppMotion.reduced)
            page.entrance = 1;
        else
            entranceRun.start();
    }

    NumberAnimation {
        id: entranceRun
        target: page
        property: "entrance"
        from: 0
        to: 1
        duration: 700
    }

    NumberAnimation {
        id: shakeRun
        target: page
        property: "shake"
        from: 0
        to: 1
        duration: 420
    }

    Connections {
        target: page.model

        function onFocusRequested(target: int) {
            switch (target) {
            case LoginPageModel.UsernameField:
                username.forceInputFocus();
                break;
            case LoginPageModel.PasswordField:
                password.forceInputFocus();
                break;
            case LoginPageModel.CaptchaField:
                page.focusCaptcha();
                break;
            default:
                page.dropFocus();
            }
        }
        function onErrorSignalled() {
            if (!AppMotion.reduced)
                shakeRun.restart();
        }
        function onCaptchaCleared() {
            const section = page.captchaSection();
            if (section)
                section.field.text = "";
        }
        function onFieldsReset(accountName: string) {
            username.text = accountName;
            password.text = "";
            const section = page.captchaSection();
            if (section)
                section.field.text = "";
        }
        function onMessageRequested(text: string) {
            snackBar.show(text);
        }
        function onPasswordResetRequested(accountName: string) {
            const navigator = page.AppNavigator.navigator;
            if (!navigator)
                return;
            const resetModel = parts.createPasswordResetPage(page.createPasswordReset(), accountName); // qmllint disable
            if (resetModel)
                page.resetRequest = navigator.push(resetPage, { model: resetModel });
        }
    }

    Connections {
        target: page.resetRequest
        function onFinished(result: var) {
            page.resetRequest = null;
            page.model.passwordResetClosed(typeof result === "string" ? result : "");
        }
    }

    Connections {
        target: parts.banners
        function onCenterRequested() {
            const navigator = page.AppNavigator.navigator;
            if (navigator)
                OpsRoutes.pushAnnouncementCenter(navigator, page.ops);
        }
    }

    QtObject {
        id: wechatComponent

        property Component loaded: null

        function load(): Component {
            if (!wechatComponent.loaded)
                wechatComponent.loaded = Qt.createComponent(page.wechatPage);
            return wechatComponent.loaded;
        }

        // The WeChat button: a fresh attempt with a model of its own for this visit of the page.
        function open() {
            const navigator = page.AppNavigator.navigator;
            const wechatPage = wechatComponent.load();
            if (!navigator || wechatPage.status !== Component.Ready)
                return;
            const visit = page.model.openWechat();
            if (!visit)
                return;
            navigator.push(wechatPage, { model: visit });
        }
    }

    Component {
        id: resetPage
        PasswordResetPage {}
    }

    AdaptivePageBody {
        id: body
        anchors.fill: parent

        Item {
            implicitHeight: page.model.topSpace(page.height)
            Layout.fillWidth: true
        }

        StaggeredReveal {
            progress: page.entrance
            index: 0
            rise: 14
            delay: 0.17142857142857143
            step: 0.08
            Layout.fillWidth: true

            LoginGreeting {
                anchors.fill: parent
                texts: page.model.texts
                compact: page.compact
            }
        }

        AnnouncementBanners {
            objectName: "login.announcements"
            model: parts.banners
            spacing: 12
            Layout.fillWidth: true
            Layout.topMargin: parts.banners.count > 0 ? 12 : 0
        }

        ModuleNoticeBanner {
            objectName: "login.passwordNotice"
            notice: parts.passwordNotice
            topInset: 12
            bottomInset: 0
            Layout.fillWidth: true
        }

        Item {
            implicitHeight: page.compact ? 24 : 36
            Layout.fillWidth: true
        }

        StaggeredReveal {
            progress: page.entrance
            index: 1
            rise: 14
            delay: 0.17142857142857143
            step: 0.08
            Layout.fillWidth: true

            ShakeTransition {
                anchors.fill: parent
                progress: page.shake
                amplitude: 8

                ColumnLayout {
                    id: form
                    objectName: "login.form"
                    anchors.fill: parent
                    spacing: 0

                    LoginTextField {
                        id: username
                        objectName: "login.username"
                        label: page.model.texts.usernameLabel
                        icon: "person"
                        returnKeyDone: false
                        inputHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        enabled: page.model.fieldsEnabled
                        error: page.model.showFieldErrors ? page.model.usernameError(username.text) : ""
                        onEdited: text => {
                            username.text = page.model.clipUsername(text);
                            page.model.usernameEdited();
                        }
                        onAccepted: password.forceInputFocus()
                    }

                    LoginTextField {
                        id: password
                        objectName: "login.password"
                        label: page.model.texts.passwordLabel
                        icon: "lock"
                        hidden: page.model.passwordHidden
                        returnKeyDone: page.model.passwordSubmits
                        inputHints: Qt.ImhNoAutoUppercase
                        enabled: page.model.fieldsEnabled
                        error: page.model.showFieldErrors ? page.model.passwordError(password.text) : ""
                        Layout.topMargin: 14
                        onEdited: text => {
                            password.text = text;
                            page.model.fieldEdited();
                        }
                        onAccepted: page.model.passwordReturnPressed(username.text, password.text)

                        ResetIconButton {
                            objectName: "login.togglePassword"
                            iconName: page.model.passwordHidden ? "eye" : "eyeOff"
                            tooltip: page.model.togglePasswordTooltip
                            enabled: page.model.fieldsEnabled
                            onClicked: page.model.togglePasswordVisibility()
                        }
                    }

                    // The captcha area: an empty box, or the section of the challenge shown 14
                    // below the password field.
                    Item {
                        id: captchaArea

                        readonly property int duration: AppMotion.reduced ? 0 : 250
                        readonly property Item shown: captchaSwitcher.currentItem

                        implicitHeight: shown && shown.implicitHeight > 0 ? 14 + shown.implicitHeight : 0
                        Layout.fillWidth: true
                        clip: true

                        Behavior on implicitHeight {
                            enabled: captchaArea.duration > 0
                            NumberAnimation {
                                duration: captchaArea.duration
                                easing.type: Easing.Bezier
                                easing.bezierCurve: AppMotion.easeOutCubic
                            }
                        }

                        ContentSwitcher {
                            id: captchaSwitcher
                            y: 14
                            width: captchaArea.width
                            height: captchaArea.shown ? captchaArea.shown.implicitHeight : 0
                            contentKey: page.model.captchaShown ? page.model.captchaId : "captcha.none"
                            sourceComponent: page.model.captchaShown ? captchaSection : noCaptcha
                            duration: captchaArea.duration
                            transition: MotionMath.FadeThrough
                            enterCurve: "easeOutCubic"
                            leaveCurve: "easeInCubic"
                        }
                    }
                }
            }
        }

        LoginFailureArea {
            banner: page.model.failureBanner
            Layout.topMargin: 16
            onAction: page.model.runFailureAction()
            onDismiss: page.model.closeFailure()
        }

        StaggeredReveal {
            progress: page.entrance
            index: 2
            rise: 14
            delay: 0.17142857142857143
            step: 0.08
            Layout.fillWidth: true
            Layout.topMargin: 24

            AppButton {
                objectName: "login.submit"
                anchors.fill: parent
                label: page.model.submitLabel
                loadingLabel: page.model.texts.submitLoading
                loading: page.model.submitLoading
                variant: AppButtonVariant.Filled
                enabled: page.model.submitEnabled
                onClicked: page.submit()
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter

            ResetTextButton {
                objectName: "login.activate"
                label: page.model.texts.activate
                enabled: page.model.activateEnabled
                onClicked: page.model.openActivationHelp()
            }
            ResetTextButton {
                objectName: "login.forgotPassword"
                label: page.model.texts.forgotPassword
                enabled: page.model.forgotPasswordEnabled
                onClicked: page.model.openPasswordReset(username.text)
            }
        }

        StaggeredReveal {
            progress: page.entrance
            index: 3
            rise: 14
            delay: 0.17142857142857143
            step: 0.08
            Layout.fillWidth: true
            Layout.topMargin: 24

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                // The "or" divider: two thin lines around "其他登录方式".
                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    Rectangle {
                        implicitHeight: 1
                        Layout.fillWidth: true
                        color: ThemeScope.theme.alpha(ThemeScope.theme.onSurfaceVariant, 0.18)
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: page.model.texts.otherWays
                        color: ThemeScope.theme.onSurfaceVariant
                        font.pixelSize: ThemeScope.theme.bodySmall.size
                    }
                    Rectangle {
                        implicitHeight: 1
                        Layout.fillWidth: true
                        color: ThemeScope.theme.alpha(ThemeScope.theme.onSurfaceVariant, 0.18)
                    }
                }

                ModuleNoticeBanner {
                    objectName: "login.wechatNotice"
                    notice: parts.wechatNotice
                    topInset: 0
                    bottomInset: 8
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                }

                AppButton {
                    id: wechat
                    objectName: "login.wechat"
                    label: page.model.wechatLabel
                    variant: AppButtonVariant.Outlined
                    icon: "qrScanner"
                    iconColor: ThemeScope.theme.status.success
                    enabled: page.model.wechatEnabled
                    Layout.topMargin: parts.wechatNotice.visible ? 0 : 16
                    onClicked: wechatComponent.open()
                }
            }
        }

        footer: StaggeredReveal {
            progress: page.entrance
            index: 4
            rise: 14
            delay: 0.17142857142857143
            step: 0.08
            Layout.fillWidth: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 2

                Text {
                    textFormat: Text.PlainText
                    text: page.model.texts.disclaimer
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodySmall.size
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Text {
                    textFormat: Text.PlainText
                    text: page.model.texts.disclaimerDetail
                    color: ThemeScope.theme.onSurfaceVariant
                    font.pixelSize: ThemeScope.theme.bodySmall.size
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }

    Component {
        id: noCaptcha
        Item {
            objectName: "captcha.none"
            implicitHeight: 0
        }
    }

    Component {
        id: captchaSection
        LoginCaptchaSection {
            id: section
            objectName: "login.captchaSection"

            // The challenge this section was made for.
            readonly property string challengeId: page.model.captchaId

            model: page.model
            stacked: page.model.captchaStacked(page.width, 14 * ThemeScope.theme.textScale)
            showError: page.model.showCaptchaError
            onEdited: page.model.fieldEdited()
            onRefresh: page.model.refreshCaptcha(username.text, password.text)
            onSubmit: {
                if (page.model.passwordSignInOn)
                    page.submit();
            }
            Component.onCompleted: {
                if (page.captchaFocusPending) {
                    page.captchaFocusPending = false;
                    Qt.callLater(() => section.forceInputFocus()); // qmllint disable
                }
            }
        }
    }

    // The 4-second message at the bottom ("无法打开学校认证页面，请稍后重试").
    AuthSnackBar {
        id: snackBar
        fadeDuration: 150
    }
}
